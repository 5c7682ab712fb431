#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// A key of the controller's operator panel: its caption and the code the
// controller knows it by.
struct PanelKeyInfo {
    const char* caption;
    std::uint8_t code;
};

// The sixteen keys in the panel's order (Command1 .. Command16). The codes are
// the controller's: four groups of four (0x04, 0x08, 0x10, 0x20), the low two
// bits counting within a group.
constexpr std::array<PanelKeyInfo, 16> panelKeys = {{
    {"1", 0x10},
    {"2", 0x04},
    {"3", 0x08},
    {"F1", 0x20},
    {"F2", 0x13},
    {"F3", 0x0B},
    {"4", 0x11},
    {"5", 0x05},
    {"6", 0x09},
    {"F4", 0x21},
    {"+ / --", 0x22},
    {"7", 0x12},
    {"8", 0x06},
    {"9", 0x0A},
    {"0", 0x07},
    {"ENTER", 0x23},
}};

// The key held down on the panel, carried by the monitor in every LCD read;
// 0 for none.
class PanelKey {
  public:
    std::uint8_t code() const { return held; }
    // index 0..15 into panelKeys; others are ignored.
    void press(int index) {
        if (index >= 0 && index < static_cast<int>(panelKeys.size()))
            held = panelKeys[static_cast<size_t>(index)].code;
    }
    void release() { held = 0; }
    // Any code the controller may know, as given on the command line.
    void setCode(std::uint8_t code) { held = code; }

  private:
    std::uint8_t held = 0;
};

} // namespace engine
