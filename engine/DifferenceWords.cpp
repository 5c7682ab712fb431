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

QString hexAddress(std::int32_t address) {
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(4, u'0');
}

QString verifyVerdict(const VerifyResult& result, const DifferenceTally& tally) {
    if (result.end != VerifyEnd::Differs || tally.count == 0 || !result.ok())
        return verifyVerdict(result);
    const QString compared =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64{result.compared});
    QString text =
        tally.count == 1
            ? QStringLiteral("Verify: 1 difference, at %1, in %2 bytes compared")
                  .arg(hexAddress(tally.firstAddress), compared)
            : QStringLiteral("Verify: %1 differences, the first at %2, in %3 bytes compared")
                  .arg(QString::number(tally.count), hexAddress(tally.firstAddress), compared);
    if (result.doubtfulReplies > 0) text += QStringLiteral(" (replies doubtful)");
    return text;
}

QString differenceTip(std::int32_t address, std::int32_t offset, std::uint8_t computer,
                      std::uint8_t plc) {
    return QStringLiteral("%1 (offset %2)\nfile: %3\nPLC: %4")
        .arg(hexAddress(address), QString::number(offset), byteWords(computer), byteWords(plc));
}

} // namespace engine
