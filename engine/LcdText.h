#pragma once

#include <QChar>
#include <cstdint>

namespace engine {

// The character an LCD byte shows as: in the system's ANSI code page on
// Windows, in Windows-1252 elsewhere (so 0x80 is the euro sign, not a control).
QChar lcdCharacter(std::uint8_t code);

} // namespace engine
