#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// "04 00 FF" -> {0x04, 0x00, 0xFF}
Bytes hexBytes(const std::string& text);
std::string hexString(const Bytes& bytes);

// The host side of the line, as bare as a serial client gets: a raw tty at a given speed.
class PtyClient {
  public:
    // Throws std::runtime_error when the device cannot be opened.
    explicit PtyClient(const std::string& path, unsigned baud = 9600);
    ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    void setSpeed(unsigned baud);
    void send(const Bytes& bytes);
    // Waits up to timeout for a first byte, then takes whatever follows it closely.
    Bytes receive(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    // Sends and receives; an unanswered frame yields no bytes after a short wait.
    Bytes exchange(const Bytes& frame,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    // True when the other side hung up within timeout.
    bool waitForHangup(std::chrono::milliseconds timeout);

  private:
    int fd_ = -1;
};

// Short frame: checksum, command, argument, address, trailer.
Bytes shortFrame(std::uint8_t command, std::uint8_t argument, std::uint16_t address);

// How long to wait before deciding that no reply is coming: well above the slowest
// answer at 9600 bit/s.
inline constexpr std::chrono::milliseconds kNoReplyWait{200};
