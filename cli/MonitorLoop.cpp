#include "cli/MonitorLoop.h"

#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Session.h"
#include "engine/MonitorGaps.h"
#include "platform/OutputFile.h"
#include "platform/Sleeper.h"

#include <QElapsedTimer>
#include <algorithm>
#include <optional>

namespace cli {

namespace {

// Takes each whole cycle: shows it, unless a recording takes standard output,
// writes it to the recordings, and stops the session after --cycles.
class CycleKeeper : public engine::MonitorValuesListener {
  public:
    CycleKeeper(engine::MonitorSession& session, CycleShow& show, std::optional<int> cycles,
                std::vector<Recording>& recordings, bool showing)
        : session(session), display(show), cycles(cycles), recordings(recordings),
          showing(showing) {}

    void valuesCleared() override {
        values.clear();
        read.clear();
    }
    void valuesBegin(bool) override {
        values.clear();
        read.clear();
        began = QDateTime::currentDateTime();
    }
    // The show takes the text; the recordings take the value read.
    void valueRow(const QString& row, const engine::MonitorValue& value) override {
        values << row;
        read.push_back(value);
    }
    void valuesEnd() override {
        if (showing) display.show(began, values, read);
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

    void afresh() { display.afresh(); }
    void loseRecording() {
        recordingLost = true;
        session.running = false;
    }

    int shown = 0;
    bool recordingLost = false;

  private:
    engine::MonitorSession& session;
    CycleShow& display;
    const std::optional<int> cycles;
    std::vector<Recording>& recordings;
    const bool showing;
    QDateTime began;
    QStringList values;
    std::vector<engine::MonitorValue> read;
};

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
    GapTeller(CycleKeeper& keeper, std::vector<Recording>& recordings, Pacer& pacer)
        : keeper(keeper), recordings(recordings), pacer(pacer) {}

    void gapBegan(const engine::LinkOutcome& why) override {
        const QString words = engine::stopWords(why);
        began.start();
        pacer.paused = true;
        keeper.afresh();
        const QDateTime at = QDateTime::currentDateTime();
        printErrorLine(QStringLiteral("tamsel-cli: %1 at %2; trying again every %3 s until the "
                                      "controller answers.")
                           .arg(words, at.toString(QStringLiteral("HH:mm:ss")))
                           .arg(engine::monitorRetryMs / 1000));
        if (keeper.shown == 0) return;
        for (Recording& recording : recordings)
            if (!recording.writeGap(at, words)) {
                keeper.loseRecording();
                return;
            }
    }
    void gapEnded() override {
        pacer.paused = false;
        keeper.afresh();
        printErrorLine(QStringLiteral("tamsel-cli: the controller answers again at %1, after %2 s.")
                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")))
                           .arg(began.elapsed() / 1000));
    }

  private:
    CycleKeeper& keeper;
    std::vector<Recording>& recordings;
    Pacer& pacer;
    QElapsedTimer began;
};

} // namespace

int runPolling(const Invocation& inv, engine::MonitorSession& monitorSession, const PollPlan& plan,
               CycleShow& show) {
    const QStringList outputs = {inv.csvPath, inv.jsonlPath};
    const QStringList inputs = plan.readFiles + QStringList{inv.link.port.device(), inv.tracePath};
    RecordingTarget targets[2];
    std::vector<Recording> recordings;
    for (int i = 0; i < 2; ++i) {
        if (outputs[i].isEmpty()) continue;
        // Nor may one recording be the other.
        if (!targets[i].prepare(outputs[i], inputs + outputs.mid(0, i))) return exitBadInput;
        recordings.emplace_back(
            i == 0 ? Recording::Format::Csv : Recording::Format::JsonLines, plan.recorded, inv.hex,
            inv.reconnect, [&target = targets[i]](const QByteArray& b) { return target.write(b); });
    }
    Session session(inv);
    if (const auto failed = session.open(plan.traceRefuses + outputs)) return failed->exitCode;

    monitorSession.mode = engine::MonitorSession::Mode::Plc;
    monitorSession.hexDisplay = inv.hex;
    monitorSession.running = true;
    CycleKeeper keeper(monitorSession, show, inv.cycles, recordings,
                       !outputs.contains(QStringLiteral("-")));
    platform::ThreadSleeper sleeper;
    Pacer pacer(inv.everyMs, sleeper);
    GapTeller gaps(keeper, recordings, pacer);
    const auto result = inv.reconnect
                            ? engine::runMonitorThroughGaps(monitorSession, session.link(), keeper,
                                                            pacer.steps(), gaps, sleeper)
                            : engine::runMonitor(monitorSession, session.link(), engine::PanelKey(),
                                                 {&keeper, nullptr}, pacer.steps());
    tellDoubts(result, inv.link.replyMode);
    if (result.end == engine::MonitorEnd::LinkGaveUp) return exitNoCommunication;
    if (keeper.recordingLost) return exitRecordingLost;
    if (result.doubtfulReplies > 0) return exitNoCommunication;
    if (inv.cycles && keeper.shown >= *inv.cycles) return exitDone;
    return session.interruptedAfter(QStringLiteral("%1 cycles shown").arg(keeper.shown));
}

} // namespace cli
