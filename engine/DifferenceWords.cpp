#include "engine/DifferenceWords.h"

#include "engine/CommandVerdict.h"
#include "engine/Verify.h"

#include <QLocale>

namespace engine {

namespace {
QString byteWords(std::uint8_t value) {
    const QString hex =
        QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(2, u'0');
    // Only plain ASCII is shown as itself: other bytes mean what the controller's
    // display makes of them, which this side does not know.
    if (value < 0x20 || value > 0x7E) return hex + QStringLiteral(", not a printable character");
    return QStringLiteral("%1 '%2'").arg(hex, QString(QChar(value)));
}
} // namespace

QString differenceTip(std::int32_t address, std::int32_t offset, std::uint8_t computer,
                      std::uint8_t plc) {
    return QStringLiteral("%1 (offset %2)\nfile: %3\nPLC: %4")
        .arg(hexAddress(address), QString::number(offset), byteWords(computer), byteWords(plc));
}

} // namespace engine
