/*
 * Answers whether standard output and standard error reach a terminal, using isatty on descriptors
 * 1 and 2, and how many columns or lines that terminal has, using the TIOCGWINSZ ioctl; it also
 * reads whether the progress-records variable is set.
 */
#include "platform/Terminal.h"

#include <QtGlobal>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace platform {

bool stdoutIsTerminal() {
    return isatty(1) != 0;
}

bool stderrIsTerminal() {
    return isatty(2) != 0;
}

namespace {
int sizeOf([[maybe_unused]] int fd, [[maybe_unused]] bool lines = false) {
#ifdef _WIN32
    return 0;
#else
    winsize size{};
    // A failed ioctl, as on a pipe or a plain file, gives 0, the "unknown" size.
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return lines ? size.ws_row : size.ws_col;
#endif
}
} // namespace

int stdoutColumns() {
    return sizeOf(1);
}

int stderrColumns() {
    return sizeOf(2);
}

int stderrLines() {
    return sizeOf(2, true);
}

bool progressRecordsWanted() {
    return qEnvironmentVariableIsSet(progressRecordsVariable);
}

} // namespace platform
