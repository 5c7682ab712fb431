// monitor and lcd: the engine's monitor loop, printed.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Recording.h"
#include "cli/Session.h"
#include "engine/ListingPager.h"
#include "engine/MonitorCycle.h"
#include "engine/MonitorGaps.h"
#include "engine/ProgramFiles.h"
#include "platform/Files.h"
#include "platform/OutputFile.h"
#include "platform/Places.h"
#include "platform/Sleeper.h"
#include "platform/Terminal.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <memory>

namespace cli {

namespace {

// Wide enough for every value the monitor shows, -2147483648 being the widest.
constexpr int valueWidth = 11;

// Prints the listing page with a value beside each row once per cycle: in place
// on a terminal, else as a block of lines per cycle with a blank line between.
// Each whole cycle goes to the recordings too; the page is left out when one of
// them takes standard output.
class PagePrinter : public engine::MonitorValuesListener {
  public:
    PagePrinter(engine::MonitorSession& session, const QStringList& rows, std::optional<int> cycles,
                std::vector<Recording>& recordings, bool showPage)
        : session(session), rows(rows), cycles(cycles), recordings(recordings), showPage(showPage),
          inPlace(platform::stdoutIsTerminal()), columns(inPlace ? platform::stdoutColumns() : 0) {}

    void valuesCleared() override {
        values.clear();
        read.clear();
    }
    void valuesBegin(bool) override {
        values.clear();
        read.clear();
        began = QDateTime::currentDateTime();
    }
    // The page shows the text; the recordings take the value read.
    void valueRow(const QString& row, const engine::MonitorValue& value) override {
        values << row;
        read.push_back(value);
    }
    void valuesEnd() override {
        if (showPage) print();
        const CycleValues cycle = cycleValues(read);
        // A file is created or emptied only now that the port has given a cycle.
        for (Recording& recording : recordings)
            if ((shown == 0 && !recording.writeHeader()) || !recording.writeCycle(began, cycle)) {
                loseRecording();
                return;
            }
        ++shown;
        if (cycles && shown >= *cycles) session.running = false;
    }

    // Lines were written under the page (a gap said): the next page is drawn
    // below them, not over them.
    void pageAfresh() { fresh = true; }
    void loseRecording() {
        recordingLost = true;
        session.running = false;
    }

    int shown = 0;
    bool recordingLost = false;

  private:
    void print() {
        QString text;
        if (shown > 0 && !(inPlace && fresh))
            text += inPlace ? QStringLiteral("\x1b[%1A").arg(rows.size()) : QStringLiteral("\n");
        fresh = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString line =
                QStringLiteral("%1 %2").arg(values.value(i), -valueWidth).arg(rows[i]);
            text += inPlace ? QLatin1Char('\r') + fitted(line) + QStringLiteral("\x1b[K\n")
                            : line + u'\n';
        }
        writeOut(text);
    }

    // A line that wrapped would throw the redraw out by a row: tabs are spelled
    // out and the line cut to the terminal's width.
    QString fitted(const QString& line) const {
        QString shown;
        for (const QChar c : line) {
            if (c == u'\t')
                shown += QString(8 - shown.size() % 8, u' ');
            else
                shown += c;
        }
        return columns > 1 ? shown.left(columns - 1) : shown;
    }

    engine::MonitorSession& session;
    const QStringList rows;
    const std::optional<int> cycles;
    std::vector<Recording>& recordings;
    const bool showPage;
    QDateTime began;
    const bool inPlace;
    const int columns;
    QStringList values;
    std::vector<engine::MonitorValue> read;
    bool fresh = false;
};

// Keeps the LCD screen's text until both rows are in, then ends the monitor.
class ScreenReader : public engine::MonitorLcdListener {
  public:
    explicit ScreenReader(engine::MonitorSession& session) : session(session) {}

    void lcdCleared() override {}
    void lcdText(const QString& text) override {
        // First the top row and its line end, then both rows (a row may hold any byte).
        if (rows.isEmpty()) {
            rows << text.chopped(2);
            return;
        }
        rows << text.mid(rows.front().size() + 2);
        session.running = false;
    }

    QStringList rows;

  private:
    engine::MonitorSession& session;
};

// What an LCD byte shows as; control codes would drive the terminal instead.
QString printable(const QString& row) {
    QString text = row;
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'.';
    return text;
}

// A recording's file, checked before anything is sent and written from the first
// cycle on; "-" is standard output. Refused (the reason told) when it can't be
// written or is one of the inputs.
class RecordingTarget {
  public:
    bool prepare(const QString& path, const QStringList& inputs) {
        name = path;
        if (path == QLatin1String("-")) return true;
        const QString why = file.prepare(path, inputs);
        if (!why.isEmpty())
            printErrorLine(QStringLiteral("tamsel-cli: the recording %1 could not be written: %2")
                               .arg(path, why));
        return why.isEmpty();
    }
    bool write(const QByteArray& bytes) {
        if (name == QLatin1String("-")) {
            writeOut(QString::fromUtf8(bytes));
            return true;
        }
        if (file.write(bytes)) return true;
        if (!lost)
            printErrorLine(QStringLiteral("tamsel-cli: the recording %1 could not be written: %2; "
                                          "it holds every whole cycle before")
                               .arg(name, file.errorString()));
        lost = true;
        return false;
    }

  private:
    QString name;
    platform::OutputFile file;
    bool lost = false;
};

// Between two cycles: with --every, waits until the next is due, a little at a
// time so that Ctrl-C is seen at once. A cycle that takes longer is said once.
// In a gap the tries are not paced: the first whole cycle after it sets the pace.
class Pacer {
  public:
    Pacer(int everyMs, platform::Sleeper& sleeper) : everyMs(everyMs), sleeper(sleeper) {}

    engine::Steps steps() {
        engine::Steps steps = Session::steps();
        if (everyMs > 0) steps.yield = [this] { pace(); };
        return steps;
    }
    bool paused = false;

  private:
    void pace() {
        const qint64 now = sleeper.nowUs();
        if (paused) due.reset();
        if (due && now > *due && !told) {
            told = true;
            printErrorLine(QStringLiteral("tamsel-cli: a cycle took %1 ms, longer than --every %2: "
                                          "the cycles follow each other without a pause.")
                               .arg((now - started) / 1000)
                               .arg(everyMs));
        }
        if (due)
            for (qint64 left = *due - sleeper.nowUs(); left > 0 && !Session::interrupted();
                 left = *due - sleeper.nowUs())
                sleeper.sleepMs(static_cast<int>(std::min<qint64>(left / 1000 + 1, 50)));
        // Due from when this cycle was meant to start, unless it is already late.
        started = std::max(now, due.value_or(now));
        due = started + qint64{everyMs} * 1000;
    }

    const int everyMs;
    platform::Sleeper& sleeper;
    std::optional<qint64> due;
    qint64 started = 0;
    bool told = false;
};

// With --reconnect: a gap goes into each recording as a record of its own (none
// before the first cycle, as no file is made before it), and is said once on
// standard error, as is the controller's return.
class GapTeller : public engine::MonitorGapListener {
  public:
    GapTeller(PagePrinter& printer, std::vector<Recording>& recordings, Pacer& pacer)
        : printer(printer), recordings(recordings), pacer(pacer) {}

    void gapBegan(const engine::LinkOutcome& why) override {
        const QString words = engine::stopWords(why);
        began.start();
        pacer.paused = true;
        printer.pageAfresh();
        const QDateTime at = QDateTime::currentDateTime();
        printErrorLine(QStringLiteral("tamsel-cli: %1 at %2; trying again every %3 s until the "
                                      "controller answers.")
                           .arg(words, at.toString(QStringLiteral("HH:mm:ss")))
                           .arg(engine::monitorRetryMs / 1000));
        if (printer.shown == 0) return;
        for (Recording& recording : recordings)
            if (!recording.writeGap(at, words)) {
                printer.loseRecording();
                return;
            }
    }
    void gapEnded() override {
        pacer.paused = false;
        printer.pageAfresh();
        printErrorLine(QStringLiteral("tamsel-cli: the controller answers again at %1, after %2 s.")
                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")))
                           .arg(began.elapsed() / 1000));
    }

  private:
    PagePrinter& printer;
    std::vector<Recording>& recordings;
    Pacer& pacer;
    QElapsedTimer began;
};

} // namespace

int runMonitor(const Invocation& inv) {
    platform::DiskFiles files;
    const QString path = engine::namedFilePath(inv.name, QStringLiteral(".stl"), inv.folder);
    engine::MonitorSession monitorSession;
    platform::FileProblem problem = platform::FileProblem::None;
    const auto rows = engine::readListingFile(files, path, inv.line, monitorSession.pageSlots,
                                              inv.dw512, &problem);
    if (!rows) {
        printErrorLine(problem == platform::FileProblem::Missing
                           ? QStringLiteral("The listing %1 does not exist.").arg(path)
                       : problem == platform::FileProblem::NotRegular
                           ? QStringLiteral("The listing %1 is not a regular file.").arg(path)
                           : QStringLiteral("The listing %1 could not be read.").arg(path));
        return exitBadInput;
    }
    if (rows->isEmpty()) {
        printErrorLine(
            QStringLiteral("The listing %1 has no line %2.").arg(path, QString::number(inv.line)));
        return exitBadInput;
    }
    const std::vector<RecordedLine> recorded =
        recordedLines(*rows, inv.line, monitorSession.pageSlots);
    const QStringList outputs = {inv.csvPath, inv.jsonlPath};
    const QStringList inputs = QStringList{path, inv.link.port.device(), inv.tracePath} +
                               engine::filesOfName(inv.name, inv.folder);
    RecordingTarget targets[2];
    std::vector<Recording> recordings;
    for (int i = 0; i < 2; ++i) {
        if (outputs[i].isEmpty()) continue;
        // Nor may one recording be the other.
        if (!targets[i].prepare(outputs[i], inputs + outputs.mid(0, i))) return exitBadInput;
        recordings.emplace_back(
            i == 0 ? Recording::Format::Csv : Recording::Format::JsonLines, recorded, inv.hex,
            inv.reconnect, [&target = targets[i]](const QByteArray& b) { return target.write(b); });
    }
    Session session(inv);
    if (const auto failed = session.open(QStringList{path} + outputs)) return failed->exitCode;

    monitorSession.mode = engine::MonitorSession::Mode::Plc;
    monitorSession.hexDisplay = inv.hex;
    monitorSession.running = true;
    PagePrinter printer(monitorSession, *rows, inv.cycles, recordings,
                        !outputs.contains(QStringLiteral("-")));
    platform::ThreadSleeper sleeper;
    Pacer pacer(inv.everyMs, sleeper);
    GapTeller gaps(printer, recordings, pacer);
    const auto result = inv.reconnect
                            ? engine::runMonitorThroughGaps(monitorSession, session.link(), printer,
                                                            pacer.steps(), gaps, sleeper)
                            : engine::runMonitor(monitorSession, session.link(), engine::PanelKey(),
                                                 {&printer, nullptr}, pacer.steps());
    tellDoubts(result, inv.link.replyMode);
    if (result.end == engine::MonitorEnd::LinkGaveUp) return exitNoCommunication;
    if (printer.recordingLost) return exitRecordingLost;
    if (result.doubtfulReplies > 0) return exitNoCommunication;
    if (inv.cycles && printer.shown >= *inv.cycles) return exitDone;
    return session.interruptedAfter(QStringLiteral("%1 cycles shown").arg(printer.shown));
}

int runLcd(const Invocation& inv) {
    Session session(inv);
    if (const auto failed = session.open()) return failed->exitCode;
    engine::MonitorSession monitorSession;
    monitorSession.mode = static_cast<engine::MonitorSession::Mode>(
        static_cast<int>(engine::MonitorSession::Mode::Lcd1) + inv.screen - 1);
    monitorSession.running = true;
    engine::PanelKey key;
    key.setCode(inv.key);
    ScreenReader screen(monitorSession);
    const auto result = engine::runMonitor(monitorSession, session.link(), key, {nullptr, &screen},
                                           Session::steps());
    for (const QString& row : screen.rows)
        printLine(printable(row));
    tellDoubts(result, inv.link.replyMode);
    if (result.end == engine::MonitorEnd::LinkGaveUp) return exitNoCommunication;
    if (result.doubtfulReplies > 0) return exitNoCommunication;
    if (screen.rows.size() == 2) return exitDone;
    return session.interruptedAfter(QStringLiteral("%1 of 2 rows read").arg(screen.rows.size()));
}

} // namespace cli
