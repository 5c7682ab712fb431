#pragma once

#include "engine/LinkListener.h"
#include "engine/Outcome.h"

namespace platform {
class Dialogs;
}

namespace windows {

// Tells the operator of the link's failures in message boxes.
class DialogLinkListener : public engine::LinkListener {
  public:
    explicit DialogLinkListener(platform::Dialogs& dialogs) : dialogs(dialogs) {}
    void exchangeFailed(const engine::LinkFailure& failure) override;
    void portUnavailable(const platform::OpenResult& result) override;

  private:
    platform::Dialogs& dialogs;
};

// A box for an operation whose replies may not be the controller's: `text` says
// what that leaves unknown, the details why. No box for an outcome without doubt.
void tellDoubts(platform::Dialogs& dialogs, const QString& text, const engine::LinkOutcome& outcome,
                engine::ReplyMode mode);

} // namespace windows
