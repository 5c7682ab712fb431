#pragma once

#include <functional>

namespace platform {

// The one way a port waits: in slices short enough that Ctrl-C ends any wait
// within a few tens of milliseconds. `done` is asked before each slice; `block`
// sleeps at most its argument's milliseconds (on a descriptor, so that what is
// awaited ends the slice early) and says false when there is nothing left to
// wait on (the connection went). The milliseconds it took once done, else -1
// (timed out, nothing left to wait on, or interrupted).
int waitUntil(int ms, const std::function<bool()>& done, const std::function<bool(int)>& block);

// How long a slice lasts at most.
constexpr int waitSliceMs = 20;

} // namespace platform
