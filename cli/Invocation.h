#pragma once

#include "engine/Link.h"
#include "engine/Operand.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace cli {

// One controller a command runs on: a station's name (empty for a bare --port) and its link.
struct Target {
    QString station;
    engine::LinkSettings link;
};

// An operand as typed, over one word or more ("W" "12"), and what it reads as.
struct TypedOperand {
    QString text;
    engine::OperandParse parse;
};

// A command line, checked: every value is in its range, so a command that runs
// from it sends only what was asked for.
struct Invocation {
    // Options of every command that talks to the controller. The device is the
    // port text as given (--port, else TAMSEL_PORT), or a station's; the rest keep
    // the engine's defaults unless an option or the station says otherwise.
    engine::LinkSettings link;
    // Two or more: the command runs on each in parallel. Empty or one: on `link` alone.
    std::vector<Target> targets;
    QString station; // the one station the link is; empty: none. The history names it
    QString folder;  // ends in its separator
    QString tracePath;

    QString name;       // upload and verify: NAME; monitor: LISTING; compare: A
    QString otherName;  // compare: B
    int area = 0;       // upload --area and eeprom: 0 program, 1 opanel, 2 pmetre
    bool dw512 = false; // --wide: the "512 DW" box
    bool json = false;
    std::optional<int> parameter; // 90..97; none: all
    std::uint8_t value = 0;
    QString paramFile;       // param set --file
    bool raw = false;        // param set --raw: values the parameter table can't judge too
    std::optional<int> last; // history --last
    int address = 0;
    int count = 16;
    int line = 0;
    std::optional<int> cycles; // none: until Ctrl-C
    int everyMs = 0;           // monitor: from one cycle's start to the next; 0: at once
    QString csvPath;           // monitor recordings; "-": standard output
    QString jsonlPath;
    bool reconnect = false;   // monitor: a lost link leaves a gap, not the end
    bool verifyAfter = false; // upload --verify
    std::optional<std::int32_t>
        length;         // save --length; none: the area up to its last non-zero byte
    bool force = false; // save --force: an existing file is replaced
    bool hex = false;
    bool sideBySide = false; // compare: A and B on one line
    int screen = 1;
    std::uint8_t key = 0;
    std::vector<TypedOperand> operands; // write: one; watch: each, in the order given
    std::int64_t operandValue = 0;      // write VALUE, in the operand's terms
    QString expectText;                 // write --expect, read with the operand
    std::optional<std::int64_t> expect;
};

} // namespace cli
