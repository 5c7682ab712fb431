#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {
QWidget* owner() {
    return QApplication::activeWindow();
}
} // namespace

void QtDialogs::message(const QString& text) {
    message(text, QString());
}

void QtDialogs::message(const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, owner());
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& defaultText) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(owner(), QString(), prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return answer;
}

std::optional<QString> QtDialogs::openFile(const QString& folder, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(owner(), QString(), folder, filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

} // namespace platform
