// Runs the monitor on the engine alone for a number of minutes against a
// simulator that drops every 100th reply and puts two junk bytes before each
// answer, and prints cycles, failures, messages and resident memory at start
// and end. Run by hand: bench_monitor_soak [MINUTES] [REPLY_DELAY_MS]
// (default 30 minutes at 30 ms). It passes when nothing crashed, every failed
// exchange gave exactly one message and memory grew by less than 1 MB.
#include "engine/Link.h"
#include "engine/MonitorCycle.h"
#include "engine/StlLine.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The port as the link uses it, counting on the side what it sees: an attempt is
// a frame written, answered when the read after it finds bytes; three unanswered
// attempts in a row are a failed exchange. Reads take any byte, so this is the
// whole judgement for them, and the link's own count can be checked against it.
class CountingPort : public platform::SerialPort {
  public:
    platform::OpenResult open(const platform::PortAddress& address, int baud) override {
        return port.open(address, baud);
    }
    void close() override { port.close(); }
    bool isOpen() const override { return port.isOpen(); }
    bool write(const QByteArray& bytes) override {
        if (bytes.size() >= 9) ++attempts; // a frame; the burst goes out a byte at a time
        return port.write(bytes);
    }
    int bytesWaiting() override { return port.bytesWaiting(); }
    int waitForInput(int ms) override { return port.waitForInput(ms); }
    QByteArray readAll() override {
        QByteArray data = port.readAll();
        if (data.isEmpty()) {
            ++unanswered;
            if (++missedInARow == 3) {
                ++failedExchanges;
                missedInARow = 0;
            }
        } else {
            missedInARow = 0;
        }
        return data;
    }
    void clearInput() override { port.clearInput(); }

    long attempts = 0;
    long unanswered = 0;
    long failedExchanges = 0;

  private:
    platform::QtSerialPort port;
    int missedInARow = 0;
};

struct CountingLinkListener : engine::LinkListener {
    void exchangeFailed(const engine::LinkFailure&) override { ++messages, ++failures; }
    void portUnavailable(const platform::OpenResult&) override { ++messages, ++portMessages; }
    long messages = 0;
    long failures = 0;
    long portMessages = 0;
};

struct CountingMonitorListener : engine::MonitorValuesListener {
    void valuesCleared() override {}
    void valuesBegin(bool) override {}
    void valueRow(const QString&, const engine::MonitorValue&) override { ++rows; }
    void valuesEnd() override { ++cycles; }
    long cycles = 0;
    long rows = 0;
    long stops = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 30;
    if (!(minutes > 0) || delayMs <= 0) {
        std::fprintf(stderr, "usage: bench_monitor_soak [MINUTES] [REPLY_DELAY_MS]\n");
        return 2;
    }

    SimProcess sim({"--run", "--drop-every", "100", "--garbage", "2"});
    CountingPort port;
    platform::ThreadSleeper sleeper;
    CountingLinkListener linkListener;
    engine::Link link(port, sleeper);
    link.setListener(&linkListener);
    setReplyDelay(link, delayMs);
    const auto opened = openLink(link, QString::fromStdString(sim.linkPath()), 9600);
    if (!opened.ok()) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(engine::openFailureText(opened)));
        return 1;
    }

    // One page of every kind the monitor reads, on memory the simulator keeps
    // changing (the counter word, the running light, output O 0).
    engine::MonitorSession session;
    const char* lines[] = {"LDW 0", "A I 0", "= O 0",   "LDW32 0", "DA 0 3",  "A T 0", "A T 1",
                           "A T 2", "LDW 1", "DA 0 12", "LDW 2",   "LDW 3",   "A I 1", "LDW32 2",
                           "A T 3", "A T 4", "LDW 4",   "DA 1 1",  "LDW32 4", "NOP"};
    for (int k = 0; k < 20; ++k)
        engine::classifyLine(QString::fromLatin1(lines[k]), k, session.pageSlots, false);

    engine::PanelKey noKey;
    CountingMonitorListener shown;
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = static_cast<qint64>(minutes * 60000);
    qint64 nextReport = 60000;
    const long rssStart = residentKiB();
    std::printf("soak: %.1f min, reply delay %d ms, 9600 bit/s, sim --drop-every 100 --garbage 2\n"
                "soak: resident memory at start %ld KiB\n",
                minutes, delayMs, rssStart);
    std::fflush(stdout);

    const engine::Steps steps{[&] {
                                  const qint64 now = clock.elapsed();
                                  if (now >= nextReport) {
                                      std::printf(
                                          "soak: %3lld min  cycles %ld  failures %ld  messages "
                                          "%ld  resident %ld KiB\n",
                                          now / 60000, shown.cycles, linkListener.failures,
                                          linkListener.messages, residentKiB());
                                      std::fflush(stdout);
                                      nextReport += 60000;
                                  }
                                  if (now >= endMs) session.running = false;
                              },
                              {}};
    int runs = 0;
    while (clock.elapsed() < endMs) {
        // A monitor stopped by a failure is started again, as an operator would.
        session.running = true;
        ++runs;
        if (engine::runMonitor(session, link, noKey, {&shown, nullptr}, steps).end ==
            engine::MonitorEnd::LinkGaveUp)
            ++shown.stops;
    }
    const long rssEnd = residentKiB();
    link.closePort();

    long drops = 0;
    for (const auto& line : sim.traceLines())
        if (line.find("dropped") != std::string::npos) ++drops;

    const bool oneEach = linkListener.failures == port.failedExchanges &&
                         linkListener.messages == linkListener.failures;
    const long growth = rssEnd - rssStart;
    std::printf("soak: done after %.1f min\n"
                "  cycles              %ld (%ld rows, %d monitor runs)\n"
                "  attempts            %ld (%ld unanswered, %ld replies dropped by the simulator)\n"
                "  failed exchanges    %ld seen on the port, %ld told by the link\n"
                "  monitor stops       %ld\n"
                "  messages            %ld (%ld about the port)\n"
                "  resident memory     %ld KiB at start, %ld KiB at end, growth %ld KiB\n"
                "  verdict             %s\n",
                static_cast<double>(clock.elapsed()) / 60000.0, shown.cycles, shown.rows, runs,
                port.attempts, port.unanswered, drops, port.failedExchanges, linkListener.failures,
                shown.stops, linkListener.messages, linkListener.portMessages, rssStart, rssEnd,
                growth, oneEach && growth < 1024 ? "pass" : "FAIL");
    return oneEach && growth < 1024 ? 0 : 1;
}
