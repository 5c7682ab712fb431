#pragma once

#include "engine/Link.h"
#include "tests/support/FakePort.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>

namespace replycheck {

// The bytes that steer one run, read in the order the run needs them; zeros
// once they are used up, which is silence, and replies in time.
class Steering {
  public:
    Steering(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool used() const { return at >= size; }
    // What the controller puts on the line after a frame: nothing, or up to three bytes.
    QByteArray reply() {
        QByteArray bytes;
        for (int n = next() % 4; n > 0; --n)
            bytes += static_cast<char>(next());
        return bytes;
    }
    // Whether what is in flight arrives at this sleep, or later.
    bool arrives() { return (next() & 0x80) == 0; }

  private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// A frame as it goes on the wire, from the layout rather than the engine's
// builder: checksum low and high, the body (command, then the argument or five
// data bytes, then the address low and high), 00, FF, FF. The checksum is the
// sum of the body's first four bytes.
inline QByteArray frameOnWire(std::initializer_list<std::uint8_t> body) {
    QByteArray frame(2, '\0');
    for (const std::uint8_t b : body)
        frame += static_cast<char>(b);
    int sum = 0;
    for (int i = 2; i < 6; ++i)
        sum += static_cast<std::uint8_t>(frame.at(i));
    frame[0] = static_cast<char>(sum & 0xFF);
    frame[1] = static_cast<char>(sum >> 8);
    return frame + hex("00 FF FF");
}

// One exchange as the link must judge it. Fixed mode: each attempt writes the
// frame (the controller's reply goes in flight), clears the input, sleeps the
// reply delay (what is in flight may arrive) and takes all that waits; the
// first byte must be the acknowledge where one is wanted, any byte elsewhere.
// Fast mode: each attempt clears the input, writes the frame and waits until the
// first reply in flight arrives or the delay is over. A reply byte carries no
// mark of the frame it answers, so fast mode takes it only when it came after
// the frame's last stop bit could have left: 10 bits a byte at 9600 bit/s, 9375
// us for a short frame and 13541 us for a long one.
//
// Every frame sent owes one answer: a byte is an answer while some frame of the
// exchange owes one, else it is no answer. A look holding bytes beyond what is
// owed is noise: a failed attempt in fast mode, a doubtful value in fixed mode.
// A byte too soon for its frame answers an earlier one. Bytes waiting before the
// first frame make a taken reply doubtful, and in fixed mode so do bytes beyond
// what is owed that came during a burst's sleep. Once the value is taken, what
// is still owed is waited for, a wait of the delay at a time until one finds
// nothing (each delivering the first reply in flight), and every owed answer
// that came must be the value's byte, else the value is doubtful. A failed
// attempt sends the burst and sleeps again; the third failed attempt ends the
// exchange, after the same wait for what is owed. Steered by its own copy of the
// bytes, in the same order as the port and the sleeper of the real run take them.
struct Model {
    std::deque<QByteArray> inFlight; // replies on their way, each arriving whole
    qint64 replyAtUs = 0;            // when a reply comes after a wait starts
    QByteArray waiting;
    bool fast = false;
    int delayMs = 0;

    struct Outcome {
        engine::Exchange exchange;
        QByteArray wire;
        int sleeps = 0;
    };

    // The answers of one exchange's frames.
    struct Owed {
        int sent = 0;
        int answered = 0;
        QByteArray answers; // besides the value's own byte
        int owed() const { return sent - answered; }
        // Returns how many of the bytes no frame owes; keeps the others when asked.
        int take(const QByteArray& bytes, int room, bool keep) {
            int taken = 0;
            while (taken < bytes.size() && taken < room) {
                if (keep) answers += bytes.at(taken);
                ++taken;
            }
            answered += taken;
            return static_cast<int>(bytes.size()) - taken;
        }
    };

    Outcome run(Steering& steer, const QByteArray& frame, bool wantAck) {
        Outcome out;
        const QByteArray burst = hex("08 02 0A FF FF");
        const qint64 lastStopBitUs = frame.size() == 9 ? 9375 : 13541;
        out.exchange.doubtful = !waiting.isEmpty();
        Owed owed;
        for (;;) {
            if (fast) {
                if (out.exchange.attempts > 0) owed.take(takeWaiting(), owed.owed(), true);
                waiting.clear();
            }
            out.wire += frame;
            ++out.exchange.attempts;
            ++owed.sent;
            const QByteArray reply = steer.reply();
            if (!reply.isEmpty()) inFlight.push_back(reply);
            replyAtUs = steer.next() * qint64{100};
            qint64 tookUs = delayMs * qint64{1000};
            if (fast) {
                if (const qint64 at = firstArrives(); at >= 0) tookUs = at;
            } else {
                waiting.clear();
                sleep(steer, out);
            }
            const QByteArray data = takeWaiting();
            const bool answered = !data.isEmpty();
            const bool early = fast && answered && tookUs < lastStopBitUs;
            const int room = owed.owed() - (early ? 1 : 0);
            const bool beyond = data.size() > room;
            const bool acknowledged =
                !wantAck || (answered && static_cast<std::uint8_t>(data.at(0)) == 0xA5);
            if (answered && !early && !(fast && beyond) && acknowledged) {
                out.exchange.status = engine::ExchangeStatus::Ok;
                out.exchange.reply = static_cast<std::uint8_t>(data.at(0));
                ++owed.answered;
                if (owed.take(data.mid(1), owed.owed(), true) > 0) out.exchange.doubtful = true;
                if (owed.owed() > 0 && owed.take(awaitQuiet(), owed.owed(), true) > 0)
                    out.exchange.doubtful = true;
                for (const char b : owed.answers)
                    if (static_cast<std::uint8_t>(b) != out.exchange.reply)
                        out.exchange.doubtful = true;
                return out;
            }
            owed.take(data, room, early);
            out.exchange.status =
                answered ? engine::ExchangeStatus::WrongReply : engine::ExchangeStatus::NoReply;
            out.wire += burst;
            sleep(steer, out);
            if (owed.take(takeWaiting(), owed.owed(), true) > 0 && !fast)
                out.exchange.doubtful = true;
            if (out.exchange.attempts == 3) {
                if (owed.owed() > 0) awaitQuiet();
                return out;
            }
        }
    }

    QByteArray takeWaiting() {
        const QByteArray data = waiting;
        waiting.clear();
        return data;
    }

    // A wait of the delay: the first reply in flight arrives when it comes within
    // it. When, or -1.
    qint64 firstArrives() {
        if (!waiting.isEmpty()) return 0;
        if (inFlight.empty() || replyAtUs > delayMs * qint64{1000}) return -1;
        waiting += inFlight.front();
        inFlight.pop_front();
        return replyAtUs;
    }

    QByteArray awaitQuiet() {
        QByteArray came;
        qint64 spentUs = 0;
        while (firstArrives() >= 0) {
            spentUs += replyAtUs;
            came += takeWaiting();
            if (came.size() > 16 || spentUs >= 4 * delayMs * qint64{1000}) break;
        }
        return came;
    }

    void sleep(Steering& steer, Outcome& out) {
        ++out.sleeps;
        if (!steer.arrives()) return;
        for (const QByteArray& reply : inFlight)
            waiting += reply;
        inFlight.clear();
    }
};

// A run of up to 64 exchanges of every kind on the scripted port, the steering
// bytes saying which exchange comes next, what the controller answers to each
// frame and at which sleep the answer arrives: in time, or later, so that it
// lands in a later attempt or a later exchange, or is cleared away. Each
// exchange's outcome, its frames and bursts on the wire, its sleeps and the one
// message of a failure, told before the exchange returns, must be the model's.
// Returns an empty string, or what went wrong.
inline std::string checkReplies(const std::uint8_t* data, std::size_t size) {
    Steering steer(data, size);
    Steering modelSteer(data, size);
    Model model;

    FakePort port;
    // The port's clock runs on at each sleep; the steering says when replies arrive.
    FakeSleeper sleeper(&port, false);
    RecordingLinkListener listener;
    engine::Link link(port, sleeper);
    link.setListener(&listener);
    const int delayMs = steer.next();
    modelSteer.next();
    setReplyDelay(link, delayMs);
    model.delayMs = delayMs;
    model.fast = (steer.next() & 1) != 0;
    modelSteer.next();
    setReplyMode(link, model.fast ? engine::ReplyMode::Fast : engine::ReplyMode::Fixed);
    if (!openLink(link, QStringLiteral("/dev/plc"), 9600).ok())
        return "the scripted port did not open";
    port.answer = [&](const QByteArray&) {
        const QByteArray reply = steer.reply();
        port.replyAtUs = steer.next() * qint64{100};
        return reply;
    };
    sleeper.onSleep = [&] {
        if (steer.arrives()) port.deliver();
    };

    // One operator's command around the whole run: it counts every doubtful
    // reply taken, and only those.
    const engine::CommandScope command = link.beginCommand();
    int doubtful = 0;
    std::size_t failures = 0;
    for (int exchanges = 0; exchanges < 64 && !steer.used(); ++exchanges) {
        const std::uint8_t kind = steer.next() % 4;
        const std::uint8_t low = steer.next();
        const std::uint8_t high = steer.next();
        const std::uint8_t value = steer.next();
        for (int i = 0; i < 4; ++i)
            modelSteer.next();
        const auto address = static_cast<std::int16_t>(low | high << 8);
        const std::array<std::uint8_t, 5> block = {value, 1, 2, 3, value};

        QByteArray frame;
        bool wantAck = true;
        const auto wireBefore = port.wire.size();
        const auto sleepsBefore = sleeper.sleeps.size();
        engine::Exchange got;
        switch (kind) {
        case 0:
            frame = frameOnWire({0x01, 0x00, low, high});
            wantAck = false;
            got = link.readByte(address);
            break;
        case 1:
            frame = frameOnWire({0x08, value, low, high});
            wantAck = false;
            got = link.readByteWithKey(address, value);
            break;
        case 2:
            frame = frameOnWire({0x00, value, 1, 2, 3, value, low, high});
            got = link.writeBlock(address, block);
            break;
        default:
            frame = hex("04 00 04 00 00 00 00 FF FF");
            got = link.controlCommand(engine::cmdStart, [] { return std::uint8_t{0}; });
            break;
        }
        const Model::Outcome want = model.run(modelSteer, frame, wantAck);
        if (want.exchange.ok() && want.exchange.doubtful) ++doubtful;

        if (got.status != want.exchange.status) return "an exchange judged otherwise";
        if (got.attempts != want.exchange.attempts) return "a different number of attempts";
        if (got.reply != want.exchange.reply) return "a different reply byte";
        if (got.ok() && got.doubtful != want.exchange.doubtful)
            return "a reply's doubt judged otherwise";
        if (command.doubtfulReplies() != doubtful)
            return "the command's count of doubtful replies is not the model's";
        if (port.wire.mid(static_cast<qsizetype>(wireBefore)) != want.wire)
            return "other frames or bursts on the wire";
        if (sleeper.sleeps.size() - sleepsBefore != static_cast<std::size_t>(want.sleeps))
            return "a different number of sleeps";
        for (std::size_t i = sleepsBefore; i < sleeper.sleeps.size(); ++i)
            if (sleeper.sleeps[i] != delayMs) return "a sleep other than the reply delay";
        if (!got.ok()) ++failures;
        if (listener.failures.size() != failures) return "not one message per failed exchange";
        if (!got.ok() && (listener.failures.back().attempts != 3 ||
                          listener.failures.back().status != got.status))
            return "a message that tells another story than the exchange";
    }
    if (listener.messages.size() != static_cast<qsizetype>(failures))
        return "a message that is not about a failed exchange";
    return {};
}

} // namespace replycheck
