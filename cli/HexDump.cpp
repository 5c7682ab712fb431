/*
 * Formats bytes as a hex dump with 16 bytes per line, and gives each line as one string.
 */
#include "cli/HexDump.h"

namespace cli {

namespace {
constexpr int bytesPerLine = 16;

QString hexByte(unsigned char b) {
    // Two uppercase, zero-padded hex digits: 10 gives "0A".
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QStringList hexDump(int address, const QByteArray& bytes) {
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += bytesPerLine) {
        const QByteArray part = bytes.mid(at, bytesPerLine);
        QString hex;
        QString text;
        for (const char c : part) {
            const auto b = static_cast<unsigned char>(c);
            hex += hexByte(b) + u' ';
            // Bytes from 0x20 to 0x7E show as themselves; every other byte, including those from
            // 0x80 up, shows as a dot.
            text += b >= 0x20 && b < 0x7F ? QChar(b) : QChar(u'.');
        }
        // A short last line keeps the text column where the others have it.
        hex += QString(3 * static_cast<int>(bytesPerLine - part.size()), u' ');
        lines << QStringLiteral("%1  %2 |%3|")
                     .arg(QStringLiteral("%1").arg(address + at, 4, 16, QLatin1Char('0')).toUpper(),
                          hex, text);
    }
    return lines;
}

} // namespace cli
