/*
 * Turns monitor pages and cycles into recorded rows. recordedLines chooses the slots with an
 * operand and names their columns and keys. cycleValues lays a cycle's read values out by slot.
 * Recording writes the CSV header, one record per cycle and gap records, each through the write
 * callback, and returns whether it accepted the record.
 */
#include "cli/Recording.h"

#include "cli/Json.h"
#include "engine/IsoTime.h"
#include "engine/ListingPager.h"
#include "engine/MonitorCycle.h"
#include "platform/CsvField.h"

namespace cli {

namespace {

using Kind = engine::MonitorSlots::Kind;
using platform::csvField;

} // namespace

std::vector<RecordedLine> recordedLines(const QStringList& rows, int firstLine,
                                        const engine::MonitorSlots& pageSlots) {
    std::vector<RecordedLine> lines;
    // Slots stop at whichever is shorter, the rows or MonitorSlots::count; slots of kind None get
    // no column.
    for (int slot = 0; slot < rows.size() && slot < engine::MonitorSlots::count; ++slot) {
        const Kind kind = pageSlots.kind(slot);
        if (kind == Kind::None) continue;
        const int number = firstLine + slot;
        // The listing row of an empty text has exactly the prefix length, and cutting that from
        // the row leaves the line's own text, e.g. column "12 LDW 10" with key "12".
        const QString prefix = engine::listingRow(number, QString());
        const QString text = rows[slot].mid(prefix.size()).trimmed();
        lines.push_back(
            {slot, QStringLiteral("%1 %2").arg(number).arg(text), QString::number(number), kind});
    }
    return lines;
}

CycleValues cycleValues(const std::vector<engine::MonitorValue>& read) {
    // Every slot starts unread; values with kind None or a row outside the slots are dropped.
    CycleValues values(engine::MonitorSlots::count);
    for (const engine::MonitorValue& value : read)
        if (value.kind != Kind::None && value.row >= 0 && value.row < engine::MonitorSlots::count)
            values[static_cast<std::size_t>(value.row)] = value.number;
    return values;
}

QString isoTime(const QDateTime& at) {
    return engine::isoTime(at);
}

Recording::Recording(Format format, std::vector<RecordedLine> lines, bool hex, bool gaps,
                     std::function<bool(const QByteArray&)> write)
    : format(format), lines(std::move(lines)), hex(hex), gaps(gaps), write(std::move(write)) {}

bool Recording::writeHeader() {
    // JSON lines have no header, so there is nothing to write and it succeeds.
    if (format != Format::Csv) return true;
    QStringList fields{QStringLiteral("time")};
    for (const RecordedLine& line : lines)
        fields << csvField(line.column);
    if (gaps) fields << QStringLiteral("gap");
    return write((fields.join(u',') + u'\n').toUtf8());
}

// Hex applies only to Word and DoubleWord, which are cast to signed 16 and 32 bits first; every
// other kind stays decimal.
QString Recording::shown(const RecordedLine& line, qint64 number) const {
    if (!hex) return QString::number(number);
    switch (line.kind) {
    case Kind::Word:
        return engine::formatWord(static_cast<std::int16_t>(number), true);
    case Kind::DoubleWord:
        return engine::formatDoubleWord(static_cast<std::int32_t>(number), true);
    case Kind::Bit:
    case Kind::WordBit:
    case Kind::None:
        break;
    }
    return QString::number(number);
}

bool Recording::writeCycle(const QDateTime& at, const CycleValues& values) {
    const QString time = isoTime(at);
    if (format == Format::Csv) {
        QStringList fields{time};
        for (const RecordedLine& line : lines) {
            const auto& value = values[static_cast<std::size_t>(line.slot)];
            fields << (value ? shown(line, *value) : QString());
        }
        // A cycle's row leaves the gap column empty.
        if (gaps) fields << QString();
        return write((fields.join(u',') + u'\n').toUtf8());
    }
    QStringList keys;
    for (const RecordedLine& line : lines) {
        const auto& value = values[static_cast<std::size_t>(line.slot)];
        // An unread value is null, a hex word is a quoted string, and anything else is a bare
        // number.
        const QString json = !value ? QStringLiteral("null")
                             : hex && (line.kind == Kind::Word || line.kind == Kind::DoubleWord)
                                 ? jsonString(shown(line, *value))
                                 : QString::number(*value);
        keys << jsonString(line.key) + QStringLiteral(": ") + json;
    }
    const QString record = JsonObject()
                               .add("time", time)
                               .addRaw("values", u'{' + keys.join(QStringLiteral(", ")) + u'}')
                               .text();
    return write((record + u'\n').toUtf8());
}

bool Recording::writeGap(const QDateTime& at, const QString& why) {
    if (format == Format::Csv) {
        QStringList fields{isoTime(at)};
        // A gap's row has one empty cell per line, then the reason in the gap column.
        for (std::size_t i = 0; i < lines.size(); ++i)
            fields << QString();
        fields << csvField(why);
        return write((fields.join(u',') + u'\n').toUtf8());
    }
    return write((JsonObject().add("time", isoTime(at)).add("gap", why).text() + u'\n').toUtf8());
}

} // namespace cli
