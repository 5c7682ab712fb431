#pragma once

#include "engine/PanelKey.h"
#include "platform/Dialogs.h"

namespace app {

// Every box and prompt the program opens, with the O-PANEL key let go first: a
// modal box takes the mouse, so the button held down would never see its
// release and the key would ride in every later LCD read.
class KeyReleasingDialogs : public platform::Dialogs {
  public:
    KeyReleasingDialogs(platform::Dialogs& dialogs, engine::PanelKey& key)
        : dialogs(dialogs), key(key) {}

    void message(const QString& text) override {
        key.release();
        dialogs.message(text);
    }
    void message(const QString& text, const QString& details) override {
        key.release();
        dialogs.message(text, details);
    }
    std::optional<QString> input(const QString& prompt, const QString& defaultText) override {
        key.release();
        return dialogs.input(prompt, defaultText);
    }
    std::optional<QString> openFile(const QString& folder, const QString& filter) override {
        key.release();
        return dialogs.openFile(folder, filter);
    }
    bool confirm(const QString& text, const QString& go) override {
        key.release();
        return dialogs.confirm(text, go);
    }
    std::optional<QString> saveFile(const QString& suggestedPath, const QString& filter) override {
        key.release();
        return dialogs.saveFile(suggestedPath, filter);
    }

  private:
    platform::Dialogs& dialogs;
    engine::PanelKey& key;
};

} // namespace app
