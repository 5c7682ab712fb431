// The history: the line each command that changes or checks a controller adds,
// and the history command that shows them.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/History.h"
#include "engine/IsoTime.h"
#include "platform/History.h"
#include "platform/Places.h"
#include "platform/Terminal.h"

#include <QDateTime>
#include <algorithm>

namespace cli {

namespace {

// Writes one history line for a Ran: its facts, the command word, and the run's result word when
// the facts carry none. Returns what append returns, which keepInHistory reports as a problem.
std::optional<QString> keepLine(platform::HistoryLog& log, const QString& command,
                                const Invocation& inv, const Ran& ran) {
    engine::HistoryEntry entry = ran.facts;
    entry.command = command;
    // An operation's own word, where the engine gave one; else the run's.
    if (entry.result.isEmpty()) entry.result = ran.resultWord();
    // Marks the entry as made by the command line ("cli") and passes on the link's port and the
    // station.
    entry = engine::completedEntry(entry, QStringLiteral("cli"), inv.link.port, inv.station);
    return log.append(engine::historyLine(entry));
}

} // namespace

void keepInHistory(platform::HistoryLog& log, const QString& command, const Invocation& inv,
                   const Ran& ran) {
    std::optional<QString> problem;
    // The facts' own line is written only when no per-parameter lines take its place.
    if (ran.lines.empty()) problem = keepLine(log, command, inv, ran);
    for (const engine::HistoryEntry& line : ran.lines)
        if (const auto lineProblem = keepLine(log, command, inv, Ran(ran.end, line)); !problem)
            problem = lineProblem;
    // The check's line follows the command's lines, with its own command word and ending.
    if (ran.then) {
        const auto checkProblem =
            keepLine(log, ran.then->command, inv, Ran(ran.then->end, ran.then->facts));
        if (!problem) problem = checkProblem;
    }
    // Every line is tried even after a failure. At most one message is printed, and since nothing
    // is returned, the exit code is unaffected.
    if (problem)
        printErrorLine(
            QStringLiteral("tamsel-cli: the history was not written: %1.").arg(*problem));
}

namespace {

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Time, face, command, result, bytes, doubtful replies, station, port, file,
// SHA-256: the fields a reader scans first, the long ones last. The history is
// read back from a file, so any field may hold "%1": one arg() call places them all.
QString columns(const QStringList& c) {
    // Fixed widths keep the first seven columns under the header; port, file and SHA-256 are not
    // padded.
    return QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9  %10")
        .arg(c[0].leftJustified(29), c[1].leftJustified(6), c[2].leftJustified(16),
             c[3].leftJustified(16), c[4].rightJustified(6), c[5].rightJustified(3),
             c[6].leftJustified(10), c[7], c[8], c[9]);
}

// "param set 96=3": the parameter written and its value, where the line has them;
// "write W 12=1234 (was 17, read back 1234)" for an operand.
QString commandOf(const engine::HistoryEntry& e) {
    QString text = e.command + (e.area.isEmpty() ? QString() : u' ' + e.area);
    // A parameter without a value shows "?" instead of leaving the pair out.
    if (e.parameter)
        text +=
            QStringLiteral(" %1=%2").arg(QString::number(*e.parameter),
                                         e.value ? QString::number(*e.value) : QStringLiteral("?"));
    const auto number = [](const std::optional<qint64>& v) {
        return v ? QString::number(*v) : QStringLiteral("?");
    };
    if (!e.operand.isEmpty())
        text += QStringLiteral(" %1=%2 (was %3, read back %4)")
                    .arg(e.operand, number(e.newValue), number(e.oldValue), number(e.readBack));
    return text;
}

QString row(const engine::HistoryEntry& e) {
    // Empty fields show "-", and the SHA-256 is cut to its first 12 characters in the table; the
    // JSON output keeps the whole entry.
    return columns({e.time, orDash(e.face), commandOf(e), orDash(e.result),
                    e.bytes ? QString::number(*e.bytes) : QStringLiteral("-"),
                    QString::number(e.doubtful), orDash(e.station), orDash(e.port), orDash(e.file),
                    e.sha256.isEmpty() ? QStringLiteral("-") : e.sha256.left(12)});
}

} // namespace

// Reads at most the last 8 MiB of the history and parses each line. Prints the newest entries,
// oldest first, either as table rows or with each entry written back as its history line. Notes on
// empty, cut or skipped parts go to standard error.
int showHistory(const Invocation& inv) {
    const QString path = platform::historyPath();
    const platform::HistoryTail tail = platform::readHistoryTail(path, historyTailBytes);
    if (!tail.problem.isEmpty()) {
        printErrorLine(
            QStringLiteral("tamsel-cli: the history can't be read: %1.").arg(tail.problem));
        // A history that can't be read ends in exit 3, as other file problems do.
        return exitBadInput;
    }
    std::vector<engine::HistoryEntry> entries;
    int bad = 0;
    // Lines that don't parse are counted and skipped, so one bad line does not hide the rest.
    for (const QByteArray& line : tail.lines)
        if (const auto entry = engine::parseHistoryLine(line))
            entries.push_back(*entry);
        else
            ++bad;
    // With --last 5 over 12 entries, the last 5 are shown (entries[7] to entries[11]); over 3
    // entries, all 3 are shown, because min keeps `shown` within the vector.
    const size_t shown =
        inv.last ? std::min(entries.size(), static_cast<size_t>(*inv.last)) : entries.size();
    const auto first = entries.end() - static_cast<std::ptrdiff_t>(shown);
    // The header is printed only to a terminal and only when a row follows, so piped output holds
    // rows alone.
    if (!inv.json && platform::stdoutIsTerminal() && shown > 0)
        printTableLine(columns({"TIME", "FACE", "COMMAND", "RESULT", "BYTES", "DBT", "STATION",
                                "PORT", "FILE", "SHA-256"}));
    for (auto it = first; it != entries.end(); ++it)
        if (inv.json)
            writeOut(QString::fromUtf8(engine::historyLine(*it)));
        else
            printTableLine(row(*it));
    // An empty history that was neither cut nor held bad lines gets a plain note.
    if (tail.lines.empty() && bad == 0 && !tail.cut)
        printErrorLine(QStringLiteral("No history yet in %1.").arg(path));
    // A cut tail with no lines means the last 8 MiB held no complete line; the note below about
    // older entries is printed too.
    if (tail.lines.empty() && tail.cut)
        printErrorLine(
            QStringLiteral("The last %1 MiB of %2 hold no whole line: no entry is shown.")
                .arg(historyTailBytes / (1024 * 1024))
                .arg(path));
    // historyTailBytes divided by 1 MiB gives the 8 that the note shows.
    if (tail.cut)
        printErrorLine(QStringLiteral("Entries older than the last %1 MiB of %2 were not read.")
                           .arg(QString::number(historyTailBytes / (1024 * 1024)), path));
    if (bad > 0)
        printErrorLine(QStringLiteral("%1 line(s) of %2 are no history entries and were skipped.")
                           .arg(QString::number(bad), path));
    // A history that is empty, cut or partly unparsable still ends in exit 0.
    return exitDone;
}

} // namespace cli
