#pragma once

#include <QString>
#include <optional>

class QFileDialog;
class QMessageBox;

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
    // Box with the text, a button that says `go` and Cancel; true for `go`.
    virtual bool confirm(const QString& text, const QString& go) = 0;
    // File-save dialog offering `suggestedPath`; nullopt when cancelled, else the full path.
    virtual std::optional<QString> saveFile(const QString& suggestedPath,
                                            const QString& filter) = 0;
};

// Long texts wrap: break chances (zero-width spaces) after path separators and
// inside any long unbroken run, so a box names a long device in full and still
// stays about as wide as the main window.
QString wrappable(const QString& text);
constexpr int widestMessageText = 560; // pixels

// Sizes a box's "Show Details" part to show its text whole, as wide as the
// widest message and as high as the text needs (to a screenful), so the operator
// reads the advice without scrolling.
void fitDetails(QMessageBox& box);

// Opens a file dialog at a size where name, size, type and date all read in full.
void fitFileColumns(QFileDialog& dialog);

class QtDialogs : public Dialogs {
  public:
    void message(const QString& text) override;
    void message(const QString& text, const QString& details) override;
    std::optional<QString> input(const QString& prompt, const QString& defaultText) override;
    std::optional<QString> openFile(const QString& folder, const QString& filter) override;
    bool confirm(const QString& text, const QString& go) override;
    std::optional<QString> saveFile(const QString& suggestedPath, const QString& filter) override;
};

} // namespace platform
