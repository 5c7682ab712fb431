#include "engine/Frame.h"

namespace engine {

std::uint8_t lowByte(std::int16_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) & 0xFF);
}

std::uint8_t highByte(std::int16_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
}

namespace {
void putChecksum(FrameBuffer& frame) {
    const auto sum = static_cast<std::int16_t>(frame[2] + frame[3] + frame[4] + frame[5]);
    frame[0] = lowByte(sum);
    frame[1] = highByte(sum);
}
} // namespace

void buildFrame(FrameBuffer& frame, std::int16_t address, std::uint8_t command,
                std::uint8_t argument) {
    frame[2] = command;
    frame[3] = argument;
    frame[4] = lowByte(address);
    frame[5] = highByte(address);
    frame[6] = 0;
    frame[7] = 0xFF;
    frame[8] = 0xFF;
    putChecksum(frame);
}

void buildLongFrame(FrameBuffer& frame, std::int16_t address, std::uint8_t command,
                    const std::uint8_t* data) {
    frame[2] = command;
    for (int i = 0; i < 5; ++i)
        frame[3 + i] = data[i];
    frame[8] = lowByte(address);
    frame[9] = highByte(address);
    frame[10] = 0;
    frame[11] = 0xFF;
    frame[12] = 0xFF;
    putChecksum(frame);
}

} // namespace engine
