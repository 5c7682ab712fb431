// write: one operand's value changed in a controller that may be running, the
// rest of its five-byte block put back as read.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Json.h"
#include "cli/Session.h"
#include "engine/Modify.h"
#include "engine/ModifyText.h"

namespace cli {

namespace {

JsonObject& addNumberOrNull(JsonObject& object, const char* key,
                            const std::optional<std::int64_t>& value) {
    if (value) return object.add(key, static_cast<qint64>(*value));
    return object.addRaw(key, QStringLiteral("null"));
}

QString neighboursJson(const std::vector<engine::ModifyNeighbour>& neighbours) {
    QStringList items;
    for (const engine::ModifyNeighbour& n : neighbours)
        items << JsonObject()
                     .add("address", static_cast<int>(n.address))
                     .add("name", n.name)
                     .add("written", static_cast<int>(n.written))
                     .add("readBack", static_cast<int>(n.readBack))
                     .text();
    return jsonArray(items);
}

// The exit code of each end: a value that is not the one asked for is a
// difference, as verify's; a write that may or may not have landed is a
// communication failure.
int exitOf(engine::ModifyEnd end) {
    switch (end) {
    case engine::ModifyEnd::Written:
        return exitDone;
    case engine::ModifyEnd::NotExpected:
    case engine::ModifyEnd::Differs:
        return exitDiffers;
    case engine::ModifyEnd::Doubtful:
    case engine::ModifyEnd::Failed:
        return exitNoCommunication;
    case engine::ModifyEnd::Refused:
        return exitBadInput;
    case engine::ModifyEnd::Stopped:
        return exitInterrupted;
    }
    return exitNoCommunication;
}

} // namespace

Ran runWrite(const Invocation& inv) {
    const engine::Operand operand = inv.operands.front().parse.operand;
    // What the history keeps when nothing was read.
    engine::HistoryEntry facts;
    facts.operand = operand.text();
    facts.address = operand.address;
    facts.newValue = inv.operandValue;

    auto printJson = [&](const engine::ModifyResult* result, const Ending& end) {
        if (!inv.json) return;
        JsonObject object;
        object.add("operand", operand.text()).add("address", static_cast<int>(operand.address));
        addNumberOrNull(object, "before", result ? result->before : std::nullopt);
        object.add("value", static_cast<qint64>(inv.operandValue))
            .add("sent", result && result->writeSent);
        addNumberOrNull(object, "readBack", result ? result->readBack : std::nullopt);
        object
            .addRaw("neighbours", neighboursJson(result ? result->neighbours
                                                        : std::vector<engine::ModifyNeighbour>{}))
            .add("doubtful", result ? result->doubtfulReplies : 0)
            .add("error", end.error);
        printLine(object.text());
    };

    Session session(inv);
    if (const auto failed = session.open()) {
        printJson(nullptr, *failed);
        return {*failed, facts};
    }
    const engine::ModifyRequest request{operand, inv.dw512, inv.operandValue, inv.expect};
    const engine::ModifyResult result =
        engine::modifyOperand(session.link(), request, Session::steps());

    const int code = exitOf(result.end);
    Ending end{code, std::nullopt};
    if (code != exitDone) end.error = engine::modifyWord(result);
    // The link's own word for a failure, the doubt's for a doubtful reply.
    if (code == exitNoCommunication) end = ending(result, false);
    if (code == exitNoCommunication && !end.error)
        end.error = QStringLiteral("no communication"); // never a success
    printJson(&result, end);
    for (const QString& line : engine::modifyVerdict(result))
        printErrorLine(line);
    if (!inv.json && result.readBack) printLine(QString::number(*result.readBack));
    tellDoubts(result, inv.link.replyMode);
    if (result.end == engine::ModifyEnd::Stopped)
        session.interruptedAfter(result.writeSent ? QStringLiteral("the write was sent, its "
                                                                   "value not read back")
                                                  : QStringLiteral("nothing was written"));
    return {end, result.entry};
}

} // namespace cli
