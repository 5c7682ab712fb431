/*
 * Builds what a client sends to an RFC 2217 serial gateway and parses the gateway's stream with a
 * state machine kept between calls to take, so a sequence split across reads resumes where it
 * stopped. greeting marks the options it asks for as agreed; negotiate then answers only changes
 * into a buffer that pendingAnswers drains. Subnegotiations gather in sub, capped by keepInSub,
 * and subnegotiation records the baud and purge confirmations the gateway sends back.
 */
#include "platform/ComPortTelnet.h"

namespace platform {

namespace {
// Telnet command bytes; doo is spelled so because do is a keyword.
constexpr std::uint8_t iac = 255, dont = 254, doo = 253, wont = 252, will = 251, sb = 250, se = 240;
constexpr std::uint8_t binary = 0, suppressGoAhead = 3, comPort = 44;
// Client commands; the gateway answers with the same plus 100.
constexpr std::uint8_t setBaud = 1, setDataSize = 2, setParity = 3, setStopSize = 4, setControl = 5,
                       purgeData = 12;
// e.g. the answer to set-baud (1) arrives as command 101.
constexpr std::uint8_t serverOffset = 100;
constexpr std::uint8_t parityNone = 1, oneStopBit = 1, noFlowControl = 1, purgeReceiveBuffer = 1;

QByteArray bytes(std::initializer_list<std::uint8_t> list) {
    QByteArray out;
    for (auto b : list)
        out.append(static_cast<char>(b));
    return out;
}

// Framed as IAC SB option command value IAC SE, the value escaped so that a 0xFF byte in it is not
// taken for IAC.
QByteArray comPortCommand(std::uint8_t command, const QByteArray& value) {
    return bytes({iac, sb, comPort, command}) + ComPortTelnet::escape(value) + bytes({iac, se});
}

bool weOffer(std::uint8_t option) {
    return option == binary || option == suppressGoAhead || option == comPort;
}

// Binary and suppress-go-ahead are accepted from the gateway; the COM port option is only offered
// by this side.
bool weAccept(std::uint8_t option) {
    return option == binary || option == suppressGoAhead;
}
} // namespace

// Must be called before take sees the gateway's replies, or those replies would be answered again.
QByteArray ComPortTelnet::greeting() {
    // Asked for here, so the gateway's agreement needs no answer.
    weWill[binary] = weWill[suppressGoAhead] = weWill[comPort] = true;
    theyWill[binary] = theyWill[suppressGoAhead] = true;
    return bytes({iac, will, comPort, iac, will, binary, iac, doo, binary, iac, will,
                  suppressGoAhead, iac, doo, suppressGoAhead});
}

// Four bytes, high first: 115200 is 0x0001C200, sent as 00 01 C2 00.
QByteArray ComPortTelnet::lineSettings(std::uint32_t baud) {
    const QByteArray speed =
        bytes({static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
               static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)});
    return comPortCommand(setBaud, speed) + comPortCommand(setDataSize, bytes({8})) +
           comPortCommand(setParity, bytes({parityNone})) +
           comPortCommand(setStopSize, bytes({oneStopBit})) +
           comPortCommand(setControl, bytes({noFlowControl}));
}

QByteArray ComPortTelnet::purgeReceived() {
    return comPortCommand(purgeData, bytes({purgeReceiveBuffer}));
}

QByteArray ComPortTelnet::escape(const QByteArray& data) {
    QByteArray out;
    // Exact size: one extra byte for each 0xFF.
    out.reserve(data.size() + data.count(static_cast<char>(iac)));
    for (char c : data) {
        out.append(c);
        if (static_cast<std::uint8_t>(c) == iac) out.append(c);
    }
    return out;
}

QByteArray ComPortTelnet::take(const QByteArray& in) {
    QByteArray data;
    for (char c : in) {
        const auto b = static_cast<std::uint8_t>(c);
        switch (state) {
        case State::Data:
            if (b == iac)
                state = State::Iac;
            else
                data.append(c);
            break;
        case State::Iac:
            if (b == iac) {
                data.append(c);
                state = State::Data;
            } else if (b == sb) {
                sub.clear();
                state = State::Sub;
            } else if (b >= will) {
                verb = b;
                state = State::Option;
            } else {
                state = State::Data; // NOP, GA and the like carry nothing for us
            }
            break;
        case State::Option:
            // The verb may come from an earlier call to take.
            negotiate(verb, b);
            state = State::Data;
            break;
        case State::Sub:
            if (b == iac)
                state = State::SubIac;
            else
                keepInSub(c);
            break;
        case State::SubIac:
            if (b == se) {
                subnegotiation();
                state = State::Data;
            } else {
                // IAC IAC inside is a 0xFF of the value; anything else is malformed,
                // kept as a byte so the rest still parses.
                state = State::Sub;
                keepInSub(c);
            }
            break;
        // Every byte up to and including the closing IAC SE counts as noise; an IAC IAC inside
        // goes back to Dropping.
        case State::Dropping:
            ++noise;
            if (b == iac) state = State::DroppingIac;
            break;
        case State::DroppingIac:
            ++noise;
            state = b == se ? State::Data : State::Dropping;
            break;
        }
    }
    return data;
}

// A gateway that never ends a subnegotiation must not grow it without bound.
void ComPortTelnet::keepInSub(char c) {
    // With the limit 64, the 65th byte adds 65 to noise and drops the rest of this subnegotiation.
    if (sub.size() < subnegotiationLimit) {
        sub.append(c);
        return;
    }
    noise += sub.size() + 1;
    sub.clear();
    state = State::Dropping;
}

QByteArray ComPortTelnet::pendingAnswers() {
    QByteArray out;
    out.swap(answers);
    return out;
}

// Agrees to what we want and refuses the rest, answering only a change, so the two
// sides never echo each other's confirmations back and forth.
void ComPortTelnet::negotiate(std::uint8_t v, std::uint8_t option) {
    auto answer = [&](std::uint8_t reply) { answers += bytes({iac, reply, option}); };
    switch (v) {
    case doo:
        // Already agreed: no answer, which keeps the two sides from confirming each other without
        // end.
        if (weWill[option]) break;
        if (weOffer(option)) {
            weWill[option] = true;
            answer(will);
        } else {
            answer(wont);
        }
        break;
    case dont:
        // Refusal is recorded whenever the gateway says DONT to the COM port option.
        if (option == comPort) refused = true;
        if (weWill[option]) answer(wont);
        weWill[option] = false;
        break;
    case will:
        if (theyWill[option]) break;
        if (weAccept(option)) {
            theyWill[option] = true;
            answer(doo);
        } else {
            answer(dont);
        }
        break;
    case wont:
        if (theyWill[option]) answer(dont);
        theyWill[option] = false;
        break;
    default:
        break;
    }
}

void ComPortTelnet::subnegotiation() {
    // sub holds the option, the command, then the value: 44, 101, 00 00 25 80 confirms 9600 baud;
    // other commands are ignored.
    if (sub.size() < 2 || static_cast<std::uint8_t>(sub.at(0)) != comPort) return;
    const auto command = static_cast<std::uint8_t>(sub.at(1));
    if (command == setBaud + serverOffset && sub.size() >= 6) {
        std::uint32_t value = 0;
        for (int i = 2; i < 6; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(sub.at(i));
        baud = value;
    } else if (command == purgeData + serverOffset) {
        ++purges;
    }
}

} // namespace platform
