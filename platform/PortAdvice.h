#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What the operator can do about a fact from PortFacts.h.

// For the latency timer of the USB-serial adapter the kernel calls tty (e.g. "ttyUSB0");
// empty when the timer is already as low as it goes.
QString latencyAdvice(const QString& tty, int ms);

// For a busy port, given the portHolders(); empty when no holder is known.
QString holderAdvice(const QStringList& holders);

// For a port that vanished soon after it was opened while brltty is installed.
QString brailleAdvice();

} // namespace platform
