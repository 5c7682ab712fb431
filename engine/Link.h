#pragma once

#include "engine/Frame.h"
#include "engine/LinkDoctor.h"
#include "engine/LinkListener.h"
#include "engine/Outcome.h"
#include "platform/SerialPort.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <array>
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

// The link's one settings record, built by a face and handed over whole. The
// device and speed count from the next open; the reply delay and mode from the
// next wait. The defaults are the controller's own: 9600 bit/s, 30 ms, fixed.
struct LinkSettings {
    platform::PortAddress port; // as the operator gave it; none: no port chosen
    int baud = 9600;
    int replyDelayMs = 30;
    ReplyMode replyMode = ReplyMode::Fixed;
};

class Link;
class ReplyAccount;

// One operator's command on the link, held for the command's length. It owns
// what belongs to that command alone: the note added to its failures' details,
// and whether its port trouble has been told. A command that starts inside
// another's yield gets its own scope; the outer one's comes back when it ends.
class [[nodiscard]] CommandScope {
  public:
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

  private:
    friend class Link;
    class ReplyAccount;
    CommandScope(Link& link, std::function<QStringList()> note);

    Link& link;
    CommandScope* outer;
    std::function<QStringList()> note;

  public:
    // Replies of this command taken though they may belong to another frame.
    int doubtfulReplies() const { return doubtful; }

    // The command's doubt so far, to take back to once what was doubted since
    // has been read again without doubt.
    struct DoubtMark {
        int doubtful = 0;
        int noisy = 0;
        int waitedBefore = 0;
    };
    DoubtMark doubtMark() const { return {doubtful, noisy, waitedBefore}; }
    // Whether a reply doubted since the mark was doubted because bytes were
    // waiting before its frame: then the reply taken before it may be another
    // frame's.
    bool earlierReplyDoubtedSince(const DoubtMark& mark) const {
        return waitedBefore > mark.waitedBefore;
    }
    // The doubt added between the two marks no longer counts: the values it was
    // about have been read again, and the later reads taken instead. Never adds
    // doubt.
    void takeBackDoubt(const DoubtMark& since, const DoubtMark& until) {
        const auto less = [](int& count, int from, int to) {
            count -= std::clamp(to - from, 0, count);
        };
        less(doubtful, since.doubtful, until.doubtful);
        less(noisy, since.noisy, until.noisy);
        less(waitedBefore, since.waitedBefore, until.waitedBefore);
    }
    void takeBackDoubt(const DoubtMark& since) { takeBackDoubt(since, doubtMark()); }

    // The command's result as it ends with an exchange of that status.
    LinkOutcome outcome(ExchangeStatus status) const { return {status, doubtful, noisy}; }
    // The command's result as its one exchange ended.
    ReplyResult replied(const Exchange& exchange) const {
        ReplyResult result;
        static_cast<LinkOutcome&>(result) = outcome(exchange.status);
        result.reply = exchange.reply;
        return result;
    }

  private:
    // Once told that its port went away or can't be opened, the rest of the
    // command fails quietly: the reopen, and what it says, belong to the next one.
    std::optional<ExchangeStatus> portTroubleTold;
    int doubtful = 0;
    int noisy = 0;        // of the doubtful, those taken among bytes that are no reply
    int waitedBefore = 0; // of the doubtful, those whose frame found bytes waiting
};

// The PLC link: one serial port, and the
// request-and-reply exchange with resynchronisation and a three-attempt limit.
// A failed exchange is told to the listener once; the link shows nothing. Every
// call returns its outcome; nothing of one call is left for the next to read.
class Link {
  public:
    Link(platform::SerialPort& port, platform::Sleeper& sleeper);

    void setListener(LinkListener* listener) { this->listener = listener; }
    LinkListener* currentListener() const { return listener; }
    const LinkSettings& settings() const { return current; }
    // The fast reply mode also asks the port for its driver's low latency.
    void setSettings(const LinkSettings& settings) {
        current = settings;
        port.setLowLatency(settings.replyMode == ReplyMode::Fast);
    }
    // The flight recorder: a line per frame sent and per reply or missing reply,
    // with milliseconds since it was set. nullptr: none.
    void setTrace(platform::LineSink* sink);
    // Where the doctor reads the system's facts about a port; tests give a fake tree.
    void setSystemRoots(const SystemRoots& where) { roots = where; }
    // How the failure details name the settings to change, in the face's words.
    void setSettingWords(const SettingWords& words) { settingWords = words; }

    // Closes first when open, then opens the settings' device at their speed.
    platform::OpenResult open();
    // Closed by the owner when it unloads: later exchanges fail at once,
    // quietly, and send nothing, until a port is opened again.
    void closePort();
    bool isPortOpen() const;

    // An operator's command begins; it lasts as long as the returned scope.
    // `note` gives lines added to the details of the command's failures, e.g.
    // how far an upload got.
    CommandScope beginCommand(std::function<QStringList()> note = {});

    Exchange writeBlock(std::int16_t address, const std::array<std::uint8_t, 5>& data);
    Exchange readByte(std::int16_t address);
    Exchange readByteWithKey(std::int16_t address, std::uint8_t key);
    Exchange readConfigParam(std::int16_t number);
    Exchange writeConfigParam(std::int16_t number, std::uint8_t value);
    // START, STOP and EEPROM: the argument is asked at every attempt.
    Exchange controlCommand(std::uint8_t command, const std::function<std::uint8_t()>& argument);
    Exchange readErrorStatus();

    // The burst that upload and verify send before their first block, on a port
    // reopened first when it went away. NoPortOpen or Closed when there is no port
    // to send it on (the listener has been told why); a port lost while sending
    // it is left for the first frame to find and tell.
    Exchange resync();

  private:
    friend class CommandScope;
    Exchange exchange(const Frame& frame, FrameWrite how, bool wantAck);
    // The frame is asked again at every attempt.
    Exchange exchange(const std::function<Frame()>& frameNow, FrameWrite how, bool wantAck);
    // Why no frame may go out now; nullopt when the port is ready.
    std::optional<ExchangeStatus> cannotSend();
    bool ensurePort();
    // Each returns false when the port went away while sending.
    bool sendFrame(const Frame& frame, FrameWrite how);
    bool sendBurst();
    Exchange lost(Exchange result);
    Exchange interrupted(Exchange result, const QByteArray& data);
    void settle(ReplyAccount& account, Exchange& result);
    // What comes until the line has been quiet for the reply delay.
    QByteArray awaitQuiet();
    Exchange tellFailure(const Exchange& result, LinkFailure failure);
    void noteTrouble(ExchangeStatus status);
    void traceLine(const QString& text);
    void traceSent(const Frame& frame, bool portLost, const char* what = nullptr);

    platform::SerialPort& port;
    platform::Sleeper& sleeper;
    LinkListener* listener = nullptr;
    platform::LineSink* trace = nullptr;
    QElapsedTimer traceClock;
    QElapsedTimer openedClock; // since the port last opened
    SystemRoots roots;
    SettingWords settingWords;
    LinkSettings current;
    bool closedByOwner = false;
    CommandScope* command = nullptr; // the innermost command running; none between commands
};

} // namespace engine
