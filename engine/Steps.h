#pragma once

#include <functional>

namespace engine {

// Where a long operation yields between two steps (a block, a byte, a monitor
// cycle): `yield` lets its face run (the windows handle their events there), then
// `stop` says whether the operation must end there quietly, because its owner has
// gone or the operator interrupted it.
struct Steps {
    std::function<void()> yield;
    std::function<bool()> stop;

    // Yields; true when the operation goes on.
    bool between() const {
        if (yield) yield();
        return !gone();
    }
    // The owner went away without a yield (a message box runs events too).
    bool gone() const { return stop && stop(); }
};

} // namespace engine
