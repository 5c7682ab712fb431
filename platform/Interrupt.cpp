#include "platform/Interrupt.h"

#include <csignal>
#include <initializer_list>

namespace platform {

namespace {
volatile std::sig_atomic_t requested = 0;

extern "C" void noteInterrupt(int) {
    requested = 1;
}
} // namespace

void catchInterrupts() {
#ifdef _WIN32
    std::signal(SIGINT, noteInterrupt);
#else
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // A write or read of the serial port that the signal meets goes on.
    action.sa_flags = SA_RESTART;
    // kill's TERM and a closed terminal's HUP end a run the way Ctrl-C does: a
    // frame half sent would leave the controller waiting for the rest.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A file past its size limit fails its write, which is told, instead of
    // killing the program with a record half written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool interruptRequested() {
    return requested != 0;
}

} // namespace platform
