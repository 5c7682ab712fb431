#pragma once

#include <QString>

struct Console;

namespace transfer {

// Sends the program file chosen by the option group to its memory area in
// acknowledged five-byte blocks, showing each block's offset in Text1.
void uploadProgram(Console& c, const QString& name);

} // namespace transfer
