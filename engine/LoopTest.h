#pragma once

#include "engine/LinkDoctor.h"
#include "engine/Steps.h"
#include "platform/SerialPort.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace engine {

// The bench check before a controller is blamed: with TX and RX bridged (a
// loopback plug, on a local port or behind a gateway) every byte value goes out
// alone and must come back unchanged, at each of the two speeds the link uses.

struct LoopRun {
    int baud = 0;
    platform::OpenResult opened;
    int echoed = 0;                // byte values that came back right, from 0 up
    std::optional<int> failedByte; // the first that came back wrong or not at all
    QByteArray got;                // what came back for it; empty: nothing
    bool lost = false;             // the port went away while it was sent
    QList<double> roundTripsMs;    // one per byte that came back right
    bool good() const { return opened.ok() && !failedByte && echoed == 256; }
    double medianMs() const;
    double worstMs() const;
};

struct LoopTestResult {
    QList<LoopRun> runs;  // 9600, then 115200
    bool stopped = false; // the operator interrupted it
    bool good() const;
};

// How long a byte may take to come back before it counts as lost.
inline constexpr int loopByteTimeoutMs = 1000;

// Opens the address at each speed in turn, sends 0..255, and closes it again.
LoopTestResult runLoopTest(platform::SerialPort& port, const platform::PortAddress& address,
                           const Steps& steps);

// What the result means, in plain words, a line each: per speed what came back,
// then the verdict and what to check.
QStringList describeLoopTest(const LoopTestResult& result, const platform::PortAddress& address,
                             const SystemRoots& roots);

} // namespace engine
