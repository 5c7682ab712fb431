#pragma once

#include "engine/ConfigParams.h"
#include "engine/ParamFile.h"

#include <QString>
#include <optional>
#include <vector>

// What the eight parameters' values mean, read from the one table of them
// (`pages`): for the window, the command line, parameter files and history.
namespace engine {

// The table's row of parameter 90..97; null for any other number.
const Page* paramRow(int number);

// "Baud Rate"; empty for a number outside 90..97.
QString paramName(int number);

// What the controller takes the value for: "RTU Slave", "115.2 kbaud", or the
// number itself for a count or an address. A code the table has no meaning for
// says so: "unknown code 9".
QString paramMeaning(int number, int value);

// The value with its meaning, for a table cell or a line: "6 (115.2 kbaud)",
// "2 (RTU Slave)", "9 (unknown code)"; a count or address alone: "17".
QString paramValueText(int number, int value);

// Whether the table knows the value as one the parameter takes: one of its codes,
// or for a number parameter any byte the controller can store.
bool paramAllowed(int number, int value);

// The values the parameter takes, in words: "1 (9.6 kbaud), 2 (14.4 kbaud), ..."
// or "0..255".
QString allowedValues(int number);

// Why the value is refused: "parameter 97 (Baud Rate) takes 1 (9.6 kbaud), ...,
// not 9".
QString paramRefusal(int number, int value);

// The first of these values the table refuses; nullopt when it takes them all.
std::optional<ParamValue> firstRefused(const std::vector<ParamValue>& values);

// Whether writing the parameter changes how the controller is reached (its RS 485
// mode, its MODBUS address, its baud rate).
bool changesLink(int number);

// What the operator must know after such a write: "the controller's baud rate is
// now 19.2 kbaud: talk to it at that speed". Empty for the other parameters.
QString linkChangeNotice(int number, int value);

} // namespace engine
