#include "platform/Terminal.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace platform {

bool stdoutIsTerminal() {
    return isatty(1) != 0;
}

bool stderrIsTerminal() {
    return isatty(2) != 0;
}

} // namespace platform
