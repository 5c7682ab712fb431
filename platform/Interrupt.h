#pragma once

namespace platform {

// Ctrl-C (SIGINT) as a request, not a kill: after catchInterrupts() a SIGINT only
// sets a flag, so that a long operation can end at its next step boundary and
// never in the middle of a frame. Calls that the signal interrupts are resumed.
void catchInterrupts();
bool interruptRequested();

} // namespace platform
