// Times "PLC" monitor cycles of 20 word slots (40 reads each) against the
// simulator and prints elapsed / (reads x reply delay): the monitor should cost
// little beyond the reply delays of its reads. Reads are counted on the wire,
// each once: a frame sent again after a failed attempt is not a read, so retries
// can only make the ratio worse. Then the same with TREND open and plotting the
// 20 words, beside it with TREND closed, in one run.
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

// Seconds per monitor cycle.
double run(int delayMs, bool fast, int cycles, bool trend = false) {
    SimProcess sim(fast ? std::vector<std::string>{"--turnaround-us", "0"}
                        : std::vector<std::string>{});
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    CountingDialogs dialogs;
    dialogs.answer = QString::fromStdString(sim.linkPath());
    PageFiles files;
    NoLauncher launcher;
    engine::Connection connection(port, sleeper);
    app::Root p({connection, dialogs, files, launcher});
    p.window.askForPortAndStart();
    if (fast) control<QCheckBox>(p.window, "Check3")->setChecked(true);
    control<QLineEdit>(p.window, "Text3")->setText(QString::number(delayMs));
    QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier); // the page at line 0
    QApplication::sendEvent(control<QListWidget>(p.window, "List7"), &f1);

    if (trend) control<QPushButton>(p.window, "Trend")->click();
    auto* monitorButton = control<QPushButton>(p.window, "Command6");
    Stopwatch watch(monitorButton, cycles);
    const int readsBefore = readsOnTheWire(sim);
    QElapsedTimer whole;
    whole.start();
    monitorButton->click();
    // A cycle is its 40 reads, counted on the wire: a timer that fires at a yield
    // can let the stopwatch see two yields in one.
    const double monitorSeconds = static_cast<double>(whole.nsecsElapsed()) / 1e9;
    const int reads = readsOnTheWire(sim) - readsBefore;
    const double perCycle = reads >= 40 ? monitorSeconds / (reads / 40.0) : 0;

    if (trend) {
        const auto& held = p.trendWindow()->record();
        std::printf("reply delay %2d ms, TREND open on %zu series: %zu cycles, %.1f ms a cycle\n",
                    delayMs, held.columns().size(), held.samples().size(), perCycle * 1000);
        return perCycle;
    }
    const double monitorRatio = reads > 0 ? monitorSeconds / (reads * delayMs / 1000.0) : 0;

    // The same reads straight through the link, to tell the monitor's own cost
    // from the link's.
    QElapsedTimer bare;
    bare.start();
    for (int n = 0; n < reads; ++n)
        p.link.readByte(static_cast<std::int16_t>(0x2200 + 2 * (10 + n / 2 % 20) + n % 2));
    const double bareRatio =
        reads > 0 ? static_cast<double>(bare.nsecsElapsed()) / 1e9 / (reads * delayMs / 1000.0) : 0;

    int retries = 0;
    for (const auto& line : sim.traceLines())
        if (line.find("resync burst") != std::string::npos) ++retries;
    std::printf("reply delay %2d ms at %6s bit/s, %d reads on the wire (%d cycles seen):\n"
                "  monitor    elapsed/(reads x delay) = %.3f\n"
                "  bare reads elapsed/(reads x delay) = %.3f\n"
                "  retries (both) %d, messages %d%s\n",
                delayMs, fast ? "115200" : "9600", reads, watch.completed, monitorRatio, bareRatio,
                retries, dialogs.messages, watch.completed < cycles ? " (the link gave up)" : "");
    return perCycle;
}

// TREND closed and open by turns, so that a machine busy with something else
// weighs on both alike.
void compareTrend(int delayMs, bool fast, int cycles) {
    double closed = 0;
    double open = 0;
    for (int round = 0; round < 2; ++round) {
        closed += run(delayMs, fast, cycles);
        open += run(delayMs, fast, cycles, true);
    }
    std::printf("reply delay %2d ms: a cycle takes %.1f ms with TREND closed, %.1f ms open: "
                "ratio %.3f\n",
                delayMs, closed / 2 * 1000, open / 2 * 1000, closed > 0 ? open / closed : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    run(1, true, 25 * scale);
    run(30, false, 3 * scale);
    compareTrend(10, true, 10 * scale);
    compareTrend(30, false, 3 * scale);
    return 0;
}
