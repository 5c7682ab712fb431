#include "cli/CommandTable.h"

#include "cli/Commands.h"
#include "cli/Refusal.h"

namespace cli {

namespace {

void readName(Invocation& inv, const QString& command, const QString& word, Refusal& refusal) {
    inv.name = word;
    if (word.isEmpty()) refusal.refuse(QStringLiteral("%1: the name is empty").arg(command));
}

void readArea(Invocation& inv, const QString& command, const QString& word, Refusal& refusal) {
    if (const auto area = areaNamed(word))
        inv.area = *area;
    else
        refusal.refuse(
            QStringLiteral("%1 takes program, opanel or pmetre, not '%2'").arg(command, word));
}

void readParameter(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    if (const auto n =
            numberIn(word, 90, 97, QStringLiteral("parameter"), QStringLiteral("90..97"), refusal))
        inv.parameter = static_cast<int>(*n);
}

void readParameterOrAll(Invocation& inv, const QString& command, const QString& word,
                        Refusal& refusal) {
    if (word != QLatin1String("all")) readParameter(inv, command, word, refusal);
}

void readValue(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    if (const auto n =
            numberIn(word, 0, 255, QStringLiteral("value"), QStringLiteral("0..255"), refusal))
        inv.value = static_cast<std::uint8_t>(*n);
}

void readAddress(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    if (const auto n = numberIn(word, 0, 65535, QStringLiteral("address"),
                                QStringLiteral("0..65535"), refusal))
        inv.address = static_cast<int>(*n);
}

void readCount(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    if (const auto n =
            numberIn(word, 0, 65535, QStringLiteral("count"), QStringLiteral("0..65535"), refusal))
        inv.count = static_cast<int>(*n);
}

// Addresses are 16 bits: a read past the top would wrap round to 0. The count is
// told as given, or as its default when left out.
void checkReadRange(const Invocation& inv, const QStringList& words, Refusal& refusal) {
    if (inv.address + inv.count > 0x10000)
        refusal.refuse(QStringLiteral("read: %1 bytes from address %2 run past 65535")
                           .arg(words.value(1, QString::number(inv.count)), words[0]));
}

void readScreen(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    if (const auto n =
            numberIn(word, 1, 4, QStringLiteral("LCD screen"), QStringLiteral("1..4"), refusal))
        inv.screen = static_cast<int>(*n);
}

const Argument name{"NAME", false, readName};

const std::vector<Command>& table() {
    static const std::vector<Command> rows = {
        {.word = "ports",
         .forms = {{.run = listPorts}},
         .talksToController = false,
         .listing = R"(  ports                          serial ports the system sees: device,
                                 description, maker, USB VID:PID, serial number
)",
         .help = R"(Usage: tamsel-cli ports

Lists the serial ports the system sees, one a line: device, description, maker,
USB VID:PID and serial number, "-" where the system does not say. Needs no port.
)"},
        {.word = "upload",
         .options = {QStringLiteral("--area"), QStringLiteral("--wide")},
         .forms = {{.arguments = {name}, .run = runUpload}},
         .listing = R"(  upload NAME [--area program|opanel|pmetre] [--wide]
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] upload NAME [--area program|opanel|pmetre] [--wide]

Writes a file into the controller's memory in acknowledged five-byte blocks:
  program   NAME.plx into the program area at H2400 (H3A00 with --wide), the default
  opanel    NAME.lcd into the O-panel text area at HA000
  pmetre    NAME.lcd into the Pmetre text area at HBC00
A NAME with a path separator is the file itself. A missing file, or one too
large for its area, sends nothing (exit 3). On a terminal a progress bar shows
on standard error.
)"},
        {.word = "verify",
         .options = {QStringLiteral("--wide"), QStringLiteral("--json")},
         .forms = {{.arguments = {name}, .run = runVerify}},
         .listing = R"(  verify NAME [--wide] [--json]
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] verify NAME [--wide] [--json]

Reads the program area (H2400, H3A00 with --wide) back byte by byte and compares
it with NAME.plx and its trailing 0. Each difference is a line on standard
output: the offset, the file's byte and the controller's, in decimal. Then
"Program Verify" or "Program Dont Verify" on standard error. With --json one
object is printed instead of the lines:
  {"verified": bool, "length": L, "differences": [{"address": A, "computer": C, "plc": P}, ...]}
Exit status 0 when the same, 1 when they differ.
)"},
        {.word = "start",
         .forms = {{.run = runStart}},
         .listing = R"(  start | stop
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] start

Starts the controller.
)"},
        {.word = "stop",
         .forms = {{.run = runStop}},
         .listing = "",
         .help = R"(Usage: tamsel-cli [OPTIONS] stop

Stops the controller.
)"},
        {.word = "eeprom",
         .forms = {{.arguments = {{"an area (program, opanel or pmetre)", false, readArea}},
                    .run = runEeprom}},
         .listing = R"(  eeprom program|opanel|pmetre
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] eeprom program|opanel|pmetre

Makes the controller commit that memory area to its EEPROM.
)"},
        {.word = "status",
         .forms = {{.run = runStatus}},
         .listing =
             R"(  status                         the error status as the ERROR texts, one a line
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] status

Reads the controller's error status and prints each reported error as the
ERROR button's text, one a line on standard error; nothing when there is none.
)"},
        {.word = "param",
         .forms = {{.subWord = "get",
                    .arguments = {{"a parameter number (90..97) or all", false,
                                   readParameterOrAll}},
                    .run = runParamGet},
                   {.subWord = "set",
                    .arguments = {{"a parameter number (90..97)", false, readParameter},
                                  {"VALUE", false, readValue}},
                    .run = runParamSet}},
         .listing = R"(  param get N|all                parameters 90..97
  param set N VALUE
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] param get N|all
       tamsel-cli [OPTIONS] param set N VALUE

Reads or writes the controller's configuration parameters 90..97. "get N"
prints the value; "get all" prints each parameter and its value, one a line.
VALUE is 0..255.
)"},
        {.word = "read",
         .forms = {{.arguments = {{"ADDRESS", false, readAddress}, {"COUNT", true, readCount}},
                    .run = runRead}},
         .check = checkReadRange,
         .listing = R"(  read ADDRESS [COUNT]           memory bytes as a hex dump
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] read ADDRESS [COUNT]

Reads COUNT memory bytes (default 16) from ADDRESS, one exchange each, and
prints them as a hex dump: address, 16 bytes, and their ASCII text. ADDRESS and
COUNT are 0..65535, decimal or hex with 0x; the bytes may not run past 65535.
)"},
        {.word = "monitor",
         .options = {QStringLiteral("--line"), QStringLiteral("--cycles"), QStringLiteral("--hex"),
                     QStringLiteral("--wide")},
         .forms = {{.arguments = {{"LISTING", false, readName}}, .run = runMonitor}},
         .listing = R"(  monitor LISTING [--line N] [--cycles K] [--hex] [--wide]
)",
         .help =
             R"(Usage: tamsel-cli [OPTIONS] monitor LISTING [--line N] [--cycles K] [--hex] [--wide]

Prints a page of the listing LISTING.stl (a path is used as given), from line N
(default 0), each line with its operand's value, once per cycle. --cycles ends
after K cycles; without it the monitor runs until Ctrl-C. --hex shows values in
hex, --wide is the "512 DW" box. On a terminal the page is redrawn in place;
into a pipe or a file each cycle is a block of lines, blocks apart by a blank line.
)"},
        {.word = "lcd",
         .options = {QStringLiteral("--key")},
         .forms = {{.arguments = {{"a screen (1..4)", false, readScreen}}, .run = runLcd}},
         .listing = R"(  lcd 1|2|3|4 [--key CODE]
)",
         .help = R"(Usage: tamsel-cli [OPTIONS] lcd 1|2|3|4 [--key CODE]

Prints the two rows of that LCD screen. --key holds the operator panel key CODE
(0..255, decimal or hex with 0x; 0 is none) in every read, as the O-PANEL
window does while a key is down. Control bytes print as ".".
)"},
    };
    return rows;
}

} // namespace

std::span<const Command> commands() {
    return table();
}

const Command* commandNamed(const QString& word) {
    for (const Command& command : table())
        if (word == QLatin1String(command.word)) return &command;
    return nullptr;
}

} // namespace cli
