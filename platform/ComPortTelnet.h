#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace platform {

// The telnet side of a serial gateway with the COM port option (RFC 2217), without
// any I/O: what to send to set up the line, data escaped for the way out, and the
// gateway's stream split into data and its answers. The line is always 8 data
// bits, no parity, 1 stop bit, no flow control; data goes in binary mode both ways.
class ComPortTelnet {
  public:
    // Asks for binary both ways and offers the COM port option; first thing sent.
    QByteArray greeting();
    // Speed, 8N1 and no flow control.
    static QByteArray lineSettings(std::uint32_t baud);
    // Asks the gateway to drop what it has received from the line and not sent yet.
    static QByteArray purgeReceived();
    // Data for the way out: 0xFF is doubled.
    static QByteArray escape(const QByteArray& data);

    // Takes bytes from the gateway and gives back the data among them; negotiation
    // is answered through pendingAnswers(). Sequences may be split anywhere.
    QByteArray take(const QByteArray& bytes);
    // What the negotiation needs sent back; cleared by the call.
    QByteArray pendingAnswers();

    // The speed the gateway said it set, once it has said so.
    std::optional<std::uint32_t> confirmedBaud() const { return baud; }
    // The gateway refused the COM port option: it can't set the line.
    bool comPortRefused() const { return refused; }
    // How many purges the gateway has confirmed.
    int purgesConfirmed() const { return purges; }
    // Bytes of subnegotiations too long to be a COM port answer, dropped as noise.
    qint64 noiseDropped() const { return noise; }

    // A COM port subnegotiation is a few bytes; a longer one is no answer of ours.
    static constexpr int subnegotiationLimit = 64;

  private:
    // Dropping: inside a subnegotiation past the limit, until its IAC SE.
    enum class State { Data, Iac, Option, Sub, SubIac, Dropping, DroppingIac };
    void negotiate(std::uint8_t verb, std::uint8_t option);
    void subnegotiation();
    void keepInSub(char c);

    State state = State::Data;
    std::uint8_t verb = 0;
    QByteArray sub;
    QByteArray answers;
    // Options each side has agreed to; the request was ours when we said it first.
    std::array<bool, 256> weWill{};
    std::array<bool, 256> theyWill{};
    std::optional<std::uint32_t> baud;
    bool refused = false;
    int purges = 0;
    qint64 noise = 0;
};

} // namespace platform
