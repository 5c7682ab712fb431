#include "cli/Help.h"

namespace cli {

namespace {

const char* const toolText = R"(Usage: tamsel-cli [OPTIONS] COMMAND [ARGS]
       tamsel-cli COMMAND --help
       tamsel-cli --help | --version

The command-line face of Tamsel, for a small programmable logic controller on a
serial line: the same frames, retries, bursts and reply delay as the window.
Message box texts of the window come as lines on standard error.

Options (before or after the command):
  --port DEVICE         a port number (1 is the first serial port) or a device
                        path such as /dev/ttyUSB0; default: $TAMSEL_PORT
  --baud 9600|115200    line speed (default 9600)
  --delay MS            reply delay in milliseconds, 0..10000 (default 30)
  --fast                take each reply as soon as it arrives, the delay being
                        the longest wait
  --folder DIR          folder of the program files (default ~/nordak/)
  --trace FILE          a line per frame sent and per reply or missing reply
  --help, --version

Commands:
  ports                          serial ports the system sees: device,
                                 description, maker, USB VID:PID, serial number
  upload NAME [--area program|opanel|pmetre] [--wide]
  verify NAME [--wide] [--json]
  start | stop
  eeprom program|opanel|pmetre
  status                         the error status as the ERROR texts, one a line
  param get N|all                parameters 90..97
  param set N VALUE
  read ADDRESS [COUNT]           memory bytes as a hex dump
  monitor LISTING [--line N] [--cycles K] [--hex] [--wide]
  lcd 1|2|3|4 [--key CODE]

NAME is a base name in the folder, the area's extension added; a NAME with a
path separator is a file path, used as given. --wide is the "512 DW" box.
Numbers are decimal, or hex with 0x.

Exit status: 0 done, 1 verify found differences, 2 communication failure or
the port can't be opened, 3 usage error or file problem (nothing was sent),
130 interrupted (Ctrl-C ends at the next step, never inside a frame).
)";

struct CommandText {
    Command command;
    const char* text;
};

const CommandText commandTexts[] = {
    {Command::Ports, R"(Usage: tamsel-cli ports

Lists the serial ports the system sees, one a line: device, description, maker,
USB VID:PID and serial number, "-" where the system does not say. Needs no port.
)"},
    {Command::Upload,
     R"(Usage: tamsel-cli [OPTIONS] upload NAME [--area program|opanel|pmetre] [--wide]

Writes a file into the controller's memory in acknowledged five-byte blocks:
  program   NAME.plx into the program area at H2400 (H3A00 with --wide), the default
  opanel    NAME.lcd into the O-panel text area at HA000
  pmetre    NAME.lcd into the Pmetre text area at HBC00
A NAME with a path separator is the file itself. A missing file, or one too
large for its area, sends nothing (exit 3). On a terminal a progress bar shows
on standard error.
)"},
    {Command::Verify, R"(Usage: tamsel-cli [OPTIONS] verify NAME [--wide] [--json]

Reads the program area (H2400, H3A00 with --wide) back byte by byte and compares
it with NAME.plx and its trailing 0. Each difference is a line on standard
output: the offset, the file's byte and the controller's, in decimal. Then
"Program Verify" or "Program Dont Verify" on standard error. With --json one
object is printed instead of the lines:
  {"verified": bool, "length": L, "differences": [{"address": A, "computer": C, "plc": P}, ...]}
Exit status 0 when the same, 1 when they differ.
)"},
    {Command::Start, R"(Usage: tamsel-cli [OPTIONS] start

Starts the controller.
)"},
    {Command::Stop, R"(Usage: tamsel-cli [OPTIONS] stop

Stops the controller.
)"},
    {Command::Eeprom, R"(Usage: tamsel-cli [OPTIONS] eeprom program|opanel|pmetre

Makes the controller commit that memory area to its EEPROM.
)"},
    {Command::Status, R"(Usage: tamsel-cli [OPTIONS] status

Reads the controller's error status and prints each reported error as the
ERROR button's text, one a line on standard error; nothing when there is none.
)"},
    {Command::Param, R"(Usage: tamsel-cli [OPTIONS] param get N|all
       tamsel-cli [OPTIONS] param set N VALUE

Reads or writes the controller's configuration parameters 90..97. "get N"
prints the value; "get all" prints each parameter and its value, one a line.
VALUE is 0..255.
)"},
    {Command::Read, R"(Usage: tamsel-cli [OPTIONS] read ADDRESS [COUNT]

Reads COUNT memory bytes (default 16) from ADDRESS, one exchange each, and
prints them as a hex dump: address, 16 bytes, and their ASCII text. ADDRESS and
COUNT are 0..65535, decimal or hex with 0x; the bytes may not run past 65535.
)"},
    {Command::Monitor,
     R"(Usage: tamsel-cli [OPTIONS] monitor LISTING [--line N] [--cycles K] [--hex] [--wide]

Prints a page of the listing LISTING.stl (a path is used as given), from line N
(default 0), each line with its operand's value, once per cycle. --cycles ends
after K cycles; without it the monitor runs until Ctrl-C. --hex shows values in
hex, --wide is the "512 DW" box. On a terminal the page is redrawn in place;
into a pipe or a file each cycle is a block of lines, blocks apart by a blank line.
)"},
    {Command::Lcd, R"(Usage: tamsel-cli [OPTIONS] lcd 1|2|3|4 [--key CODE]

Prints the two rows of that LCD screen. --key holds the operator panel key CODE
(0..255, decimal or hex with 0x; 0 is none) in every read, as the O-PANEL
window does while a key is down. Control bytes print as ".".
)"},
};

} // namespace

QString toolHelp() {
    return QString::fromUtf8(toolText);
}

QString commandHelp(Command command) {
    for (const auto& entry : commandTexts) {
        if (entry.command != command) continue;
        QString text = QString::fromUtf8(entry.text);
        if (command != Command::Ports)
            text += QStringLiteral("\nOPTIONS: --port DEVICE (default $TAMSEL_PORT), --baud, "
                                   "--delay, --fast,\n--folder, --trace; see tamsel-cli --help.\n");
        return text;
    }
    return toolHelp();
}

} // namespace cli
