/*
 * Turns facts about a serial port into text the operator can act on: a hint about a USB adapter's
 * latency timer, a list of the processes holding a busy port, and a note about the braille
 * service. Each function returns an empty string when it has nothing to say, so a caller can
 * append the result or skip it without further checks.
 */
#include "platform/PortAdvice.h"

#include <algorithm>

namespace platform {

QString latencyAdvice(const QString& tty, int ms) {
    // 1 ms is the lowest the adapters take; below that the timer is not the problem.
    if (ms <= 1 || tty.isEmpty()) return {};
    // The first arg fills both %1 places and the second fills %2; for example, ms 16 with tty
    // ttyUSB0 gives a path ending in devices/ttyUSB0/latency_timer.
    return QStringLiteral(
               "The USB adapter's latency timer is %1 ms: the adapter holds each reply up to "
               "%1 ms before passing it on, which eats into the reply delay. Lower it to 1 ms "
               "with:\n"
               "    echo 1 | sudo tee /sys/bus/usb-serial/devices/%2/latency_timer\n"
               "This lasts until the adapter is plugged in again.")
        .arg(ms)
        .arg(tty);
}

QString holderAdvice(const QStringList& holders) {
    if (holders.isEmpty()) return {};
    QString text;
    if (holders.size() == 1) {
        text = QStringLiteral("The port is held by %1. Close that program, then try again.")
                   .arg(holders.front());
    } else {
        // All but the last holder are joined with commas and the last with "and": holders a, b, c
        // give "a, b and c".
        const QString all = holders.mid(0, holders.size() - 1).join(QStringLiteral(", ")) +
                            QStringLiteral(" and ") + holders.back();
        text = QStringLiteral("The port is held by %1. Close those programs, then try again.")
                   .arg(all);
    }
    // The usual holder on Linux: it opens every new serial port to look for a modem.
    const bool modemManager = std::any_of(holders.begin(), holders.end(), [](const QString& h) {
        // Matches the "name (pid N)" form that portHolders builds; the trailing space keeps a
        // longer name with the same prefix from matching, and the "process N" form never matches.
        return h.startsWith(QLatin1String("ModemManager "));
    });
    if (modemManager)
        text += QStringLiteral(" ModemManager opens new serial ports to look for modems; to keep "
                               "it away while you work: sudo systemctl stop ModemManager");
    return text;
}

QString brailleAdvice() {
    return QStringLiteral(
        "The braille display service brltty is installed. It takes over some USB serial "
        "adapters (the CH340 among them) as soon as they are plugged in, which makes the port "
        "vanish. If no braille display is used on this computer, remove it: sudo apt remove "
        "brltty");
}

} // namespace platform
