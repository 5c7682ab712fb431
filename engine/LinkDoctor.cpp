/*
 * Turns what the link saw of a failed exchange into the operator's lines: first what was seen,
 * then what to check. `diagnose` picks one case in a fixed order (port lost, noise, late bytes,
 * wrong bytes, silence) and returns at the first that matches. Gateway addresses go through
 * `diagnoseGateway`, which keeps that order with network wording. The helpers word bytes, speeds
 * and delays, filling the face's `SettingWords` where they take a number. The system's facts are
 * read through `SystemRoots`, so tests can give fake trees.
 */
#include "engine/LinkDoctor.h"

#include "engine/TextNumber.h"
#include "platform/PortAdvice.h"
#include "platform/PortFacts.h"

#include <algorithm>

namespace engine {

namespace {

// A port that vanishes this soon after opening was likely taken by a service.
constexpr qint64 soonAfterOpenMs = 5000;

// Shows at most the first eight bytes as upper-case hex separated by spaces, and marks any beyond
// with " ...". A ten-byte reply shows eight bytes, then " ...".
QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.left(8).toHex(' ').toUpper()) +
           (bytes.size() > 8 ? QStringLiteral(" ...") : QString());
}

// A face's words, with the number filled in where they take one.
QString worded(const QString& words, int number) {
    // Words without "%1" are used as they stand, so a face may give fixed text; QString::arg would
    // warn on text with no placeholder.
    return words.contains(QLatin1String("%1")) ? words.arg(number) : words;
}

QString speedCheck(const LinkFailure& f, const SettingWords& words) {
    // Suggests the speed the port is not running at: 9600 suggests 115200, and any other speed
    // suggests 9600.
    const int other = f.baud == 9600 ? 115200 : 9600;
    return QStringLiteral("the speed (%1; the port runs at %2 bit/s)")
        .arg(worded(words.speed, other))
        .arg(f.baud);
}

// Twice the delay, within what the delay box takes.
int longerDelayMs(int ms) {
    // A 30 ms delay gives 60; 3 ms gives the floor of 10; a doubled delay past `maxReplyDelayMs`
    // is cut down to it.
    return std::clamp(2 * ms, 10, maxReplyDelayMs);
}

// What a reply after the wait means, then `advice` with the face's way to raise the delay.
QStringList lateLines(const LinkFailure& f, const SettingWords& words, const QString& advice) {
    // `advice` must hold one "%1". It receives the Fast or Fixed wording, filled with the doubled
    // delay: a 30 ms delay suggests 60.
    return {QStringLiteral("The reply came after the reply delay of %1 ms: %2 byte(s) arrived "
                           "once the wait was over.")
                .arg(f.replyDelayMs)
                .arg(f.lateBytes),
            advice.arg(
                worded(f.replyMode == ReplyMode::Fast ? words.raiseDelayInFast : words.raiseDelay,
                       longerDelayMs(f.replyDelayMs)))};
}

// Two or more bytes where one reply could come: no raising of the delay helps.
QString noiseLine(const LinkFailure& f) {
    // With no last bytes the parenthesis is left out entirely, rather than shown empty.
    const QString last = f.lastBytes.isEmpty()
                             ? QString()
                             : QStringLiteral(" (the last: %1)").arg(hexBytes(f.lastBytes));
    return QStringLiteral("Bytes came back that are no reply: noise on the line, or a speed "
                          "mismatch%1.")
        .arg(last);
}

// What to check on a gateway whose connection works while the controller stays silent
// or answers garbage: its side of the serial line.
QString gatewayCheck(const LinkFailure& f, const platform::PortAddress& gateway,
                     const SettingWords& words) {
    // Only an RFC 2217 gateway lets the link set the line speed from here; a plain socket gateway
    // must already run at the controller's speed.
    const QString speed =
        gateway.kind() == platform::PortAddress::Kind::Rfc2217
            ? QStringLiteral("the speed is set to %1 bit/s from here (%2)")
                  .arg(f.baud)
                  .arg(worded(words.speed, f.baud == 9600 ? 115200 : 9600))
            : QStringLiteral("its speed must match the controller's, as socket:// can't set it");
    return QStringLiteral("Check the gateway's serial settings (%1; 8 data bits, no parity, 1 "
                          "stop bit, no flow control), its cable to the controller, and that the "
                          "controller is powered.")
        .arg(speed);
}

QStringList diagnoseGateway(const LinkFailure& f, const platform::PortAddress& gateway,
                            const QString& attempts, const SettingWords& words) {
    const QString where = gateway.hostAndPort();
    // A lost connection is worded as network trouble and checked first; the byte counts mean
    // nothing once the connection is gone.
    if (f.status == ExchangeStatus::PortLost)
        return {QStringLiteral("The connection to the gateway %1 was lost: the gateway closed "
                               "it or went away, or the network is down.")
                    .arg(where),
                QStringLiteral("The next command connects again.")};
    QStringList lines;
    // The same precedence as `diagnose`: noise, then late bytes, then wrong bytes, then silence.
    if (f.noise) return {noiseLine(f), gatewayCheck(f, gateway, words)};
    if (f.lateBytes > 0)
        return lateLines(
            f, words, QStringLiteral("The network adds to each wait: raise the reply delay (%1)."));
    if (f.attemptsWithBytes > 0)
        lines << QStringLiteral("The connection to the gateway %1 is up; bytes came back on %2 "
                                "of the %3, but not the answer expected (the last: %4).")
                     .arg(where)
                     .arg(f.attemptsWithBytes)
                     .arg(attempts, hexBytes(f.lastBytes));
    else
        lines << QStringLiteral("The connection to the gateway %1 is up, but nothing came back "
                                "from the controller on any of the %2.")
                     .arg(where, attempts);
    lines << gatewayCheck(f, gateway, words);
    return lines;
}

// A USB adapter that holds replies back eats into the wait.
void addLatencyAdvice(const LinkFailure& f, const SystemRoots& roots, QStringList& lines) {
    // Nothing is added when no latency timer is found for the device, or when the advice comes
    // back empty.
    const auto timer = platform::usbLatencyTimerMs(f.port.device(), roots.sys);
    if (!timer) return;
    const QString advice =
        platform::latencyAdvice(platform::kernelTtyName(f.port.device()), *timer);
    if (!advice.isEmpty()) lines << advice;
}

} // namespace

QStringList diagnose(const LinkFailure& f, const SystemRoots& roots, const SettingWords& words) {
    // For example, 1 gives "1 attempt" and 3 gives "3 attempts".
    const QString attempts = QStringLiteral("%1 attempt%2")
                                 .arg(f.attempts)
                                 .arg(f.attempts == 1 ? QString() : QStringLiteral("s"));
    // Gateways are handled first, so that a lost connection is worded as network trouble rather
    // than as an unplugged adapter.
    if (f.port.isGateway()) return diagnoseGateway(f, f.port, attempts, words);
    QStringList lines;
    if (f.status == ExchangeStatus::PortLost) {
        lines << QStringLiteral("The port %1 went away: the adapter was unplugged, or the "
                                "device was closed under the program.")
                     .arg(f.port.name());
        lines << QStringLiteral("Plug it back in; the next command opens it again.");
        // Braille advice is given only when the port vanished within 5 s of opening and the
        // service is installed. A `msSinceOpen` of -1 (never opened) skips it.
        if (f.msSinceOpen >= 0 && f.msSinceOpen < soonAfterOpenMs &&
            platform::brailleServiceInstalled(roots.root))
            lines << platform::brailleAdvice();
        return lines;
    }
    // Noise is checked before late bytes: more bytes than one reply means no longer delay would
    // help.
    if (f.noise) {
        lines << noiseLine(f);
        lines << QStringLiteral("Check the cable, %1, and that no other device sends on the port.")
                     .arg(speedCheck(f, words));
        return lines;
    }
    // Latency advice follows, since an adapter that holds replies back can make them arrive after
    // the wait.
    if (f.lateBytes > 0) {
        lines << lateLines(f, words, QStringLiteral("Raise the reply delay (%1)."));
        addLatencyAdvice(f, roots, lines);
        return lines;
    }
    // Bytes that were not the expected answer point first to a speed mismatch; no latency advice
    // is added here.
    if (f.attemptsWithBytes > 0) {
        lines << QStringLiteral("Bytes came back on %1 of the %2, but not the answer expected "
                                "(the last: %3).")
                     .arg(f.attemptsWithBytes)
                     .arg(attempts, hexBytes(f.lastBytes));
        lines << QStringLiteral("Likely a speed mismatch: check %1; or another device answers "
                                "on the port.")
                     .arg(speedCheck(f, words));
        return lines;
    }
    // Silence is the last case, reached only when no bytes, late bytes or noise were seen.
    lines << QStringLiteral("Nothing at all came back on any of the %1 on %2.")
                 .arg(attempts, f.port.name());
    lines << QStringLiteral("Check the cable, the port, %1, and that the controller is powered.")
                 .arg(speedCheck(f, words));
    addLatencyAdvice(f, roots, lines);
    return lines;
}

} // namespace engine
