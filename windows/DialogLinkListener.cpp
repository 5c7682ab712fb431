#include "windows/DialogLinkListener.h"

#include "platform/Dialogs.h"

namespace windows {

void DialogLinkListener::exchangeFailed(const engine::LinkFailure& failure) {
    // The box keeps its one text; what the link saw goes in its details.
    dialogs.message(engine::noCommunicationText, failure.details.join(QStringLiteral("\n\n")));
}

void DialogLinkListener::portUnavailable(const platform::OpenResult& result) {
    dialogs.message(engine::openFailureText(result));
}

void tellDoubts(platform::Dialogs& dialogs, const QString& text, const engine::LinkOutcome& outcome,
                engine::ReplyMode mode) {
    if (outcome.doubtfulReplies == 0) return;
    dialogs.message(text, engine::outcomeWords(outcome, engine::SettingWords{}, mode));
}

} // namespace windows
