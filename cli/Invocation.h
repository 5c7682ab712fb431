#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace cli {

enum class Command {
    Ports,
    Upload,
    Verify,
    Start,
    Stop,
    Eeprom,
    Status,
    Param,
    Read,
    Monitor,
    Lcd
};

// A command line, checked: every value is in its range, so a command that runs
// from it sends only what was asked for.
struct Invocation {
    // Options of every command that talks to the controller.
    QString portText; // --port, else TAMSEL_PORT
    int baud = 9600;
    int replyDelayMs = 30;
    bool fast = false;
    QString folder; // ends in its separator
    QString tracePath;

    Command command = Command::Ports;
    QString name;      // upload and verify: NAME; monitor: LISTING
    int area = 0;      // upload --area and eeprom: 0 program, 1 opanel, 2 pmetre
    bool wide = false; // the "512 DW" box
    bool json = false;
    bool setParameter = false;
    std::optional<int> parameter; // 90..97; none: all
    std::uint8_t value = 0;
    int address = 0;
    int count = 16;
    int line = 0;
    std::optional<int> cycles; // none: until Ctrl-C
    bool hex = false;
    int screen = 1;
    std::uint8_t key = 0;
};

} // namespace cli
