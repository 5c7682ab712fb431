// start, stop, eeprom, status, param and read: one exchange each, or one per
// parameter or byte.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/HexDump.h"
#include "cli/Json.h"
#include "cli/Session.h"
#include "engine/CommandVerdict.h"
#include "engine/ConfigParams.h"
#include "engine/MemoryRead.h"
#include "engine/ParamFileLoad.h"
#include "engine/ParamTable.h"
#include "engine/ParamWrite.h"
#include "engine/RunControl.h"
#include "platform/Files.h"

#include <functional>

namespace cli {

namespace {

// One acknowledged command, after opening the port. An acknowledge that may be
// another frame's leaves it unknown whether the controller got the command.
Ran runAcknowledged(const Invocation& inv, const QString& what,
                    const std::function<engine::ReplyResult(engine::Link&)>& command,
                    engine::HistoryEntry facts = {}) {
    // A failed open returns its ending together with the facts given, so the history entry keeps
    // them.
    Session session(inv);
    if (const auto failed = session.open()) return {*failed, facts};
    const engine::ReplyResult result = command(session.link());
    // Recorded before the interrupted check, so the entry counts doubtful replies even when the
    // run was interrupted.
    facts.doubtful = result.doubtfulReplies;
    if (result.status == engine::ExchangeStatus::Interrupted)
        return {Ran(session.interruptedAfter(QStringLiteral("no reply was taken"))).end, facts};
    // The message names the command, for example "START may not have reached the controller…".
    // Doubts are told only for a reply that was taken.
    tellDoubts(result, inv.link.replyMode,
               QStringLiteral("%1 may not have reached the controller: its acknowledge "
                              "may be another frame's.")
                   .arg(what));
    // An interrupted exchange has already returned above, so the stopped flag is false here.
    return {ending(result, false), facts};
}

// Says each parameter as it is written and as it is read back, on standard error.
class ParamLines : public engine::ParamWriteListener {
  public:
    void written(const engine::ParamValue& param) override {
        printErrorLine(QStringLiteral("wrote %1 = %2").arg(param.number).arg(param.value));
    }
    // The read-back byte is compared with the written value. Parameter 90 written as 12 but read
    // as 11 prints "read 90 = 11, not 12 as written".
    void readBack(const engine::ParamValue& expected, std::uint8_t got) override {
        printErrorLine(got == expected.value
                           ? QStringLiteral("read %1 = %2").arg(expected.number).arg(got)
                           : QStringLiteral("read %1 = %2, not %3 as written")
                                 .arg(expected.number)
                                 .arg(got)
                                 .arg(expected.value));
    }
};

// A code the parameter table does not know may leave the controller unreachable
// (a baud code 9): it goes only when --raw asks for it as it is.
bool refusedByTable(const Invocation& inv, const engine::ParamValue& param) {
    // The check runs before any port is opened. A refused value makes the caller end with bad
    // input, having sent nothing.
    if (inv.raw || engine::paramAllowed(param.number, param.value)) return false;
    printErrorLine(
        QStringLiteral("param set: %1; --raw sends it as it is. Nothing was sent to the PLC.")
            .arg(engine::paramRefusal(param.number, param.value)));
    return true;
}

// After a write that changes how the controller is reached, what to do now.
void tellLinkChange(const engine::ParamValue& param) {
    // Only parameters that changesLink marks get a notice, with the written value in it.
    if (engine::changesLink(param.number))
        printErrorLine(QStringLiteral("param set: %1.")
                           .arg(engine::linkChangeNotice(param.number, param.value)));
}

// param set --file: the file checked whole before a byte is sent.
Ran runParamFile(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::ParamFileLoad load = engine::loadParamFile(files, inv.paramFile);
    engine::HistoryEntry facts = load.facts;
    if (!load.ok()) {
        printErrorLine(QStringLiteral("param set: %1 %2. Nothing was sent to the PLC.")
                           .arg(inv.paramFile, load.refusal));
        return Ran(badInputEnding(), facts);
    }
    const engine::ParamFile& file = load.file;
    // Every value is checked before the port opens. refusedByTable is called only for its message,
    // since without --raw it always refuses here.
    if (const auto refused = engine::firstRefused(file.values); refused && !inv.raw) {
        refusedByTable(inv, *refused);
        facts.result = QStringLiteral("bad input");
        return Ran(badInputEnding(), facts);
    }

    Session session(inv);
    if (const auto failed = session.open({inv.paramFile})) return {*failed, facts};
    ParamLines lines;
    const engine::ParamWriteResult result =
        engine::writeParameters(session.link(), file.values, lines, Session::steps());
    // The write's outcome is merged into the facts loaded from the file.
    facts = engine::paramFileEntry(facts, result);
    // written counts values from the front of the file. With 3 of 5 written, notices go only for
    // values 0 to 2, which did reach the controller.
    for (int i = 0; i < result.written; ++i)
        tellLinkChange(file.values[static_cast<size_t>(i)]);
    const bool stopped = result.end == engine::TransferEnd::Stopped;
    // The third argument is the exit code for a write that finished: differs when any read-back
    // disagrees, done otherwise.
    const Ending end = ending(result, stopped, result.differs() ? exitDiffers : exitDone);
    if (result.end == engine::TransferEnd::Failed)
        printErrorLine(QStringLiteral("param set stopped: %1.")
                           .arg(engine::paramWriteProgress(result, file.values.size())));
    tellDoubts(result, inv.link.replyMode,
               QStringLiteral("The parameters' acknowledges or values may be other frames':"));
    // For a stopped run the session reports how far the write got. The exit code is already fixed
    // in end, so its return value is not used.
    if (stopped)
        session.interruptedAfter(engine::paramWriteProgress(result, file.values.size()));
    else if (end.exitCode == exitDiffers)
        printErrorLine(QStringLiteral("%1 of %2 parameters read back differ from the file.")
                           .arg(result.differences.size())
                           .arg(file.values.size()));
    Ran ran(end, facts);
    // Per-parameter entries start from the file's own facts, not the merged ones.
    ran.lines = engine::paramFileEntries(load.facts, file.values, result);
    return ran;
}

} // namespace

Ran runStart(const Invocation& inv) {
    return runAcknowledged(inv, QStringLiteral("START"),
                           [](engine::Link& link) { return engine::startPlc(link); });
}

Ran runStop(const Invocation& inv) {
    return runAcknowledged(inv, QStringLiteral("STOP"),
                           [](engine::Link& link) { return engine::stopPlc(link); });
}

Ran runEeprom(const Invocation& inv) {
    // The area byte is captured by value into the callable that saveEeprom asks for.
    const auto area = static_cast<std::uint8_t>(inv.area);
    engine::HistoryEntry facts;
    facts.area = engine::areaWord(inv.area);
    return runAcknowledged(
        inv, QStringLiteral("EEPROM"),
        [area](engine::Link& link) { return engine::saveEeprom(link, [area] { return area; }); },
        facts);
}

int runStatus(const Invocation& inv) {
    // Every path after the open calls this exactly once, so --json always yields one object. A
    // missing or failed reply gives a null status.
    auto printJson = [&](const engine::ReplyResult* status, const QStringList& errors,
                         const Ending& end) {
        if (!inv.json) return;
        QStringList texts;
        for (const QString& text : errors)
            texts << jsonString(text);
        JsonObject object;
        if (status && status->ok())
            object.add("status", static_cast<int>(status->reply));
        else
            object.add("status", std::optional<QString>());
        printLine(object.addRaw("errors", jsonArray(texts))
                      .add("doubtful", status ? status->doubtfulReplies : 0)
                      .add("error", end.error)
                      .text());
    };
    Session session(inv);
    if (const auto failed = session.open()) {
        // No exchange took place: the status is null and doubtful is 0.
        printJson(nullptr, {}, *failed);
        return failed->exitCode;
    }
    const engine::ReplyResult status = engine::readErrorStatus(session.link());
    const Ending end = ending(status, false);
    // Error texts come only from a good reply. A failed one has no bits to decode.
    const QStringList errors = status.ok() ? engine::errorMessages(status.reply) : QStringList();
    printJson(&status, errors, end);
    if (status.status == engine::ExchangeStatus::Interrupted)
        return session.interruptedAfter(QStringLiteral("no reply was taken"));
    if (!status.ok()) return end.exitCode;
    // Said first, so that no error text below passes as the controller's.
    tellDoubts(status, inv.link.replyMode, QStringLiteral("The status may be another frame's:"));
    if (!inv.json) {
        for (const QString& text : errors)
            printErrorLine(text);
        // A reply with no error bits set still says so, rather than printing nothing.
        if (errors.isEmpty()) printErrorLine(engine::noErrorBitsText);
    }
    return end.exitCode;
}

Ran runParamSet(const Invocation& inv) {
    if (!inv.paramFile.isEmpty()) return runParamFile(inv);
    // Without --file, the parameter number must be present; it is dereferenced unchecked.
    const engine::ParamValue param{*inv.parameter, inv.value};
    const engine::HistoryEntry facts{.parameter = param.number, .value = param.value};
    if (refusedByTable(inv, param)) return Ran(badInputEnding(), facts);
    Ran ran = runAcknowledged(
        inv, QStringLiteral("The value of parameter %1").arg(param.number),
        [&param](engine::Link& link) {
            // The controller takes an index counted from firstParameter, so parameter
            // firstParameter + 5 is written as index 5.
            return engine::writeParameter(link, param.number - engine::firstParameter, param.value);
        },
        facts);
    // A link-change notice is given only once the write was acknowledged.
    if (ran.end.exitCode == exitDone) tellLinkChange(param);
    return ran;
}

int runParamGet(const Invocation& inv) {
    engine::LinkOutcome outcome;
    QStringList read;
    bool complete = false;
    auto printJson = [&](const Ending& end) {
        if (inv.json)
            printLine(JsonObject()
                          .addRaw("parameters", jsonArray(read))
                          .add("complete", complete)
                          .add("doubtful", outcome.doubtfulReplies)
                          .add("error", end.error)
                          .text());
        return end.exitCode;
    };
    Session session(inv);
    if (const auto failed = session.open()) return printJson(*failed);
    engine::Link& link = session.link();
    engine::Values values;
    // One parameter reads the single page [index, index + 1). Otherwise pages 0 to pageCount − 1
    // are read.
    const int first = inv.parameter ? *inv.parameter - engine::firstParameter : 0;
    const int end = inv.parameter ? first + 1 : engine::pageCount;
    for (int page = first; page < end; ++page) {
        // Checked before each page, so the progress counts whole pages, for example "2 of 10
        // parameters read".
        if (Session::interrupted()) {
            printJson(interruptedEnding());
            return session.interruptedAfter(
                QStringLiteral("%1 of %2 parameters read").arg(page - first).arg(end - first));
        }
        const engine::ReplyResult got = engine::readPage(link, values, page);
        if (got.status == engine::ExchangeStatus::Interrupted) {
            printJson(interruptedEnding());
            return session.interruptedAfter(
                QStringLiteral("%1 of %2 parameters read").arg(page - first).arg(end - first));
        }
        // Each parameter is a command of its own; the doubt adds up.
        outcome.status = got.status;
        outcome.doubtfulReplies += got.doubtfulReplies;
        outcome.noisyReplies += got.noisyReplies;
        if (!got.ok()) break;
        const int number = engine::firstParameter + page;
        const QString name = engine::paramName(number);
        const QString meaning = engine::paramMeaning(number, got.reply);
        // The JSON text is collected even without --json. It is only printed by printJson.
        read << JsonObject()
                    .add("number", number)
                    .add("value", static_cast<int>(got.reply))
                    .add("name", name)
                    .add("meaning", meaning)
                    .text();
        if (inv.json) continue;
        if (inv.parameter)
            printLine(QString::number(got.reply));
        else // name and meaning last, so that the number and value stay the first two fields
            printLine(QStringLiteral("%1 %2 %3 %4").arg(number).arg(got.reply).arg(name, meaning));
    }
    // True only when no page failed, since a failure breaks the loop with its status kept.
    complete = outcome.ok();
    tellDoubts(outcome, inv.link.replyMode);
    // printJson prints only with --json, but always returns the exit code.
    return printJson(ending(outcome, false));
}

int runRead(const Invocation& inv) {
    auto printJson = [&](const engine::MemoryRead& read, bool complete, const Ending& end) {
        if (!inv.json) return;
        QStringList numbers;
        // The cast keeps bytes unsigned where char is signed, so 0xFF gives 255, not −1.
        for (const char byte : read.bytes)
            numbers << QString::number(static_cast<std::uint8_t>(byte));
        printLine(JsonObject()
                      .add("address", inv.address)
                      .add("count", inv.count)
                      .addRaw("bytes", jsonArray(numbers))
                      .add("complete", complete)
                      .add("doubtful", read.doubtfulReplies)
                      .add("error", end.error)
                      .text());
    };
    Session session(inv);
    if (const auto failed = session.open()) {
        // A failed open reports an empty byte list and complete as false.
        printJson(engine::MemoryRead{}, false, *failed);
        return failed->exitCode;
    }
    const engine::MemoryRead read =
        engine::readMemory(session.link(), inv.address, inv.count, Session::steps());
    const bool stopped = read.end == engine::TransferEnd::Stopped;
    const Ending end = ending(read, stopped);
    // complete is true only for a read that ran to its end. The partial bytes are still listed.
    printJson(read, read.end == engine::TransferEnd::Done, end);
    // The hex dump shows whatever bytes arrived, even after a stop or failure.
    if (!inv.json)
        for (const QString& line : hexDump(inv.address, read.bytes))
            printLine(line);
    tellDoubts(read, inv.link.replyMode);
    // Progress is measured in bytes, for example "128 of 256 bytes read".
    if (stopped)
        return session.interruptedAfter(
            QStringLiteral("%1 of %2 bytes read").arg(read.bytes.size()).arg(inv.count));
    return end.exitCode;
}

} // namespace cli
