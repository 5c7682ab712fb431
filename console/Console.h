#pragma once

namespace platform {
class Dialogs;
class Files;
class Launcher;
} // namespace platform
namespace plc {
class Link;
}
class Tamsel;
struct ProgramState;

// What the main window's routines work on: its controls, the link, the shared
// state and the platform services.
struct Console {
    Tamsel& window;
    plc::Link& link;
    ProgramState& state;
    platform::Dialogs& dialogs;
    platform::Files& files;
    platform::Launcher& launcher;
};
