#pragma once

#include <QString>

namespace platform {

// What the operator can do about a fact from PortFacts.h.

// For the latency timer of the USB-serial adapter the kernel calls tty (e.g. "ttyUSB0");
// empty when the timer is already as low as it goes.
QString latencyAdvice(const QString& tty, int ms);

// For a busy port, given the portHolder() text; empty when the holder is unknown.
QString holderAdvice(const QString& holder);

// For a port that vanished soon after it was opened while brltty is installed.
QString brailleAdvice();

} // namespace platform
