#pragma once

#include "platform/SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace engine {

// Spelled as operators know it from the controller's tools; kept as it is.
inline const QString noCommunicationText = QStringLiteral("No Comunication");

// How one exchange ended.
enum class ExchangeStatus {
    Ok,
    NoReply,    // nothing came back on the last attempt
    WrongReply, // bytes came back, but not the acknowledge
    PortLost,   // the device went away mid-exchange
    NoPortOpen, // no port was chosen, or it could not be opened again: nothing was sent
    Closed,     // the owner closed the link: nothing was sent, nobody is told
    // The operator interrupted (Ctrl-C): no frame was cut short, none was retried;
    // nobody is told, the face says how far the command got.
    Interrupted,
};

struct Exchange {
    ExchangeStatus status = ExchangeStatus::Ok;
    int attempts = 0;       // frames sent
    std::uint8_t reply = 0; // the first reply byte; 0 when the exchange failed
    // The reply was taken, but it may belong to another frame: bytes were waiting
    // before the frame went out, or more than one came where one was expected.
    bool doubtful = false;
    // Of a doubtful reply: a look found more bytes than one reply, so some are
    // no reply at all (noise, or a speed mismatch) rather than a late one.
    bool noise = false;
    bool ok() const { return status == ExchangeStatus::Ok; }
};

// How an attempt waits for its reply. Fixed: the input is cleared after the
// frame, then the whole reply delay is slept. Fast: the input is cleared before
// the frame, then the wait ends as soon as a reply byte arrives, the reply delay
// being the longest wait.
enum class ReplyMode { Fixed, Fast };

// What the link saw of a failed exchange, for the one message about it.
struct LinkFailure {
    ExchangeStatus status = ExchangeStatus::NoReply;
    platform::PortAddress port;
    int baud = 0;
    int replyDelayMs = 0;
    ReplyMode replyMode = ReplyMode::Fixed;
    qint64 msSinceOpen = -1; // since the port last opened; -1: never opened
    int attempts = 0;
    int attemptsWithBytes = 0; // attempts that got bytes other than the answer looked for
    QByteArray lastBytes;      // what the last such attempt got
    int lateBytes = 0;         // bytes that came after a wait had ended
    int earlyReplies = 0;      // fast replies sooner than the frame's time on the line
    int noisyReplies = 0;      // fast replies of more than one byte
    // A look found more bytes than one reply: a frame is answered by one byte, so
    // those are noise or a speed mismatch, not a late reply.
    bool noise = false;
    // What was seen and what to check, a line each, for the operator: after
    // "No Comunication" in the box's details, or on the command line.
    QStringList details;
};

// The link tells its owner of failures; it shows nothing itself.
class LinkListener {
  public:
    virtual ~LinkListener() = default;
    // Once per failed exchange, after its last burst, before the caller goes on.
    virtual void exchangeFailed(const LinkFailure& failure) = 0;
    // A port needed for an exchange is not open and could not be opened.
    virtual void portUnavailable(const platform::OpenResult& result) = 0;
};

// Human text for a port that could not be opened, naming the device: the one
// place that words an open failure, for every face.
QString openFailureText(const platform::OpenResult& result);

} // namespace engine
