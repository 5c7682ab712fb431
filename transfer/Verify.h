#pragma once

#include <QString>
#include <optional>

struct Console;

namespace transfer {

// Reads the program area back byte by byte and compares it with the ".plx" file and
// its trailing 0, listing every difference in List1..List3. True when all agree;
// nullopt when there was no file to compare with (the operator has been told why).
std::optional<bool> verifyProgram(Console& c, const QString& name);

} // namespace transfer
