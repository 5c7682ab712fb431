/*
 * Runs request-and-reply exchanges with the controller over one port. Each exchange first checks
 * that the owner has not closed the link, reopening a vanished port if needed. It then builds its
 * frame into the shared buffer, sends it, waits the reply delay and reads the reply. A missing or
 * wrong reply sends a resync burst and tries again; the third burst sets commFailed and ends the
 * loop. A write failure or a port that disappears marks the port lost, which ends the exchange at
 * once with the message.
 */
#include "link/Link.h"

#include "link/TextNumber.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"
#include "platform/Sleeper.h"

namespace plc {

Link::Link(platform::SerialPort& port, platform::Sleeper& sleeper, platform::Dialogs& dialogs)
    : port(port), sleeper(sleeper), dialogs(dialogs) {}

void Link::setReplyDelaySource(std::function<QString()> source) {
    delaySource = std::move(source);
}

int Link::replyDelayMs() const {
    // With no source set there is no wait at all: the reply is taken at once.
    return delaySource ? parseReplyDelay(delaySource()) : 0;
}

QString openFailureText(const platform::OpenResult& result) {
    if (result.device.isEmpty())
        return QStringLiteral("No serial port is open: %1.").arg(result.reason);
    return QStringLiteral("The serial port %1 could not be opened: %2.")
        .arg(result.device, result.reason);
}

platform::OpenResult Link::openPort(const QString& portText, int baud) {
    currentDevice = platform::deviceForPortText(portText);
    currentBaud = baud;
    // Cleared before anything else, so even a failed open lifts the block that closePort set.
    closedByOwner = false;
    port.close();
    if (currentDevice.isEmpty()) {
        platform::OpenResult none;
        none.error = platform::OpenError::NoPortGiven;
        none.reason = QStringLiteral("no port number was given");
        return none;
    }
    auto result = port.open(currentDevice, baud);
    // Filled in so openFailureText can name the device even when the port left it empty.
    if (result.device.isEmpty()) result.device = currentDevice;
    return result;
}

platform::OpenResult Link::openPort9600(const QString& portText) {
    return openPort(portText, 9600);
}

platform::OpenResult Link::openPort115200(const QString& portText) {
    return openPort(portText, 115200);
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
    if (currentDevice.isEmpty()) {
        result.error = platform::OpenError::NoPortGiven;
        result.reason = QStringLiteral("no port was chosen at start-up");
    } else {
        result = port.open(currentDevice, currentBaud);
        if (result.ok()) return true;
        result.device = currentDevice;
    }
    // Shown on every failed reopen, so each exchange attempted without a port reports it again.
    dialogs.message(openFailureText(result));
    return false;
}

bool Link::beginExchange() {
    // Per-exchange state: every exchange starts with three fresh attempts and no lost port.
    commFailed = false;
    retryCount = 0;
    portLost = false;
    if (closedByOwner) {
        // The main window has unloaded: a loop still winding down sends nothing.
        commFailed = true;
        return false;
    }
    if (ensurePort()) return true;
    // Nothing is sent; the operator has been told why.
    commFailed = true;
    return false;
}

void Link::noteIfLost() {
    if (!port.isOpen()) portLost = true;
}

void Link::failLost() {
    commFailed = true;
    dialogs.message(noCommunicationText);
}

void Link::sendByte(std::uint8_t b) {
    // Once lost, later bytes are dropped quietly; the loss is reported where the exchange checks
    // portLost.
    if (portLost) return;
    if (!port.write(QByteArray(1, static_cast<char>(b)))) portLost = true;
}

void Link::clearInput() {
    port.clearInput();
    noteIfLost();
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

void Link::resync() {
    // Upload and verify call this directly, outside an exchange: reopen a lost port first.
    if (closedByOwner || (!portLost && !port.isOpen() && !ensurePort())) {
        commFailed = true;
        return;
    }
    // Overwrites frameBuffer with the resync frame; only its first five bytes go out.
    buildFrame(frameBuffer, 255, cmdResync, 255);
    for (int i = 0; i < 5; ++i)
        sendByte(frameBuffer[static_cast<size_t>(i)]);
    if (!portLost) sleeper.sleepMs(replyDelayMs());
    // Counted on every call, so three failed attempts in a row (count 1, 2, 3) give up at the
    // third.
    ++retryCount;
    if (retryCount > 2) commFailed = true;
}

// Sleeps the reply delay and takes what has arrived; false when the port went away.
bool Link::takeReply(int& count, QByteArray& data) {
    sleeper.sleepMs(replyDelayMs());
    count = port.bytesWaiting();
    data = port.readAll();
    noteIfLost();
    if (!portLost) return true;
    // Reported here, so callers just return false without a second message.
    failLost();
    return false;
}

// A failed attempt: the burst, and the one message when the link gives up.
void Link::failAttempt() {
    resync();
    // Earlier failed attempts stay silent; the message comes only when the port is lost or the
    // third burst gives up.
    if (portLost)
        failLost();
    else if (commFailed)
        dialogs.message(noCommunicationText);
}

bool Link::awaitAck() {
    int count = 0;
    QByteArray data;
    if (!takeReply(count, data)) return false;
    // Only the first byte must be the ack; any further bytes in the reply are ignored.
    if (count >= 1 && !data.isEmpty() && static_cast<std::uint8_t>(data.at(0)) == ackByte)
        return true;
    failAttempt();
    return false;
}

bool Link::readReplyByte() {
    int count = 0;
    QByteArray data;
    if (!takeReply(count, data)) return false;
    if (!data.isEmpty() && count >= 1) {
        replyByte = static_cast<std::uint8_t>(data.at(0));
        return true;
    }
    failAttempt();
    return false;
}

void Link::acknowledgedExchange(const std::function<void()>& build, FrameWrite how,
                                int frameLength) {
    if (!beginExchange()) return;
    // Ends when the third failed attempt or a lost port sets commFailed.
    while (!commFailed) {
        build();
        sendFrame(frameLength, how);
        // Also notes whether the port vanished, which is checked next before waiting for the
        // reply.
        clearInput();
        if (portLost) {
            failLost();
            return;
        }
        if (awaitAck()) return;
    }
}

std::uint8_t Link::dataExchange(const std::function<void()>& build, FrameWrite how) {
    // 0 is returned both on failure and as a real value; callers tell them apart by commFailed.
    if (!beginExchange()) return 0;
    while (!commFailed) {
        build();
        sendFrame(shortFrameLength, how);
        clearInput();
        if (portLost) {
            failLost();
            return 0;
        }
        if (readReplyByte()) return replyByte;
    }
    return 0;
}

void Link::writeBlock(std::int16_t address, const std::uint8_t* data) {
    // The long frame carries the address, command and data block, and goes out byte by byte.
    acknowledgedExchange([&] { buildLongFrame(frameBuffer, address, cmdWriteBlock, data); },
                         FrameWrite::ByteByByte, longFrameLength);
}

std::uint8_t Link::readByte(std::int16_t address) {
    return dataExchange([&] { buildFrame(frameBuffer, address, cmdReadByte, 0); },
                        FrameWrite::OneWrite);
}

std::uint8_t Link::readByteWithKey(std::int16_t address, std::uint8_t key) {
    return dataExchange([&] { buildFrame(frameBuffer, address, cmdReadByteWithKey, key); },
                        FrameWrite::ByteByByte);
}

std::uint8_t Link::readConfigParam(std::int16_t number) {
    return dataExchange([&] { buildFrame(frameBuffer, number, cmdReadParam, 0); },
                        FrameWrite::OneWrite);
}

void Link::writeConfigParam(std::int16_t number, std::uint8_t value) {
    acknowledgedExchange([&] { buildFrame(frameBuffer, number, cmdWriteParam, value); },
                         FrameWrite::OneWrite);
}

} // namespace plc
