#pragma once

#include "engine/Outcome.h"

#include <QStringList>
#include <cstdint>
#include <functional>

namespace engine {
class Link;
}

// START, STOP, EEPROM and ERROR: one exchange each, address field 0.
namespace engine {

ReplyResult startPlc(engine::Link& link);
ReplyResult stopPlc(engine::Link& link);
// The area is asked at every attempt, so a retry sends the area selected then.
ReplyResult saveEeprom(engine::Link& link, const std::function<std::uint8_t()>& area);
// The status byte is the reply; 0 when the link gave up.
ReplyResult readErrorStatus(engine::Link& link);
// One text per reported bit, in the order the operator sees them.
QStringList errorMessages(std::uint8_t status);

} // namespace engine
