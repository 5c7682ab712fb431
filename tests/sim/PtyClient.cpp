/*
 * Test-side helpers that turn hex text into bytes and back, and build short frames with their
 * checksum. PtyClient opens a tty raw at a chosen speed and exchanges bytes with the simulator.
 * The constructor opens the device and sets the speed; send writes a whole frame or throws, and
 * receive waits for a first byte and then gathers what closely follows. waitForHangup tells a far
 * end that closed apart from one that merely stayed silent.
 */
#include "tests/sim/PtyClient.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

Bytes hexBytes(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    // Splits on whitespace and reads each token as base 16; std::stoul throws on a token with no
    // hex digits.
    for (std::string item; in >> item;)
        out.push_back(static_cast<std::uint8_t>(std::stoul(item, nullptr, 16)));
    return out;
}

std::string hexString(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        // A space goes only between bytes, and empty input gives an empty string.
        out += out.empty() ? "" : " ";
        out += buf;
    }
    return out;
}

// The checksum is the plain sum of the four fields, stored low byte first. For example,
// shortFrame(8, 0x22, 0x3B70) adds 8 + 0x22 + 0x70 + 0x3B = 0xD5, giving "D5 00 08 22 70 3B 00 FF
// FF".
Bytes shortFrame(std::uint8_t command, std::uint8_t argument, std::uint16_t address) {
    const std::uint8_t lo = address & 0xFF, hi = address >> 8;
    const unsigned sum = command + argument + lo + hi;
    return {static_cast<std::uint8_t>(sum & 0xFF),
            static_cast<std::uint8_t>(sum >> 8),
            command,
            argument,
            lo,
            hi,
            0x00,
            0xFF,
            0xFF};
}

PtyClient::PtyClient(const std::string& path, unsigned baud) {
    // O_NOCTTY keeps the device from becoming the test process's controlling terminal.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    setSpeed(baud);
}

PtyClient::~PtyClient() {
    if (fd_ >= 0) ::close(fd_);
}

void PtyClient::setSpeed(unsigned baud) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) throw std::runtime_error("tcgetattr failed");
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, baud == 115200 ? B115200 : B9600);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) throw std::runtime_error("tcsetattr failed");
}

void PtyClient::send(const Bytes& bytes) {
    // A partial write is treated as a failure, the same as an error.
    if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short write to the device");
}

Bytes PtyClient::receive(std::chrono::milliseconds timeout) {
    Bytes out;
    int wait = static_cast<int>(timeout.count());
    while (true) {
        pollfd pfd{fd_, POLLIN, 0};
        // A timeout, a poll error, or readiness without POLLIN, such as a hangup alone, ends the
        // call with whatever has been gathered so far.
        if (::poll(&pfd, 1, wait) <= 0 || !(pfd.revents & POLLIN)) return out;
        std::uint8_t buf[64];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return out;
        out.insert(out.end(), buf, buf + n);
        wait = 5; // a reply comes in one piece; this only catches stragglers
    }
}

Bytes PtyClient::exchange(const Bytes& frame, std::chrono::milliseconds timeout) {
    send(frame);
    return receive(timeout);
}

// A timeout means no hangup. POLLHUP or POLLERR means one, and otherwise a read returning 0 or an
// error counts as closed; if a byte does arrive, it is consumed and the call returns false.
bool PtyClient::waitForHangup(std::chrono::milliseconds timeout) {
    pollfd pfd{fd_, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    if (pfd.revents & (POLLHUP | POLLERR)) return true;
    std::uint8_t byte;
    return ::read(fd_, &byte, 1) <= 0;
}
