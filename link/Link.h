#pragma once

#include "link/Frame.h"
#include "platform/SerialPort.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform {
class Dialogs;
class Sleeper;
} // namespace platform

namespace plc {

// How an exchange hands its frame to the port. The bytes on the wire are the
// same; the difference shows only to a port that records its writes.
enum class FrameWrite { ByteByByte, OneWrite };

inline const QString noCommunicationText = QStringLiteral("No Comunication");

// The PLC link: one serial port, one shared frame buffer, and the
// request-and-reply exchange with resynchronisation and a three-attempt limit.
// A failed exchange sets commFailed and shows "No Comunication" once.
class Link {
  public:
    Link(platform::SerialPort& port, platform::Sleeper& sleeper, platform::Dialogs& dialogs);

    // The reply delay is read afresh at every wait from this text (the delay box).
    void setReplyDelaySource(std::function<QString()> source);
    int replyDelayMs() const;

    FrameBuffer frameBuffer{};
    std::int16_t retryCount = 0;
    bool commFailed = false;
    std::uint8_t replyByte = 0;

    // Close first when open, then open the device that portText names.
    platform::OpenResult openPort9600(const QString& portText);
    platform::OpenResult openPort115200(const QString& portText);
    // Closed by the main window when it unloads: later exchanges fail at once,
    // quietly, and send nothing, until a port is opened again.
    void closePort();
    bool isPortOpen() const;
    int baud() const { return currentBaud; }
    QString device() const { return currentDevice; }

    void sendByte(std::uint8_t b);
    void clearInput();
    void resync();
    bool awaitAck();
    bool readReplyByte();

    // build() fills frameBuffer; it runs at the top of every attempt because the
    // resync burst overwrites the buffer.
    void acknowledgedExchange(const std::function<void()>& build, FrameWrite how,
                              int frameLength = shortFrameLength);
    std::uint8_t dataExchange(const std::function<void()>& build, FrameWrite how);

    void writeBlock(std::int16_t address, const std::uint8_t* data);
    std::uint8_t readByte(std::int16_t address);
    std::uint8_t readByteWithKey(std::int16_t address, std::uint8_t key);
    std::uint8_t readConfigParam(std::int16_t number);
    void writeConfigParam(std::int16_t number, std::uint8_t value);

  private:
    platform::OpenResult openPort(const QString& portText, int baud);
    bool beginExchange();
    bool ensurePort();
    void sendFrame(int length, FrameWrite how);
    void failLost();
    bool takeReply(int& count, QByteArray& data);
    void failAttempt();
    void noteIfLost();

    platform::SerialPort& port;
    platform::Sleeper& sleeper;
    platform::Dialogs& dialogs;
    std::function<QString()> delaySource;
    QString currentDevice;
    int currentBaud = 9600;
    bool portLost = false;
    bool closedByOwner = false;
};

// Human text for a port that could not be opened, naming the device.
QString openFailureText(const platform::OpenResult& result);

} // namespace plc
