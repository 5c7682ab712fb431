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

void Link::traceSent(int length, bool portLost, const char* what) {
    if (!trace) return;
    const QByteArray bytes(reinterpret_cast<const char*>(frameBuffer.data()), length);
    QString text = QStringLiteral("sent  ") + QString::fromLatin1(bytes.toHex(' ').toUpper());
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

QString doubtfulRepliesText(int count) {
    return QStringLiteral("%1 %2 after the reply delay: values may belong to the previous "
                          "address.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("reply came") : QStringLiteral("replies came"));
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

bool Link::beginExchange(Exchange& result) {
    if (closedByOwner) {
        // The owner has unloaded: a loop still winding down sends nothing.
        result.status = ExchangeStatus::Closed;
        return false;
    }
    if (sleeper.interrupted()) {
        result.status = ExchangeStatus::Interrupted;
        return false;
    }
    if (command && command->portTroubleTold) {
        // Told once in this command already; the next command tries the port again.
        result.status = *command->portTroubleTold;
        return false;
    }
    if (ensurePort()) return true;
    if (sleeper.interrupted()) {
        result.status = ExchangeStatus::Interrupted;
        return false;
    }
    // Nothing is sent; the listener has been told why.
    result.status = ExchangeStatus::NoPortOpen;
    noteTrouble(result.status);
    return false;
}

void Link::sendByte(std::uint8_t b, bool& portLost) {
    if (portLost) return;
    if (!port.write(QByteArray(1, static_cast<char>(b)))) portLost = true;
}

void Link::sendFrame(int length, FrameWrite how, bool& portLost) {
    if (how == FrameWrite::ByteByByte) {
        for (int i = 0; i < length; ++i)
            sendByte(frameBuffer[static_cast<size_t>(i)], portLost);
        return;
    }
    if (portLost) return;
    const QByteArray bytes(reinterpret_cast<const char*>(frameBuffer.data()), length);
    if (!port.write(bytes)) portLost = true;
}

void Link::sendBurst(bool& portLost) {
    buildFrame(frameBuffer, 255, cmdResync, 255);
    for (int i = 0; i < 5; ++i)
        sendByte(frameBuffer[static_cast<size_t>(i)], portLost);
    traceSent(5, portLost, "burst");
    if (!portLost) sleeper.sleepMs(current.replyDelayMs);
}

Exchange Link::resync() {
    Exchange result;
    if (!beginExchange(result)) return result;
    bool portLost = false;
    sendBurst(portLost);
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
Exchange Link::exchange(const std::function<void()>& build, FrameWrite how, int frameLength,
                        bool wantAck) {
    Exchange result;
    if (!beginExchange(result)) return result;
    const bool fast = current.replyMode == ReplyMode::Fast;
    const qint64 frameTimeUs = qint64{frameLength} * 10 * 1000000 / std::max(current.baud, 1);
    LinkFailure failure;
    bool portLost = false;
    auto clearInput = [&] {
        port.clearInput();
        if (!port.isOpen()) portLost = true;
    };
    // Bytes waiting before the first frame came after an earlier exchange's wait:
    // the replies taken then may have been another frame's.
    if (port.bytesWaiting() > 0) result.doubtful = true;
    if (!port.isOpen()) return lost(result);
    qint64 noiseBefore = port.noiseDropped();
    for (int bursts = 0;;) {
        build();
        if (fast) {
            clearInput();
            if (portLost) return lost(result);
        }
        const qint64 sentAtUs = sleeper.nowUs();
        sendFrame(frameLength, how, portLost);
        ++result.attempts;
        traceSent(frameLength, portLost);
        if (!fast) clearInput();
        if (portLost) return lost(result);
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
        const bool acknowledged =
            !wantAck || (answered && static_cast<std::uint8_t>(data.at(0)) == ackByte);
        if (answered && !early && !noisy && acknowledged) {
            // Fixed: only the first byte is used; more may be an earlier frame's.
            if (data.size() > 1) result.doubtful = true;
            traceLine(
                QStringLiteral("reply ") + replyText(data) +
                (result.doubtful ? QStringLiteral("  good, doubtful") : QStringLiteral("  good")));
            result.status = ExchangeStatus::Ok;
            result.reply = static_cast<std::uint8_t>(data.at(0));
            if (result.doubtful && command) ++command->doubtful;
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
        sendBurst(portLost);
        ++bursts;
        if (portLost) return lost(result);
        // The burst is never answered: what waits now came after the wait ended.
        const int late = port.bytesWaiting();
        if (late > 0) {
            failure.lateBytes += late;
            traceLine(QStringLiteral("late  %1 byte(s) after the wait").arg(late));
            // Fixed: such a reply may yet be taken as a later frame's answer.
            if (!fast) result.doubtful = true;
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

Exchange Link::writeBlock(std::int16_t address, const std::uint8_t* data) {
    return exchange([&] { buildLongFrame(frameBuffer, address, cmdWriteBlock, data); },
                    FrameWrite::ByteByByte, longFrameLength, true);
}

Exchange Link::readByte(std::int16_t address) {
    return exchange([&] { buildFrame(frameBuffer, address, cmdReadByte, 0); }, FrameWrite::OneWrite,
                    shortFrameLength, false);
}

Exchange Link::readByteWithKey(std::int16_t address, std::uint8_t key) {
    return exchange([&] { buildFrame(frameBuffer, address, cmdReadByteWithKey, key); },
                    FrameWrite::ByteByByte, shortFrameLength, false);
}

Exchange Link::readConfigParam(std::int16_t number) {
    return exchange([&] { buildFrame(frameBuffer, number, cmdReadParam, 0); }, FrameWrite::OneWrite,
                    shortFrameLength, false);
}

Exchange Link::writeConfigParam(std::int16_t number, std::uint8_t value) {
    return exchange([&] { buildFrame(frameBuffer, number, cmdWriteParam, value); },
                    FrameWrite::OneWrite, shortFrameLength, true);
}

Exchange Link::controlCommand(std::uint8_t command, const std::function<std::uint8_t()>& argument) {
    return exchange([&] { buildFrame(frameBuffer, 0, command, argument()); },
                    FrameWrite::ByteByByte, shortFrameLength, true);
}

Exchange Link::readErrorStatus() {
    return exchange([&] { buildFrame(frameBuffer, 0, cmdErrorStatus, 0); }, FrameWrite::ByteByByte,
                    shortFrameLength, false);
}

} // namespace engine
