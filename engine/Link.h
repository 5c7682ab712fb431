#pragma once

#include "engine/Frame.h"
#include "engine/LinkDoctor.h"
#include "engine/LinkListener.h"
#include "platform/SerialPort.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class LineSink;
class Sleeper;
} // namespace platform

namespace engine {

// How an exchange hands its frame to the port. The bytes on the wire are the
// same; the difference shows only to a port that records its writes.
enum class FrameWrite { ByteByByte, OneWrite };

// What the owner sets: the device and speed by opening, the reply delay and mode
// as the operator changes them (they count from the next wait on).
struct LinkSettings {
    QString device; // empty: no port was chosen
    int baud = 9600;
    int replyDelayMs = 0;
    ReplyMode replyMode = ReplyMode::Fixed;
};

// The PLC link: one serial port, one shared frame buffer, and the
// request-and-reply exchange with resynchronisation and a three-attempt limit.
// A failed exchange is told to the listener once; the link shows nothing.
class Link {
  public:
    Link(platform::SerialPort& port, platform::Sleeper& sleeper);

    void setListener(LinkListener* listener) { this->listener = listener; }
    const LinkSettings& settings() const { return current; }
    void setReplyDelayMs(int ms) { current.replyDelayMs = ms; }
    void setReplyMode(ReplyMode mode) { current.replyMode = mode; }
    // The flight recorder: a line per frame sent and per reply or missing reply,
    // with milliseconds since it was set. nullptr: none.
    void setTrace(platform::LineSink* sink);
    // Where the doctor reads the system's facts about a port; tests give a fake tree.
    void setSystemRoots(const SystemRoots& where) { roots = where; }

    // Close first when open, then open the device that portText names.
    platform::OpenResult open(const QString& portText, int baud);
    // Closed by the owner when it unloads: later exchanges fail at once,
    // quietly, and send nothing, until a port is opened again.
    void closePort();
    bool isPortOpen() const;

    Exchange writeBlock(std::int16_t address, const std::uint8_t* data);
    Exchange readByte(std::int16_t address);
    Exchange readByteWithKey(std::int16_t address, std::uint8_t key);
    Exchange readConfigParam(std::int16_t number);
    Exchange writeConfigParam(std::int16_t number, std::uint8_t value);
    // START, STOP and EEPROM: the argument is asked at every attempt.
    Exchange controlCommand(std::uint8_t command, const std::function<std::uint8_t()>& argument);
    Exchange readErrorStatus();

    // An operator's command begins. Once a command has been told that its port went
    // away or can't be opened, the rest of it fails quietly instead of trying the
    // port again: the reopen, and what it says, belong to the next command.
    void beginCommand() { portTroubleTold = {}; }

    // Lines added to the details of any failure while the note is set, e.g. how far
    // an upload got. Empty: none.
    void setFailureNote(std::function<QStringList()> note) { failureNote = std::move(note); }

    // The burst that upload and verify send before their first block: false when
    // there is no port to send it on (the listener has been told why).
    bool resync();

    // The last exchange's outcome, as the loops test it.
    bool commFailed() const { return failed; }
    int retryCount() const { return retries; }
    std::uint8_t replyByte() const { return lastReply; }

  private:
    Exchange exchange(const std::function<void()>& build, FrameWrite how, int frameLength,
                      bool wantAck);
    bool beginExchange(Exchange& result);
    bool ensurePort();
    void sendByte(std::uint8_t b);
    void sendFrame(int length, FrameWrite how);
    void sendBurst();
    Exchange lost(Exchange result);
    Exchange tellFailure(const Exchange& result, LinkFailure failure);
    void clearInput();
    void noteIfLost();
    void traceLine(const QString& text);
    void traceSent(int length, const char* what = nullptr);

    platform::SerialPort& port;
    platform::Sleeper& sleeper;
    LinkListener* listener = nullptr;
    platform::LineSink* trace = nullptr;
    QElapsedTimer traceClock;
    QElapsedTimer openedClock; // since the port last opened
    SystemRoots roots;
    LinkSettings current;
    FrameBuffer frameBuffer{};
    int retries = 0;
    bool failed = false;
    std::uint8_t lastReply = 0;
    bool portLost = false;
    bool closedByOwner = false;
    std::optional<ExchangeStatus> portTroubleTold;
    std::function<QStringList()> failureNote;
};

} // namespace engine
