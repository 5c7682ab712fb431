#pragma once

#include <QString>

struct Console;

namespace transfer {

enum class Tool { Editor, Compiler };

// The tool's program file in the program folder.
QString toolPath(Tool tool);

// Asks for the program name, then starts the tool on the program's path without
// extension and does not wait for it. A tool that can't start is reported by name.
void startTool(Console& c, Tool tool);

} // namespace transfer
