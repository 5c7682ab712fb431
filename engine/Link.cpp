#include "engine/Link.h"

#include <algorithm>

#include "engine/LinkDoctor.h"
#include "engine/ReplyAccount.h"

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
// fixed mode takes the first byte; the fast one takes a byte that came no sooner
// than the frame's time on the line, since the reply byte carries no mark of the
// frame it answers. A failed attempt sends the burst; after the third the
// listener is told once.
//
// Every frame owes at most one answer, and the exchange keeps that account: a
// retried frame's first attempt may still be answered after the retry went out,
// so once the value is taken, what is still owed is waited for until the line is
// quiet, and must agree with the value. Nothing of this exchange is then left to
// be taken as the next frame's answer. Bytes beyond what the frames owe are no
// answer: noise, or a stray byte.
Exchange Link::exchange(const std::function<Frame()>& frameNow, FrameWrite how, bool wantAck) {
    Exchange result;
    if (const auto why = cannotSend()) {
        result.status = *why;
        return result;
    }
    const bool fast = current.replyMode == ReplyMode::Fast;
    LinkFailure failure;
    // Bytes waiting before the first frame came after an earlier exchange ended:
    // the replies taken then may have been another frame's.
    const int waitingBefore = port.bytesWaiting();
    if (waitingBefore > 0) result.doubtful = true;
    if (waitingBefore > 1) result.noise = true;
    if (!port.isOpen()) return lost(result);
    qint64 noiseBefore = port.noiseDropped();
    ReplyAccount account;
    for (int bursts = 0;;) {
        const Frame frame = frameNow();
        const qint64 frameTimeUs = qint64{frame.length} * 10 * 1000000 / std::max(current.baud, 1);
        if (fast) {
            // What came since the burst's look answers earlier attempts, or nothing.
            if (bursts > 0) {
                const QByteArray came = port.readAll();
                if (!came.isEmpty()) {
                    failure.lateBytes += static_cast<int>(came.size());
                    traceLine(QStringLiteral("late  %1 byte(s) before the retry").arg(came.size()));
                    account.takeOwed(came, account.owed());
                }
            }
            port.clearInput();
            if (!port.isOpen()) return lost(result);
        }
        const qint64 sentAtUs = sleeper.nowUs();
        const bool sent = sendFrame(frame, how);
        ++result.attempts;
        account.frameSent();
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
        // Too soon for this frame: only an earlier attempt can have sent it.
        const bool early = fast && answered && tookUs < frameTimeUs;
        const int room = account.owed() - (early ? 1 : 0);
        const bool beyondOwed = data.size() > room;
        const bool noisy = fast && !early && beyondOwed;
        if (data.size() > 1 && beyondOwed) failure.noise = true;
        const bool acknowledged =
            !wantAck || (answered && static_cast<std::uint8_t>(data.at(0)) == ackByte);
        if (answered && !early && !noisy && acknowledged) {
            result.status = ExchangeStatus::Ok;
            result.reply = static_cast<std::uint8_t>(data.at(0));
            // Fixed: only the first byte is the value; those beyond what is owed
            // are no reply, so it may be one.
            if (account.takeValue(data) > 0) result.doubtful = result.noise = true;
            traceLine(
                QStringLiteral("reply ") + replyText(data) +
                (result.doubtful ? QStringLiteral("  good, doubtful") : QStringLiteral("  good")));
            settle(account, result);
            if (result.doubtful && command) {
                ++command->doubtful;
                if (result.noise) ++command->noisy;
                if (waitingBefore > 0) ++command->waitedBefore;
            }
            return result;
        }
        if (early)
            account.takeOwed(data, room);
        else
            account.takeRefused(data, room);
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
        // The burst is never answered: what waits now came after the wait ended,
        // the answer of an attempt that was already given up.
        const QByteArray late = port.readAll();
        if (!port.isOpen()) return lost(result);
        if (!late.isEmpty()) {
            failure.lateBytes += static_cast<int>(late.size());
            if (late.size() > 1) failure.noise = true;
            traceLine(QStringLiteral("late  %1 byte(s) after the wait").arg(late.size()));
            // More than the frames owe: a stray byte, which the account can't place.
            // The fast mode clears it before the next frame.
            const int stray = account.takeOwed(late, account.owed());
            if (stray > 0 && !fast) result.doubtful = true;
            if (stray > 1 && !fast) result.noise = true;
        }
        if (bursts > 2) {
            // What the attempts still owe must not meet the next exchange.
            if (account.owed() > 0 && !sleeper.interrupted()) {
                const QByteArray came = awaitQuiet();
                failure.lateBytes += static_cast<int>(came.size());
                if (!port.isOpen()) return lost(result);
            }
            return tellFailure(result, failure);
        }
        if (sleeper.interrupted()) return interrupted(result, {});
    }
}

// The value is taken; what the frames still owe comes now or never. Waits until
// the line has been quiet for the reply delay, then holds every owed answer
// against the value: one that differs, or a byte beyond them, makes it doubtful.
void Link::settle(ReplyAccount& account, Exchange& result) {
    QString said;
    if (account.owed() > 0) {
        const QByteArray came = awaitQuiet();
        if (came.isEmpty()) said = QStringLiteral("none came");
        if (const int stray = account.takeOwed(came, account.owed()); stray > 0) {
            result.doubtful = true;
            if (stray > 1) result.noise = true;
            said = replyText(came) + QStringLiteral("  beyond what was owed, doubtful");
        }
    }
    if (!account.agrees(result.reply)) {
        result.doubtful = true;
        said = account.answersText() + QStringLiteral("  differs, doubtful");
    } else if (said.isEmpty() && account.answersText().size() > 0) {
        said = account.answersText() + QStringLiteral("  agrees");
    }
    if (!said.isEmpty()) traceLine(QStringLiteral("owed  ") + said);
}

QByteArray Link::awaitQuiet() {
    // A peer that never falls quiet ends the wait all the same: what came then is
    // more than any frame owes.
    constexpr int limitBytes = 16;
    const qint64 untilUs = sleeper.nowUs() + qint64{4} * current.replyDelayMs * 1000;
    QByteArray came;
    while (!sleeper.interrupted() && port.isOpen()) {
        if (port.waitForInput(current.replyDelayMs) < 0) break;
        came += port.readAll();
        if (came.size() > limitBytes || sleeper.nowUs() >= untilUs) break;
    }
    return came;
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
