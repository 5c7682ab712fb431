#pragma once

#include <QString>
#include <optional>

struct Console;

namespace transfer {

// The program name in a chosen listing path: the last part of the path (after the
// last "/" or "\"), cut before its last "."; nullopt when that part has no ".".
std::optional<QString> programNameOfPath(const QString& path);

// Lets the operator pick a listing file in the program folder and takes its base
// name as the program name. Cancel changes nothing.
void openProgramFile(Console& c);

} // namespace transfer
