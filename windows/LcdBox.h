#pragma once

#include <QString>

class QPlainTextEdit;

namespace windows {

// The LCD box holds two screen rows joined by CR LF. A text edit shows a line
// break but gives back "\n", so the exact text is kept beside the display.
void setLcdText(QPlainTextEdit* box, const QString& text);
QString lcdText(const QPlainTextEdit* box);

} // namespace windows
