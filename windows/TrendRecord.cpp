/*
 * Turns monitor cycles into trend series and a CSV text. `start` names the page's rows and empties
 * everything; each cycle then runs `beginCycle`, `add` per listing row, `addWatched` per watched
 * operand, and `endCycle`, which makes columns and one sample from what was collected. When the
 * columns differ from the last cycle's, held samples are dropped so every sample matches `cols`.
 * `gap` adds break markers between samples, and `csv` writes the held samples.
 */
#include "windows/TrendRecord.h"

#include "engine/IsoTime.h"
#include "engine/ListingPager.h"
#include "platform/CsvField.h"

namespace windows {

// Strips the prefix `listingRow` gives this line number with empty text, so the name is the
// number, a space, then the line's text; a row without that prefix is kept whole.
QString lineName(int lineNumber, const QString& row) {
    const QString prefix = engine::listingRow(lineNumber, QString());
    const QString text = row.startsWith(prefix) ? row.mid(prefix.size()) : row;
    return QString::number(lineNumber) + u' ' + text;
}

void TrendRecord::start(int firstLine, const QStringList& rows) {
    names.clear();
    // Always `pageLines` names; lines past the given rows are named by number only.
    for (int k = 0; k < engine::pageLines; ++k)
        names << (k < rows.size() ? lineName(firstLine + k, rows[k])
                                  : QString::number(firstLine + k));
    cols.clear();
    held.clear();
    cycle.clear();
    watchedCycle.clear();
}

void TrendRecord::beginCycle() {
    cycle.clear();
    watchedCycle.clear();
}

void TrendRecord::add(const engine::MonitorValue& value) {
    cycle.push_back(value);
}

void TrendRecord::addWatched(const QString& name, const engine::MonitorValue& value) {
    watchedCycle.emplace_back(name, value);
}

bool TrendRecord::endCycle(const QDateTime& at) {
    std::vector<Column> now;
    Sample sample{at, {}, {}};
    for (const auto& v : cycle) {
        // Rows of kind None get neither a column nor a value, so `values[c]` stays aligned with
        // `cols[c]`.
        if (v.kind == engine::MonitorSlots::Kind::None) continue;
        now.push_back({v.row, false, names.value(v.row, QString::number(v.row)), v.kind});
        sample.values.push_back(v.number);
    }
    for (int k = 0; k < std::ssize(watchedCycle); ++k) {
        const auto& [name, v] = watchedCycle[static_cast<std::size_t>(k)];
        if (v.kind == engine::MonitorSlots::Kind::None) continue;
        // A watched column's row is its index among all watched values, skipped ones counted:
        // three watched with the second None give rows 0 and 2.
        now.push_back({k, true, name, v.kind});
        sample.values.push_back(v.number);
    }
    cycle.clear();
    watchedCycle.clear();
    const bool changed =
        now.size() != cols.size() ||
        !std::equal(now.begin(), now.end(), cols.begin(), [](const Column& a, const Column& b) {
            return a.row == b.row && a.watched == b.watched && a.kind == b.kind && a.name == b.name;
        });
    if (changed) {
        cols = std::move(now);
        // Old samples hold other columns' values; the new sample becomes the first held.
        held.clear();
    }
    // After adding, samples more than `heldMs` (ten minutes) before `at` are dropped from the
    // front, and a leading gap too.
    held.push_back(std::move(sample));
    // A gap first in what is held has no values before it to break off from.
    while (!held.empty() && (held.front().time.msecsTo(at) > heldMs || held.front().isGap()))
        held.pop_front();
    return changed;
}

void TrendRecord::gap(const QDateTime& at, const QString& why) {
    // Before the first sample, or right after the columns changed, there is nothing to break off
    // from.
    if (held.empty()) return;
    if (held.back().isGap()) {
        // Consecutive gaps merge: the first time stays, the later reason replaces the earlier.
        held.back().gap = why;
        return;
    }
    held.push_back({at, {}, why});
}

QByteArray TrendRecord::csv() const {
    QString text = QStringLiteral("time");
    for (const Column& c : cols)
        text += u',' + platform::csvField(c.name);
    text += QStringLiteral(",gap\n");
    for (const Sample& s : held) {
        text += engine::isoTime(s.time);
        if (s.isGap()) {
            // One comma per column plus one puts the reason in the gap field: with two columns,
            // "<time>,,,paused".
            text += QString(static_cast<qsizetype>(cols.size()), u',') + u',' +
                    platform::csvField(s.gap);
        } else {
            for (const std::int32_t v : s.values)
                text += u',' + QString::number(v);
            // The trailing comma leaves the gap field empty, e.g. "<time>,5,-3,".
            text += u',';
        }
        text += u'\n';
    }
    return text.toUtf8();
}

} // namespace windows
