// monitor and lcd: the engine's monitor loop, printed.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/MonitorLoop.h"
#include "cli/Recording.h"
#include "cli/Session.h"
#include "engine/ListingPager.h"
#include "engine/MonitorCycle.h"
#include "engine/ProgramFiles.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "platform/Terminal.h"

namespace cli {

namespace {

// Wide enough for every value the monitor shows, -2147483648 being the widest.
constexpr int valueWidth = 11;

// Prints the listing page with a value beside each row once per cycle: in place
// on a terminal, else as a block of lines per cycle with a blank line between.
class PagePrinter : public CycleShow {
  public:
    explicit PagePrinter(const QStringList& rows)
        : rows(rows), inPlace(platform::stdoutIsTerminal()),
          columns(inPlace ? platform::stdoutColumns() : 0) {}

    void show(const QDateTime&, const QStringList& values,
              const std::vector<engine::MonitorValue>&) override {
        QString text;
        if (printed > 0 && !(inPlace && fresh))
            text += inPlace ? QStringLiteral("\x1b[%1A").arg(rows.size()) : QStringLiteral("\n");
        fresh = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString line =
                QStringLiteral("%1 %2").arg(values.value(i), -valueWidth).arg(rows[i]);
            text += inPlace ? QLatin1Char('\r') + fitted(line) + QStringLiteral("\x1b[K\n")
                            : line + u'\n';
        }
        writeOut(text);
        ++printed;
    }
    // Lines were written under the page (a gap said): the next page is drawn
    // below them, not over them.
    void afresh() override { fresh = true; }

  private:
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

    const QStringList rows;
    const bool inPlace;
    const int columns;
    int printed = 0;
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
    PollPlan plan;
    plan.recorded = recordedLines(*rows, inv.line, monitorSession.pageSlots);
    plan.readFiles = QStringList{path} + engine::filesOfName(inv.name, inv.folder);
    plan.traceRefuses = QStringList{path};
    PagePrinter printer(*rows);
    return runPolling(inv, monitorSession, plan, printer);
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
