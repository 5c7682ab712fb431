/*
 * Writes UTF-8 text to standard output and standard error, flushing after each write, and keeps a
 * block of live rows on standard error that is redrawn in place. liveRows counts those rows. Every
 * printing function erases them first, writeLiveRows replaces them in one write, and endLiveLine
 * leaves them shown. Error and table lines pass through escapedText, so their control characters
 * cannot move the cursor.
 */
#include "cli/Console.h"

#include <QStringList>
#include <cstdio>

namespace cli {

namespace {
void put(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// How many live rows stand on standard error, the cursor at the end of the last.
int liveRows = 0;

// The cursor is on the last live row, so with 3 rows this gives a carriage return, a move up 2
// rows, then erase to the end of the screen. With one row it erases just that line, and with none
// it is empty.
QString clearing() {
    if (liveRows == 0) return {};
    if (liveRows == 1) return QStringLiteral("\r\x1b[K");
    return QStringLiteral("\r\x1b[%1A\x1b[J").arg(liveRows - 1);
}

void clearLiveLine() {
    if (liveRows == 0) return;
    put(stderr, clearing());
    liveRows = 0;
}

} // namespace

QString escapedText(const QString& line) {
    QString shown;
    shown.reserve(line.size());
    // Each element is one UTF-16 unit. Surrogates lie above 0x9F, so characters beyond that plane
    // pass unchanged. ESC (0x1B) becomes \x1b.
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            shown += QStringLiteral("\\n");
        else if (u == u'\r')
            shown += QStringLiteral("\\r");
        else if (u == u'\t')
            shown += QStringLiteral("\\t");
        else if (u < 0x20 ||
                 (u >= 0x7F && u <= 0x9F)) // C0, DEL and C1 (0x9B starts a sequence too)
            shown += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void printLine(const QString& line) {
    clearLiveLine();
    put(stdout, line + u'\n');
}

void printTableLine(const QString& line) {
    clearLiveLine();
    put(stdout, escapedText(line) + u'\n');
}

void printErrorLine(const QString& line) {
    clearLiveLine();
    put(stderr, escapedText(line) + u'\n');
}

void printErrorText(const QString& text) {
    for (const QString& line : text.split(u'\n'))
        printErrorLine(line);
}

void writeLiveLine(const QString& text) {
    // A single row is overwritten by the carriage return and erase-line below. Several rows must
    // be erased whole, or the rows above would stay on screen.
    if (liveRows > 1) clearLiveLine();
    put(stderr, QLatin1Char('\r') + text + QStringLiteral("\x1b[K"));
    liveRows = 1;
}

void writeLiveRows(const QStringList& rows) {
    // One write, so that the rows never show half drawn.
    const QString text = clearing() + rows.join(u'\n');
    liveRows = static_cast<int>(rows.size());
    put(stderr, text);
}

void writeRecord(const QString& text) {
    clearLiveLine();
    put(stderr, QChar(recordMark) + text + u'\n');
}

void endLiveLine() {
    if (liveRows == 0) return;
    put(stderr, QStringLiteral("\n"));
    liveRows = 0;
}

void writeOut(const QString& text) {
    clearLiveLine();
    put(stdout, text);
}

} // namespace cli
