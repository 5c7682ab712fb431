#include "windows/DialogLinkListener.h"

#include "platform/Dialogs.h"

namespace windows {

void DialogLinkListener::exchangeFailed(const plc::LinkFailure& failure) {
    // The box keeps its one text; what the link saw goes in its details.
    dialogs.message(plc::noCommunicationText, failure.details.join(QStringLiteral("\n\n")));
}

void DialogLinkListener::portUnavailable(const platform::OpenResult& result) {
    dialogs.message(plc::openFailureText(result));
}

} // namespace windows
