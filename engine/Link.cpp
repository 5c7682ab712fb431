#include "engine/Link.h"

#include <algorithm>

#include "engine/LinkDoctor.h"

#include "platform/Sleeper.h"
#include "platform/TraceFile.h"

namespace engine {

CommandScope::CommandScope(Link& link, std::function<QStringList()> note)
    : link(link), outer(link.command), note(std::move(note)) {
    link.command = this;
}

CommandScope::~CommandScope() {
    link.command = outer;
}

Link::Link(platform::SerialPort& port, platform::Sleeper& sleeper) : port(port), sleeper(sleeper) {}

CommandScope Link::beginCommand(std::function<QStringList()> note) {
    return CommandScope(*this, std::move(note));
}

void Link::setTrace(platform::LineSink* sink) {
    trace = sink;
    traceClock.start();
}

void Link::traceLine(const QString& text) {
    if (!trace) return;
    trace->writeLine(QStringLiteral("%1 %2").arg(traceClock.elapsed(), 8).arg(text));
}

void Link::traceSent(const Frame& frame, bool portLost, const char* what) {
    if (!trace) return;
    QString text =
        QStringLiteral("sent  ") + QString::fromLatin1(frame.wire().toHex(' ').toUpper());
    if (portLost) text += QStringLiteral("  (port lost while sending)");
    if (what) text += QStringLiteral("  ") + QLatin1String(what);
    traceLine(text);
}

namespace {
QString replyText(const QByteArray& data) {
    return data.isEmpty() ? QStringLiteral("none") : QString::fromLatin1(data.toHex(' ').toUpper());
}
} // namespace

QString openFailureText(const platform::OpenResult& result) {
    if (result.error == platform::OpenError::NoPortGiven)
        return QStringLiteral("No port number was given. Type a port number (1 for the first "
                              "serial port) or a device such as /dev/ttyUSB0.");
    return QStringLiteral("The serial port %1 could not be opened: %2.")
        .arg(result.port.name(), result.reason);
}

platform::OpenResult Link::open() {
    closedByOwner = false;
    port.close();
    if (current.port.isNone()) {
        platform::OpenResult none;
        none.error = platform::OpenError::NoPortGiven;
        return none;
    }
    auto result = port.open(current.port, current.baud);
    result.port = current.port;
    if (result.ok()) openedClock.start();
    return result;
}

void Link::closePort() {
    port.close();
    closedByOwner = true;
}

bool Link::isPortOpen() const {
    return port.isOpen();
}

// A port that vanished (adapter unplugged) or was never opened is opened again
// at the speed last set, so the operator never has to restart.
bool Link::ensurePort() {
    if (port.isOpen()) return true;
    platform::OpenResult result;
    if (current.port.isNone()) {
        result.error = platform::OpenError::NoPortGiven;
    } else {
        result = port.open(current.port, current.baud);
        if (result.ok()) {
            openedClock.start();
            return true;
        }
        result.port = current.port;
    }
    // A reopen the operator cut short says nothing of the port.
    if (listener && !sleeper.interrupted()) listener->portUnavailable(result);
    return false;
}

void Link::noteTrouble(ExchangeStatus status) {
    if (command) command->portTroubleTold = status;
}

std::optional<ExchangeStatus> Link::cannotSend() {
    // The owner has unloaded: a loop still winding down sends nothing.
    if (closedByOwner) return ExchangeStatus::Closed;
    if (sleeper.interrupted()) return ExchangeStatus::Interrupted;
    // Told once in this command already; the next command tries the port again.
    if (command && command->portTroubleTold) return *command->portTroubleTold;
    if (ensurePort()) return std::nullopt;
    // An open cut short by Ctrl-C is no port problem.
    if (sleeper.interrupted()) return ExchangeStatus::Interrupted;
    // Nothing is sent; the listener has been told why.
    noteTrouble(ExchangeStatus::NoPortOpen);
    return ExchangeStatus::NoPortOpen;
}

bool Link::sendFrame(const Frame& frame, FrameWrite how) {
    if (how == FrameWrite::OneWrite) return port.write(frame.wire());
    for (int i = 0; i < frame.length; ++i)
        if (!port.write(QByteArray(1, static_cast<char>(frame.bytes[static_cast<size_t>(i)]))))
            return false;
    return true;
}

bool Link::sendBurst() {
    Frame burst = shortFrame(255, cmdResync, 255);
    burst.length = 5; // the resync frame's first five bytes
    const bool sent = sendFrame(burst, FrameWrite::ByteByByte);
    traceSent(burst, !sent, "burst");
    if (sent) sleeper.sleepMs(current.replyDelayMs);
    return sent;
}

Exchange Link::resync() {
    Exchange result;
    if (const auto why = cannotSend()) {
        result.status = *why;
        return result;
    }
    // A port lost while sending is left for the first frame to find and tell.
    sendBurst();
    return result;
}

Exchange Link::lost(Exchange result) {
    result.status = ExchangeStatus::PortLost;
    result.reply = 0;
    traceLine(QStringLiteral("port lost  failed"));
    noteTrouble(ExchangeStatus::PortLost);
    return tellFailure(result, {});
}

Exchange Link::tellFailure(const Exchange& result, LinkFailure failure) {
    failure.status = result.status;
    failure.attempts = result.attempts;
    failure.port = current.port;
    failure.baud = current.baud;
    failure.replyDelayMs = current.replyDelayMs;
    failure.replyMode = current.replyMode;
    failure.msSinceOpen = openedClock.isValid() ? openedClock.elapsed() : -1;
    failure.details = diagnose(failure, roots, settingWords);
    // Only this command's own note: a command nested in another's yield fails
    // with its own words.
    if (command && command->note) failure.details += command->note();
    if (listener) listener->exchangeFailed(failure);
    return result;
}

// Each attempt: the frame, a clear of the input (after the frame in the fixed
// mode, before it in the fast one), the wait, then what waits is judged. The
// fixed mode takes the first byte; the fast one takes a single byte that came no
// sooner than the frame's time on the line, since the reply byte carries no mark
// of the frame it answers. A failed attempt sends the burst; after the third the
// listener is told once.
//
// A look that finds two or more bytes saw noise: a frame is answered by one
// byte, and a reply late enough to meet a later look comes alone. A lone stray
// byte can't be told from a late reply, and is counted as one.
Exchange Link::exchange(const std::function<Frame()>& frameNow, FrameWrite how, bool wantAck) {
    Exchange result;
    if (const auto why = cannotSend()) {
        result.status = *why;
        return result;
    }
    const bool fast = current.replyMode == ReplyMode::Fast;
    LinkFailure failure;
    // Bytes waiting before the first frame came after an earlier exchange's wait:
    // the replies taken then may have been another frame's.
    const int waitingBefore = port.bytesWaiting();
    if (waitingBefore > 0) result.doubtful = true;
    if (waitingBefore > 1) result.noise = true;
    if (!port.isOpen()) return lost(result);
    qint64 noiseBefore = port.noiseDropped();
    for (int bursts = 0;;) {
        const Frame frame = frameNow();
        const qint64 frameTimeUs = qint64{frame.length} * 10 * 1000000 / std::max(current.baud, 1);
        if (fast) {
            port.clearInput();
            if (!port.isOpen()) return lost(result);
        }
        const qint64 sentAtUs = sleeper.nowUs();
        const bool sent = sendFrame(frame, how);
        ++result.attempts;
        traceSent(frame, !sent);
        if (!sent) return lost(result);
        if (!fast) {
            port.clearInput();
            if (!port.isOpen()) return lost(result);
        }
        if (fast)
            port.waitForInput(current.replyDelayMs);
        else
            sleeper.sleepMs(current.replyDelayMs);
        const int count = port.bytesWaiting();
        const QByteArray data = port.readAll();
        const qint64 tookUs = sleeper.nowUs() - sentAtUs;
        if (!port.isOpen()) return lost(result);
        if (const qint64 noise = port.noiseDropped() - noiseBefore; noise > 0) {
            traceLine(QStringLiteral("noise %1 byte(s) dropped unread").arg(noise));
            noiseBefore += noise;
        }
        const bool answered = count >= 1 && !data.isEmpty();
        const bool early = fast && answered && tookUs < frameTimeUs;
        const bool noisy = fast && data.size() > 1;
        if (data.size() > 1) failure.noise = true;
        const bool acknowledged =
            !wantAck || (answered && static_cast<std::uint8_t>(data.at(0)) == ackByte);
        if (answered && !early && !noisy && acknowledged) {
            // Fixed: only the first byte is used; the others are no reply of this frame.
            if (data.size() > 1) result.doubtful = result.noise = true;
            traceLine(
                QStringLiteral("reply ") + replyText(data) +
                (result.doubtful ? QStringLiteral("  good, doubtful") : QStringLiteral("  good")));
            result.status = ExchangeStatus::Ok;
            result.reply = static_cast<std::uint8_t>(data.at(0));
            if (result.doubtful && command) {
                ++command->doubtful;
                if (result.noise) ++command->noisy;
            }
            return result;
        }
        if (sleeper.interrupted()) return interrupted(result, data);
        result.status = answered ? ExchangeStatus::WrongReply : ExchangeStatus::NoReply;
        QString why;
        if (answered) {
            ++failure.attemptsWithBytes;
            failure.lastBytes = data;
            if (early) {
                ++failure.earlyReplies;
                why = QStringLiteral("  too soon");
            } else if (noisy) {
                ++failure.noisyReplies;
                why = QStringLiteral("  noise");
            }
        }
        // The third failed attempt is the last.
        traceLine(QStringLiteral("reply ") + replyText(data) + why +
                  (bursts >= 2 ? QStringLiteral("  failed") : QStringLiteral("  retried")));
        const bool burstSent = sendBurst();
        ++bursts;
        if (!burstSent) return lost(result);
        // The burst is never answered: what waits now came after the wait ended.
        const int late = port.bytesWaiting();
        if (late > 0) {
            failure.lateBytes += late;
            if (late > 1) failure.noise = true;
            traceLine(QStringLiteral("late  %1 byte(s) after the wait").arg(late));
            // Fixed: such a reply may yet be taken as a later frame's answer.
            if (!fast) result.doubtful = true;
            if (!fast && late > 1) result.noise = true;
        }
        if (bursts > 2) return tellFailure(result, failure);
        if (sleeper.interrupted()) return interrupted(result, {});
    }
}

Exchange Link::interrupted(Exchange result, const QByteArray& data) {
    result.status = ExchangeStatus::Interrupted;
    result.reply = 0;
    traceLine(QStringLiteral("reply ") + replyText(data) + QStringLiteral("  interrupted"));
    return result;
}

Exchange Link::exchange(const Frame& frame, FrameWrite how, bool wantAck) {
    return exchange([&frame] { return frame; }, how, wantAck);
}

Exchange Link::writeBlock(std::int16_t address, const std::array<std::uint8_t, 5>& data) {
    return exchange(longFrame(address, cmdWriteBlock, data), FrameWrite::ByteByByte, true);
}

Exchange Link::readByte(std::int16_t address) {
    return exchange(shortFrame(address, cmdReadByte, 0), FrameWrite::OneWrite, false);
}

Exchange Link::readByteWithKey(std::int16_t address, std::uint8_t key) {
    return exchange(shortFrame(address, cmdReadByteWithKey, key), FrameWrite::ByteByByte, false);
}

Exchange Link::readConfigParam(std::int16_t number) {
    return exchange(shortFrame(number, cmdReadParam, 0), FrameWrite::OneWrite, false);
}

Exchange Link::writeConfigParam(std::int16_t number, std::uint8_t value) {
    return exchange(shortFrame(number, cmdWriteParam, value), FrameWrite::OneWrite, true);
}

Exchange Link::controlCommand(std::uint8_t command, const std::function<std::uint8_t()>& argument) {
    return exchange([&] { return shortFrame(0, command, argument()); }, FrameWrite::ByteByByte,
                    true);
}

Exchange Link::readErrorStatus() {
    return exchange(shortFrame(0, cmdErrorStatus, 0), FrameWrite::ByteByByte, false);
}

} // namespace engine
