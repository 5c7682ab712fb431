#pragma once

namespace platform {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP as a request, not a kill: after
// catchInterrupts() such a signal only sets a flag, so that a long operation can
// end at its next step boundary and never in the middle of a frame. Calls that
// the signal interrupts are resumed. SIGXFSZ is ignored: the write fails instead.
void catchInterrupts();
bool interruptRequested();

} // namespace platform
