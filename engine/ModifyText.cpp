/*
 * Turns a finished write into the lines a face shows, and the pre-write warning into one sentence.
 * Ends that stop early get a single line, with howFar telling how far the write got from writeSent
 * and acknowledged. Written and Differs get the value line, plus one line for each neighbour that
 * read back otherwise than written.
 */
#include "engine/ModifyText.h"

#include "engine/CommandVerdict.h"
#include "engine/Modify.h"

namespace engine {

namespace {

// "0x" is joined on after toUpper, so only the hex digits are upper-cased: 5 gives "0x05" and 171
// gives "0xAB".
QString byteText(std::uint8_t byte) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// "A, B and C".
QString listed(const std::vector<QString>& names) {
    // {"W 13", "W 14 low byte"} gives "W 13 and W 14 low byte"; a single name stands alone; an
    // empty list gives an empty text.
    QString text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += names[i];
    }
    return text;
}

// Where the write got to, for one that ended early.
QString howFar(const ModifyResult& r) {
    const QString name = r.operand.text();
    // Checked in order of progress: no frame sent, then sent but not acknowledged, then
    // acknowledged without a read-back.
    if (!r.writeSent) return QStringLiteral("nothing was written");
    // Both the new value and the value read before are named, because either may be in the
    // controller. A missing before-value prints as 0.
    if (!r.acknowledged)
        return QStringLiteral("%1 may hold %2 or %3: the write went out, its acknowledge did not "
                              "come beyond doubt")
            .arg(name)
            .arg(r.value)
            .arg(r.before.value_or(0));
    return QStringLiteral("%1 = %2 acknowledged, not read back").arg(name).arg(r.value);
}

} // namespace

QString modifyNeighboursText(const Operand& operand, bool dw512) {
    const std::vector<QString> names = modifyNeighbours(operand, dw512);
    // An operand that can't be written has no neighbours, so no question is put.
    if (names.empty()) return {};
    return listed(names) + QStringLiteral(" will be rewritten with the values just read");
}

QStringList modifyVerdict(const ModifyResult& r) {
    const QString command = QStringLiteral("WRITE");
    const QString name = r.operand.text();
    switch (r.end) {
    case ModifyEnd::Refused:
        return {QStringLiteral("WRITE not done: %1").arg(r.problem)};
    case ModifyEnd::NotExpected:
        return {QStringLiteral("%1 not written: it holds %2, not %3 as expected")
                    .arg(name)
                    .arg(r.before.value_or(0))
                    .arg(r.expect.value_or(0))};
    case ModifyEnd::Stopped:
        return {QStringLiteral("WRITE stopped: %1").arg(howFar(r))};
    case ModifyEnd::Failed:
        return {gaveUpVerdict(command, r) + QStringLiteral(": ") + howFar(r)};
    case ModifyEnd::Doubtful:
        return {QStringLiteral("WRITE not confirmed: replies doubtful, %1").arg(howFar(r))};
    // Both fall through to the shared value line; only the word "but " tells them apart.
    case ModifyEnd::Written:
    case ModifyEnd::Differs:
        break;
    }
    // For Differs: "W 12 = 1234 (was 17), but read back 99".
    QStringList lines{QStringLiteral("%1 = %2 (was %3), %4read back %5")
                          .arg(name)
                          .arg(r.value)
                          .arg(r.before.value_or(0))
                          .arg(r.end == ModifyEnd::Differs ? QStringLiteral("but ") : QString())
                          .arg(r.readBack.value_or(0))};
    for (const ModifyNeighbour& n : r.neighbours) {
        // A byte inside the operand's own span (address to address + width) is the rest of a bit
        // operand's byte, so it is named "the other bits of" rather than "the neighbour".
        const bool own =
            n.address >= r.operand.address && n.address < r.operand.address + r.operand.width;
        lines << QStringLiteral("%1 %2 read back %3, written %4: the running program changed it")
                     .arg(own ? QStringLiteral("the other bits of")
                              : QStringLiteral("the neighbour"),
                          n.name, byteText(n.readBack), byteText(n.written));
    }
    return lines;
}

} // namespace engine
