/*
 * Runs a loopback test on a local serial port or a gateway. At each speed it opens the port, sends
 * every byte value from 0 to 255 on its own and times each echo, recording one LoopRun per speed.
 * The run stops at the first wrong or missing echo, or when the operator stops it.
 * describeLoopTest turns the runs into one line per speed, a verdict with what to check, and USB
 * latency advice for local devices.
 */
#include "engine/LoopTest.h"

#include "platform/PortAdvice.h"
#include "platform/PortFacts.h"

#include <QElapsedTimer>
#include <algorithm>

namespace engine {

namespace {

// Runs come out in this order; describeLoopTest takes runs.back() as the fastest speed and
// runs.front() as the first.
constexpr int speeds[] = {9600, 115200};

// One byte's time on the line, start and stop bits included.
double byteTimeMs(int baud) {
    // Ten bits per byte: eight data bits plus start and stop. At 9600 that is about 1.04 ms; at
    // 115200, about 0.087 ms.
    return 10.0 * 1000.0 / baud;
}

QString hex(int value) {
    // Upper-case and at least two digits: 10 gives "0x0A".
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

QString ms(double value) {
    // Two decimals below 10 ms, one above: 1.234 gives "1.23", and 12.34 gives "12.3".
    return QString::number(value, 'f', value < 10 ? 2 : 1);
}

enum class Echo { Good, Broken, Stopped };

// Sends one byte and takes what came back for it: Broken when the loop is broken
// there (the run says how), Stopped when the operator ended the wait for it.
Echo echoOne(platform::SerialPort& port, int value, LoopRun& run, const Steps& steps) {
    // Drops anything still waiting, so a late echo of an earlier value isn't taken for this one.
    port.clearInput();
    QElapsedTimer clock;
    clock.start();
    // A failed write counts as the port going away, with got left empty.
    if (!port.write(QByteArray(1, static_cast<char>(value)))) {
        run.failedByte = value;
        run.lost = true;
        return Echo::Broken;
    }
    // A negative return from the wait means nothing arrived within loopByteTimeoutMs.
    const bool came = port.waitForInput(loopByteTimeoutMs) >= 0;
    // A wait cut short says nothing of the loop.
    if (!came && steps.gone()) return Echo::Stopped;
    // Timed from before the write to the end of the wait, so the round trip includes the byte's
    // time on the line.
    const double roundTrip = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const QByteArray got = came ? port.readAll() : QByteArray();
    // More than one byte, no byte or a different byte all fail; got keeps everything that came,
    // for the message.
    if (got.size() != 1 || static_cast<std::uint8_t>(got.at(0)) != value) {
        run.failedByte = value;
        run.got = got;
        return Echo::Broken;
    }
    run.roundTripsMs << roundTrip;
    ++run.echoed;
    return Echo::Good;
}

// A raw gateway keeps its own serial speed whatever is asked.
bool speedIsSet(const platform::PortAddress& address) {
    // Only a socket address is treated as a raw gateway whose speed isn't set.
    return address.kind() != platform::PortAddress::Kind::Socket;
}

QString runLine(const LoopRun& run, const platform::PortAddress& address) {
    const QString device = address.name();
    const QString at =
        speedIsSet(address)
            ? QStringLiteral("At %1 bit/s").arg(run.baud)
            : QStringLiteral("At the gateway's own speed (%1 bit/s asked, not set)").arg(run.baud);
    if (!run.opened.ok())
        return QStringLiteral("%1 %2 could not be opened: %3.").arg(at, device, run.opened.reason);
    // No failed byte but fewer than 256 echoed can only mean the operator stopped the run.
    if (!run.failedByte && run.echoed < 256)
        return QStringLiteral("%1 the test was interrupted after %2 good byte values.")
            .arg(at)
            .arg(run.echoed);
    if (!run.failedByte)
        return QStringLiteral("%1 all 256 byte values came back unchanged; round trip median %2 "
                              "ms, worst %3 ms.")
            .arg(at, ms(run.medianMs()), ms(run.worstMs()));
    const QString after = QStringLiteral("after %1 good").arg(run.echoed);
    if (run.lost)
        return QStringLiteral("%1 the port went away while byte %2 was sent (%3).")
            .arg(at, hex(*run.failedByte), after);
    // An empty got means the wait ran out with nothing back.
    if (run.got.isEmpty())
        return QStringLiteral("%1 byte %2 did not come back within %3 ms (%4).")
            .arg(at, hex(*run.failedByte))
            .arg(loopByteTimeoutMs)
            .arg(after);
    return QStringLiteral("%1 byte %2 came back as %3 (%4).")
        .arg(at, hex(*run.failedByte), QString::fromLatin1(run.got.left(8).toHex(' ').toUpper()),
             after);
}

} // namespace

double LoopRun::medianMs() const {
    if (roundTripsMs.isEmpty()) return 0;
    QList<double> sorted = roundTripsMs;
    std::sort(sorted.begin(), sorted.end());
    // Upper median: of four sorted values, index 2 is taken.
    return sorted.at(sorted.size() / 2);
}

double LoopRun::worstMs() const {
    return roundTripsMs.isEmpty() ? 0 : *std::max_element(roundTripsMs.begin(), roundTripsMs.end());
}

bool LoopTestResult::good() const {
    // A stopped test, or one with no runs, is never good, even when every run so far passed.
    return !stopped && !runs.isEmpty() &&
           std::all_of(runs.begin(), runs.end(), [](const LoopRun& r) { return r.good(); });
}

LoopTestResult runLoopTest(platform::SerialPort& port, const platform::PortAddress& address,
                           const Steps& steps) {
    LoopTestResult result;
    for (const int baud : speeds) {
        LoopRun run;
        run.baud = baud;
        run.opened = port.open(address, baud);
        // A connect the operator cut short says nothing of the port.
        if (!run.opened.ok() && steps.gone()) result.stopped = true;
        if (run.opened.ok()) {
            for (int value = 0; value < 256; ++value) {
                // Checked before each byte; a false answer ends this run and the test.
                if (!steps.between()) {
                    result.stopped = true;
                    break;
                }
                const Echo echo = echoOne(port, value, run, steps);
                if (echo == Echo::Stopped) result.stopped = true;
                if (echo != Echo::Good) break;
            }
        }
        // Closes even after a failed open, and records each speed's run whatever its outcome.
        port.close();
        result.runs << run;
        if (result.stopped) break;
    }
    return result;
}

QStringList describeLoopTest(const LoopTestResult& result, const platform::PortAddress& address,
                             const SystemRoots& roots) {
    QStringList lines;
    for (const LoopRun& run : result.runs)
        lines << runLine(run, address);
    // An interrupted test gets no verdict and no latency advice.
    if (result.stopped) return lines;
    const bool gateway = address.isGateway();
    if (result.good() && !speedIsSet(address)) {
        // The byte's time on the line is unknown at a speed that is not ours.
        lines << QStringLiteral("The loop is good at the gateway's own serial speed; socket:// "
                                "can't set the speed, so only that speed was tested. Median "
                                "round trip %1 ms.")
                     .arg(ms(result.runs.back().medianMs()));
    } else if (result.good()) {
        const LoopRun& fast = result.runs.back();
        // Latency is the median round trip less one byte's line time, floored at 0. For example, a
        // 0.5 ms median at 115200 gives 0.5 - 0.087, shown as "0.41 ms".
        const double latency = std::max(0.0, fast.medianMs() - byteTimeMs(fast.baud));
        const QString latencyText =
            latency < 0.1 ? QStringLiteral("under 0.1 ms") : ms(latency) + QStringLiteral(" ms");
        lines << QStringLiteral("The loop is good: %1, driver and speed work. Latency %2 (the "
                                "median round trip at %3 bit/s less the byte's time on the line).")
                     .arg(gateway ? QStringLiteral("gateway") : QStringLiteral("adapter"),
                          latencyText)
                     .arg(fast.baud);
    } else {
        // The first run that isn't good decides which advice is given.
        const auto broken = std::find_if(result.runs.begin(), result.runs.end(),
                                         [](const LoopRun& r) { return !r.good(); });
        if (!broken->opened.ok() || broken->lost)
            lines << QStringLiteral("No loop test without the port: fix that first.");
        else if (broken->got.isEmpty() && broken->echoed == 0)
            lines << QStringLiteral("Nothing comes back: check that the plug bridges TX and RX "
                                    "(pins 2 and 3 on a 9-pin plug) and sits on this port%1.")
                         .arg(gateway ? QStringLiteral(" of the gateway") : QString());
        else if (broken->got.isEmpty())
            lines << QStringLiteral("Bytes get lost: a loose contact, or the %1 drops data.")
                         .arg(gateway ? QStringLiteral("gateway") : QStringLiteral("driver"));
        else
            lines << QStringLiteral("Bytes come back changed: %1")
                         .arg(gateway && broken->baud != result.runs.front().baud
                                  ? QStringLiteral("the gateway's serial speed may not follow "
                                                   "the one asked for (socket:// can't set it).")
                                  : QStringLiteral("a speed the adapter can't keep, or noise on "
                                                   "the line."));
    }
    if (!gateway) {
        // Only local devices are checked. No timer value, or empty advice, adds no line.
        if (const auto timer = platform::usbLatencyTimerMs(address.device(), roots.sys)) {
            const QString advice =
                platform::latencyAdvice(platform::kernelTtyName(address.device()), *timer);
            if (!advice.isEmpty()) lines << advice;
        }
    }
    return lines;
}

} // namespace engine
