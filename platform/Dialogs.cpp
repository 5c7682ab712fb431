/*
 * Implements Dialogs with Qt modal dialogs owned by the active window, plus helpers that size
 * them. Message and confirm boxes pass their text through wrappable and cap the label at
 * widestMessageText; details go through fitDetails. File dialogs use Qt's own widget rather than
 * the native one, so fitFileColumns can enlarge them and widen columns whenever a folder is
 * listed. Each call blocks in exec until the box closes and gives nullopt or false on cancel.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Null when no window of the application is active; the box then has no parent.
QWidget* owner() {
    return QApplication::activeWindow();
}
} // namespace

void QtDialogs::message(const QString& text) {
    message(text, QString());
}

// run counts characters since the last space or break; a 70-letter word gets a zero-width space
// after its 32nd and 64th letters, and "a/b" gets one after the slash.
QString wrappable(const QString& text) {
    constexpr int longestRun = 32;
    const QChar breakChance(0x200B);
    QString out;
    // A guess of one added break per eight characters, to spare regrowth.
    out.reserve(text.size() + text.size() / 8);
    int run = 0;
    for (const QChar c : text) {
        out += c;
        run = c.isSpace() ? 0 : run + 1;
        if (c == u'/' || c == u'\\' || c == u'_' || run >= longestRun) {
            out += breakChance;
            run = 0;
        }
    }
    return out;
}

void QtDialogs::message(const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::NoIcon, QString(), wrappable(text), QMessageBox::Ok, owner());
    // The label is found by the object name QMessageBox gives it; without it the width is left as
    // Qt sets it.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMaximumWidth(widestMessageText);
    if (!details.isEmpty()) {
        box.setDetailedText(details);
        fitDetails(box);
    }
    box.exec();
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& defaultText) {
    QInputDialog dialog(owner());
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The offered text is selected, so Return takes it and typing replaces it.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::openFile(const QString& folder, const QString& filter) {
    QFileDialog dialog(owner(), QString(), folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // its size and columns are ours to set
    fitFileColumns(dialog);
    // An accepted dialog with no selection still counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool QtDialogs::confirm(const QString& text, const QString& go) {
    QMessageBox box(QMessageBox::NoIcon, QString(), wrappable(text), QMessageBox::Cancel, owner());
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMaximumWidth(widestMessageText);
    QPushButton* goButton = box.addButton(go, QMessageBox::AcceptRole);
    // Cancel is the default, so Return alone never confirms; only a click on goButton gives true.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == goButton;
}

std::optional<QString> QtDialogs::saveFile(const QString& suggestedPath, const QString& filter) {
    QFileDialog dialog(owner(), QString(), suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // "trend.csv" as suggestion makes a typed "run2" come back as "run2.csv".
    dialog.setDefaultSuffix(QFileInfo(suggestedPath).suffix());
    fitFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The text is laid out in a separate document at the width the edit will get, widestMessageText
// less both frame widths, to learn its height; that height plus the frame is capped at 600.
void fitDetails(QMessageBox& box) {
    auto* edit = box.findChild<QTextEdit*>();
    if (!edit) return;
    constexpr int tallest = 600; // pixels; a longer text scrolls
    const int frame = 2 * edit->frameWidth();
    QTextDocument layout;
    layout.setDefaultFont(edit->font());
    layout.setDocumentMargin(edit->document()->documentMargin());
    layout.setPlainText(edit->toPlainText());
    layout.setTextWidth(widestMessageText - frame);
    const int height = static_cast<int>(std::ceil(layout.size().height())) + frame;
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    edit->setFixedWidth(widestMessageText);
    edit->setFixedHeight(std::min(height, tallest));
}

void fitFileColumns(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    // Grows the dialog to at least 780 by 440 pixels and never shrinks it.
    dialog.resize(std::max(dialog.width(), 780), std::max(dialog.height(), 440));
    // The detail view of Qt's own file dialog goes by this object name; without it only the size
    // is set.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    // Name, size, type and date wide enough to read, once the folder is listed.
    auto fit = [view] {
        for (int column = 0; column < view->header()->count(); ++column)
            view->resizeColumnToContents(column);
    };
    // The model lists folders in the background, so columns are fitted again on each folder
    // entered and each listing loaded, as well as once now.
    QObject::connect(&dialog, &QFileDialog::directoryEntered, view, fit);
    if (auto* model = qobject_cast<QFileSystemModel*>(view->model()))
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, fit);
    fit();
}

} // namespace platform
