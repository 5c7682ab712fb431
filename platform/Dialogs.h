#pragma once

#include <QString>
#include <optional>

namespace platform {

// Every question and message to the operator goes through here, so tests can
// answer and record them without a screen.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Modal box with the text alone and an OK button.
    virtual void message(const QString& text) = 0;
    // The same box, with a "Show Details" part that holds `details`.
    virtual void message(const QString& text, const QString& details) = 0;
    // One-line input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& defaultText) = 0;
    // File-open dialog; nullopt when cancelled, else the chosen full path.
    virtual std::optional<QString> openFile(const QString& folder, const QString& filter) = 0;
};

class QtDialogs : public Dialogs {
  public:
    void message(const QString& text) override;
    void message(const QString& text, const QString& details) override;
    std::optional<QString> input(const QString& prompt, const QString& defaultText) override;
    std::optional<QString> openFile(const QString& folder, const QString& filter) override;
};

} // namespace platform
