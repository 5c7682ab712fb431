#pragma once

#include <array>
#include <cstdint>

// The configuration window's page and the values it holds for parameters 90..97.
// They outlive the window: closing it keeps them.
struct ConfigValues {
    std::uint8_t paramNo = 0;
    std::uint8_t rs485Mode = 0;
    std::uint8_t dopReadCount = 0;
    std::uint8_t dopWriteCount = 0;
    std::uint8_t com3Device = 0;
    std::uint8_t extensionDevice = 0;
    std::uint8_t followMode = 0;
    std::uint8_t modbusAddress = 0;
    std::uint8_t baudCode = 0;
    // Per page: its last read failed and the operator has not chosen a value
    // since. The held 0 is then no value of the controller's, and saving it
    // could cut the controller off (baud, device), so SAVE refuses.
    std::array<bool, 8> readFailed{};
};
