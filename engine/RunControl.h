#pragma once

#include "engine/LinkListener.h"

#include <QStringList>
#include <cstdint>
#include <functional>

namespace plc {
class Link;
}

// START, STOP, EEPROM and ERROR: one exchange each, address field 0.
namespace runcontrol {

plc::Exchange startPlc(plc::Link& link);
plc::Exchange stopPlc(plc::Link& link);
// The area is asked at every attempt, so a retry sends the area selected then.
plc::Exchange saveEeprom(plc::Link& link, const std::function<std::uint8_t()>& area);
// The status byte is the reply; 0 when the link gave up.
plc::Exchange readErrorStatus(plc::Link& link);
// One text per reported bit, in the order the operator sees them.
QStringList errorMessages(std::uint8_t status);

} // namespace runcontrol
