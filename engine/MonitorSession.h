#pragma once

#include "engine/MonitorSlots.h"
#include "engine/Operand.h"

#include <vector>

namespace engine {

// The monitor's state, owned by the program and shared by its loop, the
// listing pager (which sets the slots) and the face (which starts and stops it).
struct MonitorSession {
    // What a cycle reads: the listing's slots, or one of the four LCD screens.
    enum class Mode { Plc, Lcd1, Lcd2, Lcd3, Lcd4 };

    bool running = false;
    Mode mode = Mode::Plc;
    bool hexDisplay = false;
    bool wideValueColumn = false;
    MonitorSlots pageSlots;
    // A watch table's operands, read after the listing's rows in each "PLC" cycle.
    std::vector<Operand> watched;
};

} // namespace engine
