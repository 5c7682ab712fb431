/*
 * Builds the controller's wire frames. Both frame shapes put the command at byte 2, the address in
 * little-endian order after the argument or data, then 0, FF, FF. putChecksum is called last, once
 * bytes 2..5 are set.
 */
#include "engine/Frame.h"

namespace engine {

std::uint8_t lowByte(std::int16_t value) {
    // The cast to unsigned keeps the two's-complement pattern: -1 becomes 0xFFFF, so the low byte
    // is 0xFF.
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) & 0xFF);
}

std::uint8_t highByte(std::int16_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
}

namespace {
void putChecksum(Frame& frame) {
    const auto& b = frame.bytes;
    // Bytes 2..5 summed into 16 bits: command 1, argument 0, address 0x0123 gives 01+00+23+01 =
    // 0x25, so bytes 0 and 1 are 25 00.
    const auto sum = static_cast<std::int16_t>(b[2] + b[3] + b[4] + b[5]);
    frame.bytes[0] = lowByte(sum);
    frame.bytes[1] = highByte(sum);
}
} // namespace

Frame shortFrame(std::int16_t address, std::uint8_t command, std::uint8_t argument) {
    Frame frame;
    frame.length = shortFrameLength;
    frame.bytes[2] = command;
    frame.bytes[3] = argument;
    frame.bytes[4] = lowByte(address);
    frame.bytes[5] = highByte(address);
    frame.bytes[6] = 0;
    frame.bytes[7] = 0xFF;
    frame.bytes[8] = 0xFF;
    putChecksum(frame);
    return frame;
}

Frame longFrame(std::int16_t address, std::uint8_t command,
                const std::array<std::uint8_t, 5>& data) {
    Frame frame;
    frame.length = longFrameLength;
    frame.bytes[2] = command;
    for (std::size_t i = 0; i < data.size(); ++i)
        frame.bytes[3 + i] = data[i];
    frame.bytes[8] = lowByte(address);
    frame.bytes[9] = highByte(address);
    frame.bytes[10] = 0;
    frame.bytes[11] = 0xFF;
    frame.bytes[12] = 0xFF;
    putChecksum(frame);
    return frame;
}

} // namespace engine
