/*
 * Holds the table of commands, built once and kept for the program's life. Each row gives the
 * command's word, its forms, an optional check, and its summary and help texts. A form has an
 * optional sub-word, its arguments with their readers, the function it runs or the change kept in
 * the history, and how it runs on several controllers. The readers here each turn one word into a
 * field of the Invocation or refuse it. The checks look at the whole Invocation once every word is
 * read, as readCommand calls them. commands() and commandNamed() both read the one static table.
 */
#include "cli/CommandTable.h"

#include "cli/Commands.h"
#include "cli/Refusal.h"
#include "engine/CompareSources.h"
#include "engine/MemoryAreas.h"
#include "engine/Modify.h"
#include "engine/OperandSlot.h"
#include "engine/Save.h"

namespace cli {

namespace {

// The name is stored even when empty, then refused, so the Invocation holds the word as typed.
void readName(Invocation& inv, const QString& command, const QString& word, Refusal& refusal) {
    inv.name = word;
    if (word.isEmpty()) refusal.refuse(QStringLiteral("%1: the name is empty").arg(command));
}

// areaOfWord gives an optional. On a word it doesn't know, inv.area keeps its earlier value and
// the refusal lists areaWordChoice().
void readArea(Invocation& inv, const QString& command, const QString& word, Refusal& refusal) {
    if (const auto area = engine::areaOfWord(word))
        inv.area = *area;
    else
        refusal.refuse(
            QStringLiteral("%1 takes %2, not '%3'").arg(command, engine::areaWordChoice(), word));
}

// numberIn is given the bounds 90 and 97, plus the label and range text for its message. Only a
// number it returns is stored, so inv.parameter otherwise keeps its earlier value.
void readParameter(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    if (const auto n =
            numberIn(word, 90, 97, QStringLiteral("parameter"), QStringLiteral("90..97"), refusal))
        inv.parameter = static_cast<int>(*n);
}

// "all" reads no number and leaves inv.parameter as it was. Any other word must be a parameter
// number.
void readParameterOrAll(Invocation& inv, const QString& command, const QString& word,
                        Refusal& refusal) {
    if (word != QLatin1String("all")) readParameter(inv, command, word, refusal);
}

void readValue(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    // The bounds 0..255 fit a std::uint8_t, so the cast keeps every value numberIn returns.
    if (const auto n =
            numberIn(word, 0, 255, QStringLiteral("value"), QStringLiteral("0..255"), refusal))
        inv.value = static_cast<std::uint8_t>(*n);
}

void readAddress(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    // 0..65535 is every 16-bit address, the top that checkReadRange measures against.
    if (const auto n = numberIn(word, 0, 65535, QStringLiteral("address"),
                                QStringLiteral("0..65535"), refusal))
        inv.address = static_cast<int>(*n);
}

void readCount(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    // The count has the same bounds, but the sum with the address is checked separately by
    // checkReadRange.
    if (const auto n =
            numberIn(word, 0, 65535, QStringLiteral("count"), QStringLiteral("0..65535"), refusal))
        inv.count = static_cast<int>(*n);
}

// Addresses are 16 bits: a read past the top would wrap round to 0. The count is
// told as given, or as its default when left out.
void checkReadRange(const Invocation& inv, const QStringList& words, Refusal& refusal) {
    // 0x10000 is 65536. Address 65520 with 16 bytes sums to 65536 and ends at byte 65535, so it
    // passes. Address 65530 with 16 sums to 65546 and is refused. words.value(1, ...) falls back
    // to the count in inv when COUNT was left out, and words[0] is ADDRESS as typed.
    if (inv.address + inv.count > 0x10000)
        refusal.refuse(QStringLiteral("read: %1 bytes from address %2 run past 65535")
                           .arg(words.value(1, QString::number(inv.count)), words[0]));
}

void readScreen(Invocation& inv, const QString&, const QString& word, Refusal& refusal) {
    // Screens are numbered from 1, so 0 is refused like 5.
    if (const auto n =
            numberIn(word, 1, 4, QStringLiteral("LCD screen"), QStringLiteral("1..4"), refusal))
        inv.screen = static_cast<int>(*n);
}

// A verify after the upload compares the program area, as the VERIFY button does.
void checkUploadVerify(const Invocation& inv, const QStringList&, Refusal& refusal) {
    // The message takes area 0 as the program area, so --verify with any other area is refused.
    // --json without --verify is refused too, unless there are two or more targets, where a run on
    // several reports in one object.
    if (inv.verifyAfter && inv.area != 0)
        refusal.refuse(QStringLiteral("upload --verify compares the program area only"));
    else if (inv.json && !inv.verifyAfter && inv.targets.size() < 2)
        refusal.refuse(QStringLiteral("upload takes --json with --verify only"));
}

// A length upload would refuse is refused before anything is read.
void checkSaveLength(const Invocation& inv, const QStringList&, Refusal& refusal) {
    // Without --length there is nothing to check.
    if (!inv.length) return;
    // The area is found from --area and the dw512 flag, as upload finds it, so the limit is the
    // one upload would apply.
    const engine::MemoryArea area = engine::uploadArea(inv.area, inv.dw512);
    // A non-empty problem is a refusal, prefixed with the option so the operator knows which value
    // is at fault.
    if (const QString problem = engine::saveLengthProblem(*inv.length, area); !problem.isEmpty())
        refusal.refuse(QStringLiteral("save --length: ") + problem);
}

// Two recordings on standard output would interleave their records.
void checkRecordings(const Invocation& inv, const QStringList&, Refusal& refusal) {
    // "-" names standard output for both recordings.
    if (inv.csvPath == QLatin1String("-") && inv.jsonlPath == QLatin1String("-"))
        refusal.refuse(
            QStringLiteral("monitor: --csv and --jsonl can't both go to standard output"));
}

// "set" takes N VALUE or --file, never both.
void checkParam(const Invocation& inv, const QStringList& words, Refusal& refusal) {
    // The words include the sub-word. "param set 91 5" gives three words and passes. "set --file F
    // 91" gives two words beside a file and is refused. "set" alone without a file asks for a
    // number, and "set 91" without a file asks for VALUE.
    const bool set = words.value(0) == QLatin1String("set");
    const bool file = !inv.paramFile.isEmpty();
    if (set && file && words.size() > 1)
        refusal.refuse(QStringLiteral("param set takes N VALUE or --file FILE, not both"));
    else if (set && !file && words.size() < 2)
        refusal.refuse(QStringLiteral("param needs a parameter number (90..97)"));
    else if (set && !file && words.size() < 3)
        refusal.refuse(QStringLiteral("param needs VALUE"));
}

// compare: B, as A is read by readName.
void readOtherName(Invocation& inv, const QString& command, const QString& word, Refusal& refusal) {
    // Stored even when empty, then refused, as readName does for A.
    inv.otherName = word;
    if (word.isEmpty()) refusal.refuse(QStringLiteral("%1: the name is empty").arg(command));
}

// True when either side is the controller word. It is also compare's needsPort, so two files open
// no port.
bool comparesController(const Invocation& inv) {
    return engine::isControllerWord(inv.name) || engine::isControllerWord(inv.otherName);
}

// --length is the length read from the controller: with two files it has nothing to do.
void checkCompare(const Invocation& inv, const QStringList&, Refusal& refusal) {
    // Without --length there is nothing to check.
    if (!inv.length) return;
    // --length only limits a read from the controller, so two files are refused with it.
    if (!comparesController(inv))
        refusal.refuse(QStringLiteral("compare --length is the length read from the PLC: give "
                                      "plc as A or B"));
    else if (const QString problem =
                 engine::saveLengthProblem(*inv.length, engine::uploadArea(inv.area, inv.dw512));
             !problem.isEmpty())
        refusal.refuse(QStringLiteral("compare --length: ") + problem);
}

// An operand may be typed over several words, "W" "12" as "W 12": a word that
// is no operand on its own goes on the one before while that is not whole.
void readOperandWord(Invocation& inv, const QString&, const QString& word, Refusal&) {
    // Each word is parsed alone first. A word that doesn't parse alone, following an operand that
    // doesn't parse either, is joined onto it and the join is parsed again. If "W" and "12" fail
    // alone, "W" is pushed, then "12" makes "W 12". readCommand has already fixed which words are
    // operands, so write's last word always goes to VALUE.
    const engine::OperandParse alone = engine::parseOperand(word, inv.dw512);
    // A word that parses alone always starts a new operand, even when the one before is still
    // incomplete. That earlier operand then stays bad and is told by operandsRead.
    if (!alone.ok() && !inv.operands.empty() && !inv.operands.back().parse.ok()) {
        TypedOperand& last = inv.operands.back();
        last.text += u' ' + word;
        last.parse = engine::parseOperand(last.text, inv.dw512);
        return;
    }
    // Operands are never refused here. operandsRead and the checks report them once all are read.
    inv.operands.push_back({word, alone});
}

// The first operand that is none, in the grammar's words.
bool operandsRead(const Invocation& inv, const QString& command, Refusal& refusal) {
    // Only the first bad operand is told, in the parser's own words.
    for (const TypedOperand& typed : inv.operands)
        if (!typed.parse.ok()) {
            refusal.refuse(QStringLiteral("%1: %2").arg(command, typed.parse.problem));
            return false;
        }
    return true;
}

// VALUE and --expect OLD, read in the operand's terms once it is known.
void readWriteValue(Invocation& inv, const QString& command, const QString& word,
                    Refusal& refusal) {
    // A wrong operand count or an unreadable operand is left silent here, because checkWrite
    // refuses it with a better message after every word is read.
    if (inv.operands.size() != 1 || !inv.operands.front().parse.ok()) return; // see checkWrite
    const engine::Operand& operand = inv.operands.front().parse.operand;
    // An operand a write may not change is left to checkWrite too.
    if (!engine::modifyOperandProblem(operand, inv.dw512).isEmpty()) return;
    const engine::ModifyValueParse value = engine::parseModifyValue(word, operand);
    if (!value.ok()) {
        refusal.refuse(QStringLiteral("%1: %2").arg(command, value.problem));
        return;
    }
    // VALUE is read in the operand's own terms, since a bit, a word and a double word each take
    // different ranges.
    inv.operandValue = value.value;
    // expectText was stored by the --expect option, which readCommand applies before any word. A
    // null text means --expect was not given.
    if (inv.expectText.isNull()) return;
    const engine::ModifyValueParse old = engine::parseModifyValue(inv.expectText, operand);
    // OLD is parsed against the same operand only after VALUE was read.
    if (!old.ok())
        refusal.refuse(QStringLiteral("%1 --expect: %2").arg(command, old.problem));
    else
        inv.expect = old.value;
}

// One operand, one a write may change: nothing is sent for any other.
void checkWrite(const Invocation& inv, const QStringList&, Refusal& refusal) {
    // With more than one operand, each is quoted as typed and the list joined with "and", so the
    // operator sees how the words were grouped.
    if (inv.operands.size() > 1) {
        QStringList typed;
        for (const TypedOperand& each : inv.operands)
            typed << QLatin1Char('\'') + each.text + QLatin1Char('\'');
        refusal.refuse(QStringLiteral("write takes one operand and its value, not %1")
                           .arg(typed.join(QStringLiteral(" and "))));
        return;
    }
    // Past this point there is exactly one operand, and it parsed.
    if (!operandsRead(inv, QStringLiteral("write"), refusal)) return;
    const engine::Operand& operand = inv.operands.front().parse.operand;
    // An operand that parses but may not be written is refused here, before any port is opened.
    if (const QString problem = engine::modifyOperandProblem(operand, inv.dw512);
        !problem.isEmpty())
        refusal.refuse(QStringLiteral("write: %1").arg(problem));
}

// Operands a cycle can poll, each once: a recording has a column for each.
void checkWatch(const Invocation& inv, const QStringList&, Refusal& refusal) {
    // Every operand must parse before the count and kinds are checked.
    if (!operandsRead(inv, QStringLiteral("watch"), refusal)) return;
    // The limit is engine::mostPolledOperands, and the message gives both it and the count typed.
    if (std::ssize(inv.operands) > engine::mostPolledOperands) {
        refusal.refuse(QStringLiteral("watch takes at most %1 operands, not %2")
                           .arg(engine::mostPolledOperands)
                           .arg(inv.operands.size()));
        return;
    }
    QStringList names;
    for (const TypedOperand& typed : inv.operands) {
        const engine::Operand& operand = typed.parse.operand;
        // An operand with no slot kind is refused with its address as a word operand, so the
        // operator can watch that word instead.
        if (engine::operandSlotKind(operand) == engine::MonitorSlots::Kind::None) {
            refusal.refuse(QStringLiteral("watch: %1 is a byte; watch reads bits, words and "
                                          "double words (%2:word)")
                               .arg(operand.text(), engine::hexAddress(operand.address)));
            return;
        }
        // Duplicates are compared by operand.text(), the parsed operand's own text, not by the
        // words typed.
        if (names.contains(operand.text())) {
            refusal.refuse(QStringLiteral("watch: %1 is given twice").arg(operand.text()));
            return;
        }
        names << operand.text();
    }
    // The same clash check as monitor's checkRecordings, since watch writes recordings as monitor
    // does.
    if (inv.csvPath == QLatin1String("-") && inv.jsonlPath == QLatin1String("-"))
        refusal.refuse(QStringLiteral("watch: --csv and --jsonl can't both go to standard output"));
}

// The NAME argument shared by upload, save and verify. Its reader is readName.
const Argument name{"NAME", false, readName};

// A function-local static, built on the first call and kept for the program's life. The span and
// pointers that commands() and commandNamed() give out point into it.
const std::vector<Command>& table() {
    static const std::vector<Command> rows = {
        {.word = "ports",
         .forms = {{.run = listPorts}},
         .talksToController = false,
         .summary = "serial ports the system sees: device,\n"
                    "stable name, description, maker, USB VID:PID,\n"
                    "serial number",
         .help =
             R"(Lists the serial ports the system sees, one a line: device, its stable
/dev/serial/by-id name, description, maker, USB VID:PID and serial number, "-"
where the system does not say. Needs no port. The stable name stays the same
from one plug-in to the next: give it with --port or TAMSEL_PORT.
With --json one object, null where the system does not say:
  {"ports": [{"device": D, "byId": T, "description": T, "manufacturer": T,
              "vendorId": "0403", "productId": "6001", "serialNumber": T}, ...]}
)"},
        {.word = "stations",
         .forms = {{.run = listStations}},
         .talksToController = false,
         .summary = "the stations file's controllers: name, port,\n"
                    "baud, delay, fast reply, note",
         .help =
             R"(Lists the stations of $XDG_CONFIG_HOME/tamsel/stations.ini (default
~/.config/tamsel/stations.ini), in name order, one a line: name, port, baud,
reply delay in ms, fast reply (yes or no) and note, "-" for none. Needs no port.
A station is one [NAME] section, NAME being a letter, then letters, digits,
'.', '-' or '_':
  [press3]
  port = rfc2217://press3-gateway.plant.example:4001
  baud = 115200
  delay = 30
  fast = 1
  note = the press by the east door
port is any address --port takes and must be given; baud is 9600 or 115200
(default 9600), delay 0..10000 (default 30), fast 1 or 0 (yes or no, default
0). Any other key makes the station bad, as does a key or a section given
twice. A comment is a line starting with ';' or '#'; a value is the rest of its
line, ';' and '#' included. Control characters (U+202E too) are refused. A bad
station is named on standard error with each line at fault and left out of the
list; --station refuses it. A line before the first section makes the whole
file unusable. A command without --station or --all-stations never reads it.
--station NAME runs a command on that station: its port, baud, delay and fast
reply, the TAMSEL_ variables left unread; --port, --baud, --delay or --fast
given beside it win.

With --json one object; "stations" holds the good ones, "bad" the others:
  {"file": F, "found": bool, "problem": T,
   "stations": [{"name": N, "port": P, "baud": B, "delay": D, "fast": bool,
                 "note": T}, ...],
   "bad": [{"name": N, "problem": T}, ...], "error": E}
"found" is whether the file exists; "problem" is null, or why the whole file
can't be used (then there are no stations); "note" is null for none; "error" is
null, or "bad input" when a station or the file is bad.
Exit status 0, or 3 when a station or the file is bad.
)"},
        {.word = "selftest",
         .forms = {{.run = runSelftest}},
         .summary = "loopback check of the port with a plug that\n"
                    "bridges TX and RX",
         .help =
             R"(For a loopback plug (TX and RX bridged) on the port, local or behind a gateway:
sends every byte value 0..255 at 9600 and at 115200 bit/s, checks that each
comes back unchanged, and says what that means: adapter, driver and speed good,
with the latency measured; or which byte came back wrong or not at all. Through
socket:// the speed can't be set, so only the gateway's own speed is tested, and
said so. Interrupted, it names how far each speed got. Exit 0 when the loop is
good, 2 when not, 130 interrupted. Nothing else may be on the port: a controller
would take the bytes as frames.
)"},
        {.word = "upload",
         .forms = {{.arguments = {name},
                    .change = runUpload,
                    .several = OnSeveral{[](const Invocation& inv) {
                        // The job depends on this invocation: with --verify each controller runs
                        // an upload and then a verify.
                        return inv.verifyAfter ? Job::UploadVerify : Job::Upload;
                    }}}},
         .check = checkUploadVerify,
         .help =
             R"(Writes a file into the controller's memory in acknowledged five-byte blocks:
  program   NAME.plx into the program area at H2400 (H3A00 with --wide), the default
  opanel    NAME.lcd into the O-panel text area at HA000
  pmetre    NAME.lcd into the Pmetre text area at HBC00
A NAME with a path separator is the file itself. A missing file, or one too
large for its area, sends nothing (exit 3). On a terminal a progress bar shows
on standard error.

After the file come zeros: the 0 that ends the program and the rest of its
last block, inside the area only. Nothing is written past the area's last byte
(H7FFF, or HFFFF for the text areas): a file that fills the area (23552 bytes,
17920 with --wide, 24576 opanel, 17408 pmetre) gets no closing 0.

--verify then reads the program back and compares it, as verify does, with
its output; one exit status: 0 when both worked, 1 when the comparison found
differences, 2 on a communication failure in either.
)"},
        {.word = "save",
         .forms = {{.arguments = {name},
                    .change = runSave,
                    .several = OnSeveral{always<Job::Save>, true}}},
         .check = checkSaveLength,
         .summary = "the area into a file that upload puts back",
         .help =
             R"(Reads an area of the controller byte by byte into the file upload takes back:
  program   into NAME.plx from the program area at H2400 (H3A00 with --wide)
  opanel    into NAME.lcd from the O-panel text area at HA000
  pmetre    into NAME.lcd from the Pmetre text area at HBC00
The file holds the area up to its last byte that is not 0, or exactly N bytes
with --length. Upload writes zeros after a file's end, so "upload NAME" puts
back the bytes that were there and "verify NAME" then passes. The file may be
longer than the program last uploaded: bytes of an older, longer program past
its end are kept, so that the area comes back as it was.

The file is written at the end, through a temporary file beside it: a failed
or interrupted save leaves no file and the old one as it was. An existing file
is refused unless --force, even one that appears while the area is read (exit
4); so is a file of NAME that is not the one being saved (NAME.stl, or NAME.lcd
when saving NAME.plx), links included. A NAME.plx that is a symbolic link is
written through: --force replaces the file it leads to, and the link stays. A
temporary file .NAME.plx.tamsel-* that a killed save left is removed by the
next save of that file. Without --length the file ends at the program: the LCD
screens (H3B70) and, without --wide, the LP words (H3C00), which the controller
rewrites while it runs, are left out and the save says so. A byte whose reply
may be another frame's is read again, up to three times, once the line is
quiet; one still in doubt fails the save: a copy is exact or not written.
With --json one object:
  {"bytes": N, "path": P, "sha256": H, "doubtful": D, "reReads": R, "error": E}
"bytes" and "sha256" (hex) are the file's, null when none was written;
"reReads" counts the bytes read again; "error" as for verify, or "nothing to
save" or "not written".
Exit status 0 saved, 1 the area holds only zeros (no file), 2 on a
communication failure or doubtful replies, 3 nothing was sent (a refused file
or length), 4 the file could not be written, 130 interrupted.
)"},
        {.word = "verify",
         .forms = {{.arguments = {name},
                    .change = runVerify,
                    .several = OnSeveral{always<Job::Verify>}}},
         .help =
             R"(Reads the program area (H2400, H3A00 with --wide) back byte by byte and compares
it with NAME.plx and its trailing 0 (none for a file that fills the area). Each
difference is a line on standard output: the offset, the file's byte and the
controller's, in decimal. Then
"Program Verify" or "Program Dont Verify" on standard error, only when certain:
a match seen in doubtful replies is "The program may match", and a verify that
could not read the controller says so. Differences in the LCD screens or the
LP words, which the controller rewrites while it runs, are listed and told but
fail nothing. With --json one object is printed instead of the lines, whatever
the end:
  {"verified": bool, "complete": bool, "length": L, "compared": N,
   "differences": [{"address": A, "computer": C, "plc": P, "live": bool}, ...],
   "liveDifferences": V, "doubtful": D, "reReads": R, "error": E}
"complete" is whether the comparison ran to its end; "compared" counts the
bytes compared, the trailing 0 included; "doubtful" the replies that may be
another frame's; "error" is null, or what went wrong: "no reply", "wrong
reply", "port lost", "no port", "interrupted", "bad input" (nothing was sent),
or "doubtful replies" when "doubtful" is above 0.
Exit status 0 when the same, 1 when they differ, 2 on a communication failure.
)"},
        {.word = "compare",
         .forms = {{.arguments = {{"A", false, readName}, {"B", false, readOtherName}},
                    .run = runCompare}},
         .check = checkCompare,
         .summary = "two programs byte by byte: files, or plc for\n"
                    "the area read now",
         .help =
             R"(Compares two images of one area byte by byte. A and B are each a program file,
named as upload names it (NAME.plx, NAME.lcd with --area opanel|pmetre, in the
folder; a NAME with a path separator is the file itself), or the word plc: the
area as the controller holds it now, read byte by byte as save reads it (a
program named plc is plc.plx). --wide is the "512 DW" box, as for upload.

A file is checked as upload checks it: a missing, unreadable or empty file, or
one longer than the area, is refused before anything is sent (exit 3). plc
reads as many bytes as the other side's file, the whole area when both are plc
(read one after the other), or N bytes with --length. Two files need no port,
and none is opened. A byte read that stays doubtful when read again ends the
read: nothing is compared (exit 2). Nothing goes into the history.

Each run of differing bytes is a line on standard output, its addresses, its
length, the names of its first and last byte where the listing has them, "live"
for memory the running controller rewrites (the LCD screens, and the LP words
without --wide), and how many positions each side is missing (past its end);
then the bytes, 16 a line, in hex and as text, A's line over B's
(--side-by-side: on one line). The last line sums up. The verdict is on
standard error, with a note when live memory differs.
With --json one object instead of the lines, whatever the end:
  {"a": A, "b": B, "area": "program", "equal": bool, "compared": N,
   "programDifferences": N, "liveDifferences": N,
   "runs": [{"address": N, "length": N, "live": bool, "a": [B, ...],
             "b": [B, ...]}, ...], "doubtful": D, "error": E}
A and B being "plc" or the file's path; a side's bytes end where it ends;
"doubtful" and "error" as for verify.
Exit status 0 when the same or different only in live memory, 1 when program
bytes differ, 2 on a communication failure or a doubtful byte, 3 nothing was
compared (a refused file, argument or length), 130 interrupted.
)",
         .needsPort = comparesController},
        {.word = "start",
         .forms = {{.change = runStart, .several = OnSeveral{always<Job::Start>}}},
         .help =
             R"(Starts the controller.
)"},
        {.word = "stop",
         .forms = {{.change = runStop, .several = OnSeveral{always<Job::Stop>}}},
         .listedWithPrevious = true,
         .help =
             R"(Stops the controller.
)"},
        {.word = "eeprom",
         .forms = {{.arguments = {{"an area (program, opanel or pmetre)", false, readArea,
                                   "program|opanel|pmetre"}},
                    .change = runEeprom,
                    .several = OnSeveral{always<Job::Eeprom>}}},
         .help =
             R"(Makes the controller commit that memory area to its EEPROM.
)"},
        {.word = "status",
         .forms = {{.run = runStatus, .several = OnSeveral{always<Job::Status>}}},
         .summary = "the error status as the ERROR texts, one a line",
         .help =
             R"(Reads the controller's error status and prints each reported error as the
ERROR button's text, one a line on standard error; "no error bits set" when
there is none. With --json one object on standard output instead:
  {"status": S, "errors": ["Program Defect", ...], "doubtful": D, "error": E}
S being the status byte (null when none was read); "doubtful" and "error" as
for verify.
)"},
        {.word = "param",
         .forms = {{.subWord = "get",
                    .arguments = {{"a parameter number (90..97) or all", false, readParameterOrAll,
                                   "N|all"}},
                    .run = runParamGet,
                    .several = OnSeveral{always<Job::ParamGet>}},
                   {.subWord = "set",
                    .arguments = {{"a parameter number (90..97)", true, readParameter, "N"},
                                  {"VALUE", true, readValue}},
                    .change = runParamSet,
                    .several = OnSeveral{always<Job::ParamSet>}}},
         .check = checkParam,
         .summary = "parameters 90..97",
         .help =
             R"(Reads or writes the controller's configuration parameters 90..97. "get N"
prints the value; "get all" prints each parameter's number, value, name and
what the value means, one a line ("97 6 Baud Rate 115.2 kbaud"; a code with no
meaning says "unknown code N"). "get" with --json prints one object:
  {"parameters": [{"number": 90, "value": V, "name": "RS 485",
                   "meaning": "RTU Slave"}, ...], "complete": bool,
   "doubtful": D, "error": E}
"complete" is whether every parameter asked for was read; "error" as for verify.

"set N VALUE" takes the codes the parameter has: 90 RS 485 mode 1..4, 93 COM3
device 1..7, 94 extension device 1..7, 95 follow mode 1..3, 97 baud rate 1..6
(9.6, 14.4, 19.2, 38.4, 57.6, 115.2 kbaud); 91, 92 and 96 take 0..255. Another
code sends nothing (exit 3, naming the codes taken) unless --raw is given, which
sends it as it is. After a write of 90, 96 or 97, which change how the
controller is reached, a line on standard error says what to do.

"set --file FILE" writes the parameters a parameters file holds, then reads
each back and compares. The file is that object, as "param get all --json"
writes it: "parameters" lists the parameters to write, each once, in the order
written; any of 90..97 may be left out. "complete", "doubtful" and "error" may be
left out too; when given they must be true, 0 and null: a file of a read that
went wrong is refused. The whole file is checked first (JSON, at most 64 KiB,
numbers 90..97, whole values 0..255, codes as for "set N VALUE" unless --raw);
a bad one sends nothing (exit 3). Each
write and each read-back is a line on standard error. Exit status 0 when every
value read back is the one written, 1 when one differs, 2 on a communication
failure.
)"},
        {.word = "read",
         .forms = {{.arguments = {{"ADDRESS", false, readAddress}, {"COUNT", true, readCount}},
                    .run = runRead}},
         .check = checkReadRange,
         .summary = "memory bytes as a hex dump",
         .help =
             R"(Reads COUNT memory bytes (default 16) from ADDRESS, one exchange each, and
prints them as a hex dump: address, 16 bytes, and their ASCII text. ADDRESS and
COUNT are 0..65535, decimal or hex with 0x; the bytes may not run past 65535.
With --json one object, the bytes read as numbers, whatever the end:
  {"address": A, "count": N, "bytes": [B, ...], "complete": bool,
   "doubtful": D, "error": E}
"doubtful" and "error" as for verify.
)"},
        {.word = "write",
         .forms = {{.arguments = {{"OPERAND", false, readOperandWord, nullptr, true},
                                  {"VALUE", false, readWriteValue}},
                    .change = runWrite}},
         .check = checkWrite,
         .summary = "one operand's value, read back",
         .help =
             R"(Writes VALUE into OPERAND of a controller that may be running. OPERAND is
written as the listing names it: I 5, O 0, T 3, F 10 (a bit: 0 or 1), W 12 (a
word: -32768..32767), W 12.3 (bit 3 of W 12), D 12 (a double word), ST 4, LP 7
(where they lie moves with --wide, the "512 DW" box), or a raw address
0x2218:byte, 0x2218:word or 0x2218:dword. The blank after the area is optional
and may be typed as two words: write W12 5, write "W 12" 5 and write W 12 5
are the same. VALUE is decimal, or the bytes' pattern in hex as the monitor
shows it: HFFFF or 0xFFFF (-1 for a word).

The controller takes memory in five-byte blocks only: the block around the
operand is read, the operand's bytes (or its bit) set, the block written, and
read back. What else the block holds is written back as read; a neighbour
that the running program changed meanwhile is named. --expect OLD writes only
when the operand holds OLD now; else nothing is written (exit 1).

The verdict comes on standard error, "W 12 = 1234 (was 17), read back 1234",
with a line per neighbour that read back otherwise than written; the value
read back on standard output. With --json one object instead of the value:
  {"operand": "W 12", "address": A, "before": B, "value": V, "sent": bool,
   "readBack": R, "neighbours": [{"address": A, "name": "W 13 low byte",
   "written": W, "readBack": R}, ...], "doubtful": D, "error": E}
"before" and "readBack" are null when not read beyond doubt; "sent" is whether
the write frame went out; "error" is null, "not as expected", "differs", or
as for verify. An operand, value or OLD that is refused (an unknown operand,
a bit above 15, a value out of range, an address outside the data areas such
as the program area) sends nothing and opens no port. Each write is a line in
the history, with the operand, its address and the values before, written and
read back.
Exit status 0 written and read back, 1 not as expected or read back otherwise,
2 on a communication failure or doubtful replies (the write may have landed),
3 refused (nothing was sent), 130 interrupted.
)"},
        {.word = "monitor",
         .forms = {{.arguments = {{"LISTING", false, readName}}, .run = runMonitor}},
         .check = checkRecordings,
         .listingBreak = 4, // the page's options, then the recording's
         .help =
             R"(Prints a page of the listing LISTING.stl (a path is used as given), from line N
(default 0), each line with its operand's value, once per cycle. --cycles ends
after K cycles; without it the monitor runs until Ctrl-C. --hex shows values in
hex, --wide is the "512 DW" box. On a terminal the page is redrawn in place;
into a pipe or a file each cycle is a block of lines, blocks apart by a blank line.

Recordings: --csv FILE and --jsonl FILE write one record per cycle (FILE "-":
standard output, instead of the page). A record holds the time, ISO 8601 with
milliseconds and offset, and the value of each line of the page that has an
operand: bits 0 or 1, words and double words signed (with --hex as the page
shows them, H and hex digits). The CSV file starts with a header row: "time",
then each line as its listing line number and text, "12 LDW 10". A JSON line is
  {"time": "2026-05-04T10:15:30.125+02:00", "values": {"12": -1, "13": 1}}
keyed by line number (strings "H1F" with --hex). The file is created or
emptied once the first cycle has been read; a file this command reads, a file of
the program (NAME.stl, .plx, .lcd), a FIFO or a device is refused. Every record
is written whole; a failure or Ctrl-C ends the recording after the last whole
cycle, and a file that can't be written on (a full disk) ends it with exit 4.
--every MS starts a cycle every MS milliseconds (default: each as soon as the
last ends); a cycle that takes longer is said once.

--reconnect rides through a lost link: when the port is lost or the controller
stops answering, the cycle it broke is dropped, a gap is recorded and said once
on standard error, and a cycle is tried again every 2 s (the port opened again
when it went) until the controller answers, which is said too; Ctrl-C ends the
wait at once. The CSV file gets a last column "gap", empty in a cycle's row; a
gap's row has its time, no values and why: "port lost", "no reply" or "wrong
reply". A gap's JSON line is
  {"time": "2026-05-04T10:15:32.410+02:00", "gap": "port lost"}
No gap is recorded before the first cycle. --cycles counts cycles recorded,
not gaps, and the run then ends with exit 0, gaps or not. A port that can't be
opened at the start still ends the run (exit 2).
)"},
        {.word = "watch",
         .forms = {{.arguments = {{"OPERAND", false, readOperandWord, "OPERAND...", true}},
                    .run = runWatch}},
         .check = checkWatch,
         .listingBreak = 3, // the cycle's options, then the recording's
         .summary = "operands' values, a line per cycle",
         .help =
             R"(Reads up to 20 operands once per cycle, as monitor reads a listing page, and
prints a line per cycle: the time the cycle began, then each operand and its
value, "2026-05-04T10:15:30.125+02:00  W 12=1234  F 3=1". Operands are
written as for write (a bit, word bit, word or double word; no raw byte), each
once; the blank inside one is optional, so watch W 12 F 3 watches W 12 and F 3.
--hex shows words and double words in hex, --wide is the "512 DW" box.

--cycles, --every, --csv, --jsonl and --reconnect are monitor's: the
recordings' columns (CSV) and keys (JSON lines) are the operands as written,
"W 12", rather than listing lines:
  time,W 12,F 3
  {"time": "2026-05-04T10:15:30.125+02:00", "values": {"W 12": 1234, "F 3": 1}}
Exit status as for monitor.
)"},
        {.word = "history",
         .forms = {{.run = showHistory}},
         .talksToController = false,
         .summary = "what was uploaded, saved, verified, written,\n"
                    "started and stopped, when and where",
         .help =
             R"(Shows the history: a line for every upload, save, verify, eeprom, start, stop
and parameter write, from tamsel-cli and from the windows, oldest first. Needs
no port. On a terminal a table under a header: time, face ("cli" or "window"),
command and area (a parameter written as 96=3), result, bytes, doubtful
replies, station, port as typed, file and the start of its SHA-256. --last N
shows the newest N entries only.

The history is $XDG_STATE_HOME/tamsel/history.jsonl (~/.local/state/tamsel/
history.jsonl when XDG_STATE_HOME is unset), one JSON object a line:
  {"time": "2026-05-04T10:15:30.125+02:00", "face": "cli",
   "port": "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
   "portResolved": "/dev/ttyUSB0", "command": "upload",
   "area": "program", "file": "/home/ana/nordak/press3.plx",
   "sha256": "9f86...", "bytes": 1204, "result": "ok", "doubtful": 0,
   "station": "press3", "parameter": null, "value": null}
null where a field does not apply. "result" is "ok", "differs" (verify or a
parameter read back unlike the file), or the "error" word of the command's
--json ("no reply", "port lost", "bad input", "interrupted", ...). "bytes"
counts those acknowledged (upload), compared (verify), saved (save) or the
parameters written (param set --file). "station" is the station the port was
chosen by (--station, each controller of a run on several stations, or the
windows' port prompt); "parameter" and "value" the parameter written and its
value (param set N VALUE, SAVE in the windows). Every command run is a line,
one refused for bad input included; upload --verify is a line for the upload
and one for the verify; a line is written whole or not at all. A history that
can't be written is said on standard error and changes no command's result.

--json prints the entries shown as the file holds them, one object a line
(JSON Lines), for jq and scripts. Only the file's last 8 MiB is read; lines that
are no entries are skipped and counted on standard error. Exit status 0, or 3
when the history can't be read.
)"},
        {.word = "lcd",
         .forms = {{.arguments = {{"a screen (1..4)", false, readScreen, "1|2|3|4"}},
                    .run = runLcd}},
         .help =
             R"(Prints the two rows of that LCD screen. --key holds the operator panel key CODE
(0..255, decimal or hex with 0x; 0 is none) in every read, as the O-PANEL
window does while a key is down. Control bytes print as ".".
)"},
    };
    // Every caller gets the same vector, so row order is the order commands() lists.
    return rows;
}

} // namespace

// A view over the static table, valid for the program's life.
std::span<const Command> commands() {
    return table();
}

// A linear search comparing the exact text, case included. The first row with that word wins, and
// an unknown word gives null, which parseCommandLine refuses as an unknown command.
const Command* commandNamed(const QString& word) {
    for (const Command& command : table())
        if (word == QLatin1String(command.word)) return &command;
    return nullptr;
}

} // namespace cli
