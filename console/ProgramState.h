#pragma once

#include "config/ConfigValues.h"
#include "monitor/MonitorSlots.h"

#include <QString>
#include <cstdint>

// Program-wide state that outlives every handler and is shared by the windows.
struct ProgramState {
    QString portText;               // what the operator typed at the port prompt
    QString programName;            // base name of the program files
    std::int32_t programLength = 0; // length of the program file read last
    std::uint8_t panelKey = 0;      // code of the O-PANEL key held down, 0 for none
    bool monitorRunning = false;
    MonitorSlots monitorSlots;
    bool hexDisplay = false;
    bool wideValueColumn = false;
    std::int16_t listingStart = 0;
    bool listingFileOpen = false; // true only while a listing page is being read
    ConfigValues config;
};
