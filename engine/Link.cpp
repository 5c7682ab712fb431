#include "engine/Link.h"

#include "engine/LinkDoctor.h"

#include "platform/Places.h"
#include "platform/Sleeper.h"
#include "platform/TraceFile.h"

namespace engine {

Link::Link(platform::SerialPort& port, platform::Sleeper& sleeper) : port(port), sleeper(sleeper) {}

void Link::setTrace(platform::LineSink* sink) {
    trace = sink;
    traceClock.start();
}

void Link::traceLine(const QString& text) {
    if (!trace) return;
    trace->writeLine(QStringLiteral("%1 %2").arg(traceClock.elapsed(), 8).arg(text));
}

void Link::traceSent(int length, const char* what) {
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
    if (result.device.isEmpty())
        return QStringLiteral("No serial port is open: %1.").arg(result.reason);
    return QStringLiteral("The serial port %1 could not be opened: %2.")
        .arg(result.device, result.reason);
}

platform::OpenResult Link::open(const QString& portText, int baud) {
    current.device = platform::deviceForPortText(portText);
    current.baud = baud;
    closedByOwner = false;
    port.close();
    if (current.device.isEmpty()) {
        platform::OpenResult none;
        none.error = platform::OpenError::NoPortGiven;
        none.reason = QStringLiteral("no port number was given");
        return none;
    }
    auto result = port.open(current.device, baud);
    if (result.device.isEmpty()) result.device = current.device;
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
    if (current.device.isEmpty()) {
        result.error = platform::OpenError::NoPortGiven;
        result.reason = QStringLiteral("no port was chosen at start-up");
    } else {
        result = port.open(current.device, current.baud);
        if (result.ok()) {
            openedClock.start();
            return true;
        }
        result.device = current.device;
    }
    if (listener) listener->portUnavailable(result);
    return false;
}

bool Link::beginExchange(Exchange& result) {
    failed = false;
    retries = 0;
    portLost = false;
    if (closedByOwner) {
        // The owner has unloaded: a loop still winding down sends nothing.
        failed = true;
        result.status = ExchangeStatus::Closed;
        return false;
    }
    if (portTroubleTold) {
        // Told once in this command already; the next command tries the port again.
        failed = true;
        result.status = *portTroubleTold;
        return false;
    }
    if (ensurePort()) return true;
    // Nothing is sent; the listener has been told why.
    failed = true;
    result.status = ExchangeStatus::NoPortOpen;
    portTroubleTold = result.status;
    return false;
}

void Link::noteIfLost() {
    if (!port.isOpen()) portLost = true;
}

void Link::sendByte(std::uint8_t b) {
    if (portLost) return;
    if (!port.write(QByteArray(1, static_cast<char>(b)))) portLost = true;
}

void Link::sendFrame(int length, FrameWrite how) {
    if (how == FrameWrite::ByteByByte) {
        for (int i = 0; i < length; ++i)
            sendByte(frameBuffer[static_cast<size_t>(i)]);
        return;
    }
    if (portLost) return;
    const QByteArray bytes(reinterpret_cast<const char*>(frameBuffer.data()), length);
    if (!port.write(bytes)) portLost = true;
}

void Link::sendBurst() {
    buildFrame(frameBuffer, 255, cmdResync, 255);
    for (int i = 0; i < 5; ++i)
        sendByte(frameBuffer[static_cast<size_t>(i)]);
    traceSent(5, "burst");
    if (!portLost) sleeper.sleepMs(current.replyDelayMs);
    ++retries;
    if (retries > 2) failed = true;
}

bool Link::resync() {
    failed = false;
    retries = 0;
    // Upload and verify call this outside an exchange: reopen a lost port first.
    if (closedByOwner || portTroubleTold) {
        failed = true;
        return false;
    }
    if (!portLost && !port.isOpen() && !ensurePort()) {
        failed = true;
        portTroubleTold = ExchangeStatus::NoPortOpen;
        return false;
    }
    sendBurst();
    return true;
}

Exchange Link::lost(Exchange result) {
    failed = true;
    result.status = ExchangeStatus::PortLost;
    result.reply = 0;
    traceLine(QStringLiteral("port lost  failed"));
    portTroubleTold = ExchangeStatus::PortLost;
    return tellFailure(result, {});
}

Exchange Link::tellFailure(const Exchange& result, LinkFailure failure) {
    failure.status = result.status;
    failure.attempts = result.attempts;
    failure.device = current.device;
    failure.baud = current.baud;
    failure.replyDelayMs = current.replyDelayMs;
    failure.replyMode = current.replyMode;
    failure.msSinceOpen = openedClock.isValid() ? openedClock.elapsed() : -1;
    failure.details = diagnose(failure, roots);
    if (failureNote) failure.details += failureNote();
    if (listener) listener->exchangeFailed(failure);
    return result;
}

void Link::clearInput() {
    port.clearInput();
    noteIfLost();
}

// Each attempt: the frame, a clear of the input (after the frame in the fixed
// mode, before it in the fast one), the wait, then the first byte waiting is
// judged. A failed attempt sends the burst; after the third the listener is told
// once.
Exchange Link::exchange(const std::function<void()>& build, FrameWrite how, int frameLength,
                        bool wantAck) {
    Exchange result;
    if (!beginExchange(result)) return result;
    const bool fast = current.replyMode == ReplyMode::Fast;
    LinkFailure failure;
    for (;;) {
        build();
        if (fast) {
            clearInput();
            if (portLost) return lost(result);
        }
        sendFrame(frameLength, how);
        ++result.attempts;
        traceSent(frameLength);
        if (!fast) clearInput();
        if (portLost) return lost(result);
        if (fast)
            port.waitForInput(current.replyDelayMs);
        else
            sleeper.sleepMs(current.replyDelayMs);
        const int count = port.bytesWaiting();
        const QByteArray data = port.readAll();
        noteIfLost();
        if (portLost) return lost(result);
        const bool answered = count >= 1 && !data.isEmpty();
        if (answered && (!wantAck || static_cast<std::uint8_t>(data.at(0)) == ackByte)) {
            traceLine(QStringLiteral("reply ") + replyText(data) + QStringLiteral("  good"));
            result.status = ExchangeStatus::Ok;
            result.reply = static_cast<std::uint8_t>(data.at(0));
            if (!wantAck) lastReply = result.reply;
            return result;
        }
        result.status = answered ? ExchangeStatus::WrongReply : ExchangeStatus::NoReply;
        if (answered) {
            ++failure.attemptsWithBytes;
            failure.lastBytes = data;
        }
        // The third failed attempt is the last.
        traceLine(QStringLiteral("reply ") + replyText(data) +
                  (retries >= 2 ? QStringLiteral("  failed") : QStringLiteral("  retried")));
        sendBurst();
        if (portLost) return lost(result);
        // The burst is never answered: what waits now came after the wait ended.
        const int late = port.bytesWaiting();
        if (late > 0) {
            failure.lateBytes += late;
            traceLine(QStringLiteral("late  %1 byte(s) after the wait").arg(late));
        }
        if (failed) return tellFailure(result, failure);
    }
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
