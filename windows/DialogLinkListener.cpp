#include "windows/DialogLinkListener.h"

#include "platform/Dialogs.h"

namespace windows {

void DialogLinkListener::exchangeFailed(const plc::LinkFailure&) {
    dialogs.message(plc::noCommunicationText);
}

void DialogLinkListener::portUnavailable(const platform::OpenResult& result) {
    dialogs.message(plc::openFailureText(result));
}

} // namespace windows
