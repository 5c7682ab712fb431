// Times read exchanges and block writes against the simulator over a pty.
// Prints elapsed / (exchanges x reply delay) and CPU time / wall time: the link
// should cost little beyond its reply delay and sleep while it waits.
#include "engine/Link.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Retries are counted apart: each costs two more delays, and on a busy machine
// they come from the scheduler, not from the link.
template <typename F> void measure(const char* what, int n, int delayMs, F&& exchange) {
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    int failed = 0;
    int retries = 0;
    for (int i = 0; i < n; ++i) {
        const engine::Exchange done = exchange(i);
        if (!done.ok()) ++failed;
        retries += done.attempts - 1;
    }
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    std::printf("  %-12s n=%d  elapsed/(n x delay) = %.3f  cpu/wall = %.1f%%  retries = %d  "
                "failed = %d\n",
                what, n, elapsed / (n * delayMs / 1000.0), 100.0 * cpu / elapsed, retries, failed);
}

void run(int delayMs, bool fast, int n) {
    // A 1 ms delay is only reachable at 115200 bit/s with a quick controller.
    SimProcess sim(fast ? std::vector<std::string>{"--turnaround-us", "0"}
                        : std::vector<std::string>{});
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    engine::Link link(port, sleeper);
    setReplyDelay(link, delayMs);
    const QString path = QString::fromStdString(sim.linkPath());
    const auto opened = openLink(link, path, fast ? 115200 : 9600);
    if (!opened.ok()) {
        std::printf("cannot open %s: %s\n", sim.linkPath().c_str(), qPrintable(opened.reason));
        std::exit(1);
    }
    std::printf("reply delay %d ms at %s bit/s\n", delayMs, fast ? "115200" : "9600");
    measure("readByte", n, delayMs,
            [&](int i) { return link.readByte(static_cast<std::int16_t>(0x2400 + i)); });
    const std::array<std::uint8_t, 5> block = {1, 2, 3, 4, 5};
    measure("writeBlock", n, delayMs, [&](int i) {
        return link.writeBlock(static_cast<std::int16_t>(0x2400 + 5 * i), block);
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    run(1, true, n * 5);
    run(30, false, n);
    return 0;
}
