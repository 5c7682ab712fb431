/*
 * Keeps the LCD text exactly in a widget property and shows a copy with CR LF turned into
 * newlines; reading gives back the stored text.
 */
#include "windows/LcdBox.h"

#include <QPlainTextEdit>
#include <QVariant>

namespace windows {

namespace {
constexpr char exactTextProperty[] = "lcdText";
}

void setLcdText(QPlainTextEdit* box, const QString& text) {
    box->setProperty(exactTextProperty, text);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setPlainText(shown);
}

QString lcdText(const QPlainTextEdit* box) {
    return box->property(exactTextProperty).toString();
}

} // namespace windows
