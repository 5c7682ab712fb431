#include "engine/LcdText.h"

namespace monitor {

QChar lcdCharacter(std::uint8_t code) {
    // Each byte keeps its own code as one character.
    return QChar(code);
}

} // namespace monitor
