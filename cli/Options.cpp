/*
 * Builds the one table of tamsel-cli's options and the lookups the rest of the tool makes over it.
 * Each row pairs an option's names, placeholder, help text, environment variable and the commands
 * that take it with an apply function. That function parses a value into the Invocation, or hands
 * a message to the Refusal and leaves the field as it was. The table is a function-local static
 * built on the first call, so options() and optionNamed() see the same rows for the program's
 * whole run. Lookups walk the rows in table order and return the first match.
 */
#include "cli/Options.h"

#include "cli/Refusal.h"
#include "engine/LinkWords.h"
#include "engine/ListingPager.h"
#include "engine/MemoryAreas.h"
#include "engine/ProgramFiles.h"
#include "engine/Stations.h"
#include "platform/PortAddress.h"

namespace cli {

namespace {

// The port is read here, where it is typed, and travels as an address from here on.
void applyPort(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    const platform::PortAddressParse parse = platform::parsePortAddress(value);
    // The refusal quotes the name the value came under (the option, or its variable) and the value
    // trimmed, followed by the parser's own problem text.
    if (!parse.ok())
        refusal.refuse(QStringLiteral("%1 '%2': %3").arg(name, value.trimmed(), parse.problem));
    inv.link.port = parse.address;
}

void applyBaud(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // The word and its refusal text both come from the engine, so the accepted speeds and the
    // message's wording live there; a refused word leaves the default or earlier baud in place.
    if (const auto speed = engine::lineSpeedOfWord(value))
        inv.link.baud = *speed;
    else
        refusal.refuse(engine::lineSpeedRefusal(name, value));
}

void applyDelay(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // As with the baud, the engine decides what a valid delay is; inv.link.replyDelayMs changes
    // only when a number comes back.
    if (const auto ms = engine::replyDelayOfWord(value))
        inv.link.replyDelayMs = *ms;
    else
        refusal.refuse(engine::replyDelayRefusal(name, value));
}

void applyFast(Invocation& inv, const QString&, const QString&, Refusal&) {
    // A switch: the value and name are ignored, so any call only ever turns the fast reply mode
    // on, never off.
    inv.link.replyMode = engine::ReplyMode::Fast;
}

// Read against the stations file once every option is in: see the parser.
void applyNothing(Invocation&, const QString&, const QString&, Refusal&) {}

void applyAsStation(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // Only a name the engine accepts as a station's is kept; otherwise inv.station keeps its
    // earlier value.
    if (engine::isStationName(value))
        inv.station = value;
    else
        refusal.refuse(QStringLiteral("%1 '%2' is no station's name").arg(name, value));
}

void applyFolder(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    inv.folder = value;
    // An empty folder is refused, but the separator below is still added.
    if (value.isEmpty()) refusal.refuse(QStringLiteral("%1 needs a folder").arg(name));
    // The folder is made to end in a separator so names can follow it: "plc" becomes "plc/", while
    // "plc/" and "plc\" stay as given.
    if (!inv.folder.endsWith(u'/') && !inv.folder.endsWith(u'\\')) inv.folder += u'/';
}

void applyTrace(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    inv.tracePath = value;
    // The path is stored even when empty; the refusal is what stops the run.
    if (value.isEmpty()) refusal.refuse(QStringLiteral("%1 needs a file name").arg(name));
}

void applyLine(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // numberIn returns a value only when it lies in the range; the range text is passed separately
    // so the message shows it, e.g. "-32768..N" with N the engine's lastPageStart.
    if (const auto n = numberIn(value, -32768, engine::lastPageStart, name,
                                QStringLiteral("-32768..%1").arg(engine::lastPageStart), refusal))
        inv.line = static_cast<int>(*n);
}

void applyCycles(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // 0x7FFFFFFF is the largest int, so the cast below cannot overflow; zero is refused, which
    // leaves a set --cycles always at least one cycle.
    if (const auto n =
            numberIn(value, 1, 0x7FFFFFFF, name, QStringLiteral("1..2147483647"), refusal))
        inv.cycles = static_cast<int>(*n);
}

void applyHex(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.hex = true;
}

void applyArea(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // The refusal lists the words the engine accepts, e.g. "--area takes <choices>, not 'x'".
    if (const auto area = engine::areaOfWord(value))
        inv.area = *area;
    else
        refusal.refuse(
            QStringLiteral("%1 takes %2, not '%3'").arg(name, engine::areaWordChoice(), value));
}

void applyWide(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.dw512 = true;
}

void applySideBySide(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.sideBySide = true;
}

// Shared by --csv and --jsonl so both refuse an empty name alike; "-" passes here and is read
// later by the recording as standard output.
void applyRecording(QString& path, const QString& value, const QString& name, Refusal& refusal) {
    path = value;
    if (value.isEmpty())
        refusal.refuse(QStringLiteral("%1 needs a file name, or - for standard output").arg(name));
}

void applyCsv(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    applyRecording(inv.csvPath, value, name, refusal);
}

void applyJsonl(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    applyRecording(inv.jsonlPath, value, name, refusal);
}

void applyEvery(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // The upper bound is one day in milliseconds; 0 is allowed and means no pacing, as the Pacer
    // installs its wait only when everyMs is above zero.
    if (const auto n =
            numberIn(value, 0, 86400000, name, QStringLiteral("0..86400000 ms"), refusal))
        inv.everyMs = static_cast<int>(*n);
}

void applyReconnect(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.reconnect = true;
}

void applyVerify(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.verifyAfter = true;
}

// The area's own limit is checked with the command, once --area and --wide are known.
void applyLength(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // The bound here is the engine's largest image; the cast to int32 is lossless only while
    // largestImage fits in 32 bits.
    if (const auto n = numberIn(value, 1, engine::largestImage, name,
                                QStringLiteral("1..%1").arg(engine::largestImage), refusal))
        inv.length = static_cast<std::int32_t>(*n);
}

void applyForce(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.force = true;
}

void applyJson(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.json = true;
}

void applyLast(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // The count is bounded to 1..1000000; a refused value leaves inv.last unchanged.
    if (const auto n = numberIn(value, 1, 1000000, name, QStringLiteral("1..1000000"), refusal))
        inv.last = static_cast<int>(*n);
}

void applyKey(Invocation& inv, const QString& value, const QString&, Refusal& refusal) {
    // The refusal speaks of "key code" rather than the option's name; 0..255 is exactly the uint8
    // range, so the cast keeps every accepted value.
    if (const auto n =
            numberIn(value, 0, 255, QStringLiteral("key code"), QStringLiteral("0..255"), refusal))
        inv.key = static_cast<std::uint8_t>(*n);
}

// Read with the operand, whose terms it is in: see write's VALUE.
void applyExpect(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // Kept as text because its meaning depends on the operand; only a value that is empty or all
    // whitespace is refused here.
    inv.expectText = value;
    if (value.trimmed().isEmpty()) refusal.refuse(QStringLiteral("%1 needs a value").arg(name));
}

void applyRaw(Invocation& inv, const QString&, const QString&, Refusal&) {
    inv.raw = true;
}

void applyFile(Invocation& inv, const QString& value, const QString& name, Refusal& refusal) {
    // Like --trace, the name is stored first and an empty one refused.
    inv.paramFile = value;
    if (value.isEmpty()) refusal.refuse(QStringLiteral("%1 needs a file name").arg(name));
}

// The global options come first, in the order of the tool's help; a command's
// own options stand in its synopsis in the order of this table.
const std::vector<Option>& table() {
    // Built once, on the first call. The rows use designated initializers, which must name
    // Option's fields in their declared order, so a new row has to list its fields in the same
    // order as the struct. --help and --version carry no apply function.
    static const std::vector<Option> rows = {
        {.name = "--port",
         .shortName = "-p",
         .placeholder = "DEVICE",
         .help = "a port number (1 is the first serial port) or a device\n"
                 "path such as /dev/ttyUSB0; default: {variable}.\n"
                 "Given more than once: the command on each at once",
         .apply = applyPort,
         .variable = "TAMSEL_PORT",
         .environment = &Environment::port,
         .role = Role::Port,
         .leftOutOfEachRun = true,
         .needed = true},
        {.name = "--baud",
         .shortName = "-b",
         .placeholder = "9600|115200",
         .help = "line speed (default {variable}, else {default})",
         .apply = applyBaud,
         .variable = "TAMSEL_BAUD",
         .environment = &Environment::baud,
         .shownDefault = [] { return QString::number(engine::LinkSettings{}.baud); }},
        {.name = "--delay",
         .placeholder = "MS",
         .help = "reply delay in milliseconds, 0..10000 (default\n"
                 "{variable}, else {default})",
         .apply = applyDelay,
         .variable = "TAMSEL_DELAY",
         .environment = &Environment::delay,
         .shownDefault = [] { return QString::number(engine::LinkSettings{}.replyDelayMs); }},
        {.name = "--fast",
         .help = "take each reply as soon as it arrives, the delay being\n"
                 "the longest wait (default: {variable}, 1 or 0)",
         .apply = applyFast,
         .variable = "TAMSEL_FAST",
         .environment = &Environment::fast},
        {.name = "--station",
         .placeholder = "NAME[,NAME...]",
         .help = "the port, speed, delay and fast reply of a station\n"
                 "of the stations file (see tamsel-cli stations --help)",
         .apply = applyNothing,
         .role = Role::Station,
         .leftOutOfEachRun = true},
        {.name = "--all-stations",
         .help = "every station of the stations file",
         .apply = applyNothing,
         .role = Role::AllStations,
         .leftOutOfEachRun = true},
        // Left out of the help: a run on several stations gives each of its runs
        // the link in full and, with this, the station's name for the history.
        {.name = "--as-station",
         .placeholder = "NAME",
         .apply = applyAsStation,
         .role = Role::AsStation,
         .leftOutOfEachRun = true},
        {.name = "--folder",
         .placeholder = "DIR",
         .help = "folder of the program files (default ~/nordak/)",
         .apply = applyFolder},
        {.name = "--trace",
         .placeholder = "FILE",
         .help = "a line per frame sent and per reply or missing reply",
         .apply = applyTrace},
        {.name = "--help", .shortName = "-h", .role = Role::Help},
        {.name = "--version", .role = Role::Version},

        {.name = "--line", .placeholder = "N", .takenBy = {{"monitor"}}, .apply = applyLine},
        {.name = "--cycles",
         .placeholder = "K",
         .takenBy = {{"monitor"}, {"watch"}},
         .apply = applyCycles},
        {.name = "--hex", .takenBy = {{"monitor"}, {"watch"}}, .apply = applyHex},
        {.name = "--area",
         .placeholder = "program|opanel|pmetre",
         .takenBy = {{"upload", Place::OutsideMode}, {"save"}, {"compare"}},
         .apply = applyArea},
        {.name = "--wide",
         .takenBy =
             {{"upload"}, {"save"}, {"verify"}, {"monitor"}, {"compare"}, {"write"}, {"watch"}},
         .apply = applyWide},
        {.name = "--side-by-side", .takenBy = {{"compare"}}, .apply = applySideBySide},
        {.name = "--csv",
         .placeholder = "FILE",
         .takenBy = {{"monitor"}, {"watch"}},
         .apply = applyCsv},
        {.name = "--jsonl",
         .placeholder = "FILE",
         .takenBy = {{"monitor"}, {"watch"}},
         .apply = applyJsonl},
        {.name = "--every",
         .placeholder = "MS",
         .takenBy = {{"monitor"}, {"watch"}},
         .apply = applyEvery},
        {.name = "--reconnect", .takenBy = {{"monitor"}, {"watch"}}, .apply = applyReconnect},
        {.name = "--verify", .takenBy = {{"upload", Place::Mode}}, .apply = applyVerify},
        {.name = "--length",
         .placeholder = "N",
         .takenBy = {{"save"}, {"compare"}},
         .apply = applyLength},
        {.name = "--force", .takenBy = {{"save"}}, .apply = applyForce},
        {.name = "--json",
         .takenBy = {{"ports"},
                     {"stations"},
                     {"upload", Place::WithinMode},
                     {"save"},
                     {"verify"},
                     {"status"},
                     {"param get"},
                     {"read"},
                     {"history"},
                     {"compare"},
                     {"write"}},
         .apply = applyJson,
         .leftOutOfEachRun = true},
        {.name = "--last", .placeholder = "N", .takenBy = {{"history"}}, .apply = applyLast},
        {.name = "--key", .placeholder = "CODE", .takenBy = {{"lcd"}}, .apply = applyKey},
        {.name = "--expect", .placeholder = "OLD", .takenBy = {{"write"}}, .apply = applyExpect},
        {.name = "--file",
         .placeholder = "FILE",
         .takenBy = {{"param set", Place::Instead}},
         .apply = applyFile},
        {.name = "--raw", .takenBy = {{"param set"}}, .apply = applyRaw},
    };
    // Returned by reference to the static, so the span from options() and the pointers from
    // optionNamed() stay valid for the program's life.
    return rows;
}

// "param get" is taken by "param" and by its form "get"; "upload" by "upload" whatever the form.
bool isCommand(const char* use, const QString& word) {
    // A use matches the whole word or any form starting with it: for "param get", the word "param"
    // matches through "param " and "param get" matches exactly, while "par" does not, as "par " is
    // no prefix.
    const QString taker = QString::fromLatin1(use);
    return taker == word || taker.startsWith(word + u' ');
}

} // namespace

bool Option::takenByCommand(const QString& word) const {
    // True if any row of takenBy names the command or one of its forms.
    for (const Use& use : takenBy)
        if (isCommand(use.command, word)) return true;
    return false;
}

const Use* Option::useBy(const QString& word, const char* subWord) const {
    // Only an exact form matches: the bare word matches a row naming just the word, whatever
    // subWord is; with subWord "get", a row "param get" matches, while with "set" it does not. A
    // row "param get" never matches "param" with a null subWord. The first matching row is
    // returned.
    for (const Use& use : takenBy) {
        const QString taker = QString::fromLatin1(use.command);
        if (taker == word || (subWord && taker == word + u' ' + QString::fromLatin1(subWord)))
            return &use;
    }
    return nullptr;
}

bool Option::takenByForm(const QString& word, const char* subWord) const {
    // Matches exactly as useBy does, so both agree on which forms take the option.
    return useBy(word, subWord) != nullptr;
}

std::span<const Option> options() {
    // A span over the static vector; no rows are copied.
    return table();
}

const Option* optionNamed(const QString& name) {
    // A linear search comparing the exact text against the long name and, when there is one, the
    // short name, so "--port" and "-p" both find the port's row; null when none matches.
    for (const Option& option : table())
        if (name == QLatin1String(option.name) ||
            (option.shortName && name == QLatin1String(option.shortName)))
            return &option;
    return nullptr;
}

} // namespace cli
