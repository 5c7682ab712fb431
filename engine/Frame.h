#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace engine {

constexpr int shortFrameLength = 9;
constexpr int longFrameLength = 13;
constexpr std::uint8_t ackByte = 0xA5;

// Command codes (frame byte 2).
enum Command : std::uint8_t {
    cmdWriteBlock = 0,
    cmdReadByte = 1,
    cmdSaveEeprom = 2,
    cmdStop = 3,
    cmdStart = 4,
    cmdErrorStatus = 5,
    cmdReadByteWithKey = 8,
    cmdResync = 10,
    cmdReadParam = 20,
    cmdWriteParam = 21,
};

// One frame as it goes on the wire: the first `length` bytes count.
struct Frame {
    std::array<std::uint8_t, longFrameLength> bytes{};
    int length = 0;

    QByteArray wire() const {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), length);
    }
};

// Bytes of the 16-bit two's-complement pattern of a signed address or number.
std::uint8_t lowByte(std::int16_t value);
std::uint8_t highByte(std::int16_t value);

// Short frame: checksum lo/hi, command, argument, address lo/hi, 0, FF, FF.
Frame shortFrame(std::int16_t address, std::uint8_t command, std::uint8_t argument);

// Long frame: checksum lo/hi, command, data 0..4, address lo/hi, 0, FF, FF.
// The checksum covers bytes 2..5 only, as in the short frame.
Frame longFrame(std::int16_t address, std::uint8_t command,
                const std::array<std::uint8_t, 5>& data);

} // namespace engine
