// Times "PLC" monitor cycles of 20 word slots (40 reads each) against the
// simulator and prints elapsed / (reads x reply delay): the monitor should cost
// little beyond the reply delays of its reads. Reads are counted on the wire,
// each once: a frame sent again after a failed attempt is not a read, so retries
// can only make the ratio worse. Then the same with TREND open and plotting the
// 20 words, beside it with TREND closed, in one run. Last, the listing's 20 words
// alone beside them and 20 more in WATCH (W 40 to W 59, 80 reads a cycle), in the
// fixed delay and in the fast reply mode. In the fast mode the controller takes
// the reply delay to answer and the delay box is only the longest wait, so the
// ratio is to the controller's time; the time the bytes need on the line comes
// on top of it, and a second ratio counts it in.
#include "app/Root.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/Controls.h"
#include "tests/support/SimProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

struct CountingDialogs : platform::Dialogs {
    void message(const QString&) override { ++messages; }
    void message(const QString&, const QString&) override { ++messages; }
    std::optional<QString> input(const QString&, const QString&) override { return answer; }
    std::optional<QString> openFile(const QString&, const QString&) override { return {}; }
    bool confirm(const QString&, const QString&) override { return false; }
    std::optional<QString> saveFile(const QString&, const QString&) override { return {}; }
    QString answer;
    int messages = 0;
};

struct NoLauncher : platform::Launcher {
    QString startDetached(const QString&, const QString&) override { return {}; }
};

// One listing of 20 word operands, LDW 10 to LDW 29.
struct PageFiles : platform::Files {
    platform::FileBytes readFile(const QString&, qint64) override {
        return {platform::FileProblem::Missing, {}};
    }
    platform::TextFile openText(const QString&) override {
        struct Reader : platform::LineReader {
            int next = 0;
            bool atEnd() override { return next >= 20; }
            QString readLine() override { return QStringLiteral("LDW %1").arg(10 + next++); }
        };
        return {platform::FileProblem::None, std::make_unique<Reader>()};
    }
    bool writeFile(const QString&, const QByteArray&) override { return false; }
    platform::NewFileCheck checkNew(const QString&, const QStringList&) override {
        return {platform::NewFileCheck::Verdict::Refused, QStringLiteral("no disk"), {}};
    }
    QString writeNew(const QString&, const QByteArray&, bool, const QStringList&) override {
        return QStringLiteral("no disk");
    }
};

// Notes the time at each of the monitor's yields and stops it after `cycles`.
// A link that gives up stops the monitor sooner; then the cycles completed
// until then count.
class Stopwatch : public QObject {
  public:
    Stopwatch(QPushButton* button, int cycles) : button(button), cycles(cycles) { post(); }
    double seconds = 0;
    int completed = 0;

  protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (completed == 0 && !clock.isValid()) {
            clock.start();
        } else {
            ++completed;
            seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        }
        if (completed == cycles) {
            button->click();
            return true;
        }
        post();
        return true;
    }

  private:
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    QElapsedTimer clock;
    QPushButton* button;
    int cycles;
};

// The reads on the wire so far: frames, less those sent again after a failed
// attempt (each such attempt ends in a burst).
int readsOnTheWire(const SimProcess& sim) {
    int frames = 0;
    int bursts = 0;
    for (const auto& line : sim.traceLines()) {
        if (line.rfind("frame ", 0) == 0) ++frames;
        if (line.find("(resync burst)") != std::string::npos) ++bursts;
    }
    return frames - bursts;
}

// One bench run. `quick`: 115200 bit/s and a controller that answers at once,
// else 9600 bit/s and its default turnaround. `fastReply`: the "Fast reply" mode,
// the controller answering after `delayMs` and the delay box at `longestWaitMs`.
struct Setup {
    int delayMs = 10;
    bool quick = true;
    int cycles = 1;
    bool trend = false;
    int watchRows = 0; // W 40 onwards in WATCH
    bool fastReply = false;
    int longestWaitMs = 100;
};

// A word's 2 reads, on the listing's 20 rows and then on the watched words.
constexpr int listingRows = 20;
int readsPerCycle(const Setup& s) {
    return 2 * (listingRows + s.watchRows);
}

// The bytes of one read on the line: a 9-byte frame out and 1 byte back, 10 bits each.
double lineSecondsPerRead(bool quick) {
    return 10.0 * 10.0 / (quick ? 115200.0 : 9600.0);
}

struct Figures {
    double perCycle = 0; // seconds
    double ratio = 0;    // elapsed / (reads x reply delay)
};

Figures run(const Setup& s) {
    std::vector<std::string> simArgs;
    if (s.fastReply)
        simArgs = {"--turnaround-us", std::to_string(s.delayMs * 1000)};
    else if (s.quick)
        simArgs = {"--turnaround-us", "0"};
    SimProcess sim(simArgs);
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    CountingDialogs dialogs;
    dialogs.answer = QString::fromStdString(sim.linkPath());
    PageFiles files;
    NoLauncher launcher;
    engine::Connection connection(port, sleeper);
    app::Root p({connection, dialogs, files, launcher});
    p.window.askForPortAndStart();
    if (s.quick) control<QCheckBox>(p.window, "Check3")->setChecked(true);
    control<QCheckBox>(p.window, "FastReply")->setChecked(s.fastReply);
    control<QLineEdit>(p.window, "Text3")
        ->setText(QString::number(s.fastReply ? s.longestWaitMs : s.delayMs));
    QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier); // the page at line 0
    QApplication::sendEvent(control<QListWidget>(p.window, "List7"), &f1);

    if (s.trend) control<QPushButton>(p.window, "Trend")->click();
    if (s.watchRows > 0) {
        control<QPushButton>(p.window, "Watch")->click();
        for (int n = 0; n < s.watchRows; ++n)
            p.watchWindow()->addOperand(QStringLiteral("W %1").arg(40 + n));
    }
    auto* monitorButton = control<QPushButton>(p.window, "Command6");
    Stopwatch watch(monitorButton, s.cycles);
    const int readsBefore = readsOnTheWire(sim);
    QElapsedTimer whole;
    whole.start();
    monitorButton->click();
    // A cycle is its reads, counted on the wire: a timer that fires at a yield
    // can let the stopwatch see two yields in one.
    const double monitorSeconds = static_cast<double>(whole.nsecsElapsed()) / 1e9;
    const int reads = readsOnTheWire(sim) - readsBefore;
    const int perCycleReads = readsPerCycle(s);
    Figures figures;
    figures.perCycle =
        reads >= perCycleReads ? monitorSeconds / (static_cast<double>(reads) / perCycleReads) : 0;

    if (s.trend) {
        const auto& held = p.trendWindow()->record();
        std::printf("reply delay %2d ms, TREND open on %zu series: %zu cycles, %.1f ms a cycle\n",
                    s.delayMs, held.columns().size(), held.samples().size(),
                    figures.perCycle * 1000);
        return figures;
    }
    const double delayS = s.delayMs / 1000.0;
    figures.ratio = reads > 0 ? monitorSeconds / (reads * delayS) : 0;

    // The same reads straight through the link, to tell the monitor's own cost
    // from the link's.
    QElapsedTimer bare;
    bare.start();
    for (int n = 0; n < reads; ++n) {
        const int slot = n / 2 % (perCycleReads / 2);
        const int word = slot < listingRows ? 10 + slot : 40 + slot - listingRows;
        p.link.readByte(static_cast<std::int16_t>(0x2200 + 2 * word + n % 2));
    }
    const double bareRatio =
        reads > 0 ? static_cast<double>(bare.nsecsElapsed()) / 1e9 / (reads * delayS) : 0;

    int retries = 0;
    for (const auto& line : sim.traceLines())
        if (line.find("resync burst") != std::string::npos) ++retries;
    const char* mode = s.fastReply ? "fast reply" : "fixed";
    std::printf("reply delay %2d ms at %6s bit/s, %s, %d + %d rows, %d reads on the wire "
                "(%d cycles seen):\n"
                "  monitor    elapsed/(reads x delay) = %.3f\n"
                "  bare reads elapsed/(reads x delay) = %.3f\n",
                s.delayMs, s.quick ? "115200" : "9600", mode, listingRows, s.watchRows, reads,
                watch.completed, figures.ratio, bareRatio);
    if (s.fastReply && reads > 0)
        std::printf("  monitor    elapsed/(reads x (delay + line)) = %.3f\n",
                    monitorSeconds / (reads * (delayS + lineSecondsPerRead(s.quick))));
    std::printf("  retries (both) %d, messages %d%s\n", retries, dialogs.messages,
                watch.completed < s.cycles ? " (the link gave up)" : "");
    return figures;
}

// TREND closed and open by turns, so that a machine busy with something else
// weighs on both alike.
void compareTrend(int delayMs, bool quick, int cycles) {
    double closed = 0;
    double open = 0;
    for (int round = 0; round < 2; ++round) {
        closed += run({.delayMs = delayMs, .quick = quick, .cycles = cycles}).perCycle;
        open += run({.delayMs = delayMs, .quick = quick, .cycles = cycles, .trend = true}).perCycle;
    }
    std::printf("reply delay %2d ms: a cycle takes %.1f ms with TREND closed, %.1f ms open: "
                "ratio %.3f\n",
                delayMs, closed / 2 * 1000, open / 2 * 1000, closed > 0 ? open / closed : 0);
}

// The listing alone and with 20 words in WATCH by turns, likewise.
void compareWatch(Setup setup) {
    const int watchRows = 20;
    Figures alone;
    Figures watched;
    for (int round = 0; round < 2; ++round) {
        setup.watchRows = 0;
        const Figures a = run(setup);
        setup.watchRows = watchRows;
        const Figures w = run(setup);
        alone.perCycle += a.perCycle / 2, alone.ratio += a.ratio / 2;
        watched.perCycle += w.perCycle / 2, watched.ratio += w.ratio / 2;
    }
    std::printf("%s, reply delay %2d ms: elapsed/(reads x delay) %.3f for %d rows (%.1f ms a "
                "cycle), %.3f for %d + %d rows (%.1f ms a cycle)\n",
                setup.fastReply ? "fast reply" : "fixed", setup.delayMs, alone.ratio, listingRows,
                alone.perCycle * 1000, watched.ratio, listingRows, watchRows,
                watched.perCycle * 1000);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // WATCH keeps its list per program: keep the bench's away from the operator's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    run({.delayMs = 1, .quick = true, .cycles = 25 * scale});
    run({.delayMs = 30, .quick = false, .cycles = 3 * scale});
    compareTrend(10, true, 10 * scale);
    compareTrend(30, false, 3 * scale);
    compareWatch({.delayMs = 10, .quick = true, .cycles = 10 * scale});
    compareWatch({.delayMs = 10, .quick = true, .cycles = 10 * scale, .fastReply = true});
    return 0;
}
