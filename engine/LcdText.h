#pragma once

#include <QChar>
#include <cstdint>

namespace monitor {

// The character an LCD byte shows as.
QChar lcdCharacter(std::uint8_t code);

} // namespace monitor
