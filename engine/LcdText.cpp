#include "engine/LcdText.h"

#ifdef Q_OS_WIN
#include <QStringDecoder>
#endif

namespace engine {

namespace {

// Windows-1252 at 0x80..0x9F, where it differs from Latin-1. The five bytes it
// leaves undefined (81 8D 8F 90 9D) keep their Latin-1 code points: Windows
// itself turns them into those in code page 1252, so the box shows the same
// here as there, and each byte still maps to a character of its own.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar lcdCharacter(std::uint8_t code) {
#ifdef Q_OS_WIN
    // The system's own ANSI code page, as any program there shows bytes.
    QStringDecoder ansi(QStringDecoder::System);
    const QString text = ansi(QByteArrayView(reinterpret_cast<const char*>(&code), 1));
    if (text.size() == 1) return text.at(0);
#endif
    if (code >= 0x80 && code <= 0x9F) return QChar(windows1252High[code - 0x80]);
    return QChar(code);
}

} // namespace engine
