#pragma once

#include "engine/LinkListener.h"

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

} // namespace windows
