/*
 * Renders a Comparison as plain text lines. Each run gets a header with its address range, byte
 * count, names, live mark and missing counts, then a hex dump of up to 16 positions a line, with A
 * and B either side by side (wide) or on alternating lines. A summary of the comparison follows,
 * and a not-compared line when part of the longer side lay past the area's end.
 */
#include "engine/CompareText.h"

#include "engine/OperandAreas.h"
#include "engine/OperandName.h"

namespace engine {

namespace {

constexpr int bytesPerLine = 16;

QString counted(std::int32_t n, const char* one, const char* many) {
    // E.g. counted(1, "byte", "bytes") gives "1 byte" and counted(3, ...) gives "3 bytes".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// "LCD1 row 0 column 3 to LCD1 row 0 column 5": the names of the first and the
// last byte, an address where one has none; empty when neither has one.
QString runName(const CompareRun& run, bool dw512) {
    const auto first = addressName(run.first, dw512);
    const auto last = addressName(run.last(), dw512);
    // When only one end has a name, the other is shown as its hex address.
    if (!first && !last) return {};
    const QString from = first.value_or(hexAddress(run.first));
    // A single byte, or a run whose two ends share one name, shows that name once.
    if (run.length == 1 || first == last) return from;
    return from + QStringLiteral(" to ") + last.value_or(hexAddress(run.last()));
}

QString runHeader(const CompareRun& run, bool dw512) {
    // Parts are joined by two spaces; the missing counts appear only where a side ended inside the
    // run.
    QStringList parts{run.length == 1 ? hexAddress(run.first)
                                      : hexAddress(run.first) + u'-' + hexAddress(run.last()),
                      counted(run.length, "byte", "bytes")};
    if (const QString name = runName(run, dw512); !name.isEmpty()) parts << name;
    if (run.live) parts << QStringLiteral("live");
    if (run.missingA() > 0) parts << QStringLiteral("%1 missing on A").arg(run.missingA());
    if (run.missingB() > 0) parts << QStringLiteral("%1 missing on B").arg(run.missingB());
    return parts.join(QStringLiteral("  "));
}

// One side's positions from..from + count - 1 of the run: "48 65 -- " padded to
// 16 bytes' width, a blank, and "|He |".
QString sideBytes(const QByteArray& side, std::int32_t from, std::int32_t count) {
    QString hex;
    QString text;
    for (std::int32_t n = from; n < from + count; ++n) {
        // A position beyond this side's end is a missing byte: "--" in the hex and a blank in the
        // text.
        if (n >= side.size()) {
            hex += QStringLiteral("-- ");
            text += u' ';
            continue;
        }
        const auto b = static_cast<unsigned char>(side.at(n));
        hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        // Only printable ASCII, 0x20 to 0x7E, is shown as itself; every other byte is a dot.
        text += b >= 0x20 && b < 0x7F ? QChar(b) : QChar(u'.');
    }
    // Padding the hex to 48 characters keeps the " |" column in place on a short last line.
    return hex.leftJustified(3 * bytesPerLine) + QStringLiteral(" |") + text + u'|';
}

QString lineAddress(int address) {
    return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

void addRun(QStringList& lines, const CompareRun& run, bool dw512, bool wide) {
    lines << runHeader(run, dw512);
    // E.g. a 20-byte run gives two lines: 16 positions from 0, then 4 from 16.
    for (std::int32_t from = 0; from < run.length; from += bytesPerLine) {
        const std::int32_t count = std::min(bytesPerLine, run.length - from);
        const QString address = lineAddress(run.first + from);
        const QString a = sideBytes(run.a, from, count);
        const QString b = sideBytes(run.b, from, count);
        if (wide) {
            // The A text column is padded, so that B starts in one column on every line.
            lines << QStringLiteral("  %1  A %2  B %3")
                         .arg(address, a.leftJustified(3 * bytesPerLine + 2 + bytesPerLine + 1), b);
        } else {
            lines << QStringLiteral("  A %1  %2").arg(address, a)
                  << QStringLiteral("  B %1  %2").arg(address, b);
        }
    }
}

} // namespace

QStringList compareText(const Comparison& comparison, bool wide) {
    QStringList lines;
    for (const CompareRun& run : comparison.runs)
        addRun(lines, run, comparison.dw512, wide);

    const QString compared =
        QStringLiteral("%1 compared").arg(counted(comparison.compared, "byte", "bytes"));
    const QString where = comparison.compared == 0
                              ? QString()
                              : QStringLiteral(" from %1 to %2")
                                    .arg(hexAddress(comparison.base),
                                         hexAddress(comparison.base + comparison.compared - 1));
    // Both sides empty is tested before plain equality; runs empty but not equal can only mean
    // bytes lay past the area's end.
    if (comparison.compared == 0 && comparison.equal()) {
        lines << QStringLiteral("Equal: both sides are empty");
    } else if (comparison.equal()) {
        lines << QStringLiteral("Equal: ") + compared + where;
    } else if (comparison.runs.empty()) {
        lines << QStringLiteral("No differences in ") + compared + where;
    } else {
        // Both kinds are counted: 3 program and 2 live bytes in 2 runs read "5 bytes differ in 2
        // runs (2 in live memory) of ...".
        const std::int32_t differing = comparison.programDifferences + comparison.liveDifferences;
        QString summary =
            QStringLiteral("%1 %2 in %3")
                .arg(counted(differing, "byte", "bytes"),
                     QLatin1String(differing == 1 ? "differs" : "differ"),
                     counted(static_cast<std::int32_t>(comparison.runs.size()), "run", "runs"));
        if (comparison.liveDifferences > 0)
            summary += QStringLiteral(" (%1 in live memory)").arg(comparison.liveDifferences);
        lines << summary + QStringLiteral(" of ") + compared + where;
    }
    // The address given is the last one compared, base + compared - 1.
    if (comparison.pastArea > 0)
        lines << QStringLiteral("Not compared: %1 past the area's end at %2")
                     .arg(counted(comparison.pastArea, "byte", "bytes"),
                          hexAddress(comparison.base + comparison.compared - 1));
    return lines;
}

} // namespace engine
