#include "cli/Help.h"

#include "cli/CommandTable.h"
#include "engine/Link.h"

namespace cli {

namespace {

const char* const toolHead = R"(Usage: tamsel-cli [OPTIONS] COMMAND [ARGS]
       tamsel-cli COMMAND --help
       tamsel-cli --help | --version

The command-line face of Tamsel, for a small programmable logic controller on a
serial line: the same frames, retries, bursts and reply delay as the window.
Message box texts of the window come as lines on standard error.

Options (before or after the command):
  -p, --port DEVICE     a port number (1 is the first serial port) or a device
                        path such as /dev/ttyUSB0; default: $TAMSEL_PORT.
                        Given more than once: the command on each at once
  -b, --baud 9600|115200
                        line speed (default $TAMSEL_BAUD, else %1)
  --delay MS            reply delay in milliseconds, 0..10000 (default
                        $TAMSEL_DELAY, else %2)
  --fast                take each reply as soon as it arrives, the delay being
                        the longest wait (default: $TAMSEL_FAST, 1 or 0)
  --station NAME[,NAME...]
                        the port, speed, delay and fast reply of a station
                        of the stations file (see tamsel-cli stations --help)
  --all-stations        every station of the stations file
  --folder DIR          folder of the program files (default ~/nordak/)
  --trace FILE          a line per frame sent and per reply or missing reply
  --help, --version

Commands:
)";

const char* const toolTail = R"(
NAME is a base name in the folder, the area's extension added; a NAME with a
path separator is a file path, used as given. --wide is the "512 DW" box.
Numbers are decimal, or hex with 0x.

An option wins over its variable; a bad value in a variable is a usage error.
A station gives the whole link: the variables are not read beside it, and an
option given beside it wins.
--json prints one object on standard output; messages stay on standard error.

Exit status: 0 done, 1 verify found differences (save: the area holds only
zeros), 2 communication failure or the port can't be opened, 3 usage error or
file problem (nothing was sent), 4 monitor's recording could not be written on
(it keeps every whole cycle) or save's file could not be written, 5 a run on
several controllers lost one's own run (crashed, not started),
130 interrupted (Ctrl-C ends at the next step, never inside a frame).

On several ports or stations (--port given more than once, --station a,b,
--all-stations) upload, verify, save, start, stop, status, eeprom and param
run on every controller at once, each on its own link: a line per controller
as it ends, "press2: Program Verify, 1,204 bytes, 3.1 s"; on a terminal a
progress line each meanwhile. Each controller's run takes the command line as
typed, every option of the command included, less --port, --station,
--all-stations and --json; each save writes NAME-STATION (or NAME-PORT). With
--json (taken by each of them here) one object, an entry per controller with
its station, port, exit word and the command's own object. Exit 0 when all did
their work, else the worst of theirs. See tamsel-cli(1).
)";

} // namespace

QString toolHelp() {
    const engine::LinkSettings defaults;
    QString text = QString::fromUtf8(toolHead).arg(defaults.baud).arg(defaults.replyDelayMs);
    for (const Command& command : commands())
        text += QString::fromUtf8(command.listing);
    return text + QString::fromUtf8(toolTail);
}

QString commandHelp(const Command& command) {
    QString text = QString::fromUtf8(command.help);
    if (command.talksToController)
        text += QStringLiteral(
            "\nOPTIONS: -p/--port DEVICE (default $TAMSEL_PORT), -b/--baud, "
            "--delay, --fast,\n--station, --all-stations, --folder, --trace; see tamsel-cli "
            "--help.\n");
    return text;
}

} // namespace cli
