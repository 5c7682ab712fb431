// start, stop, eeprom, status, param and read: one exchange each, or one per
// parameter or byte.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/HexDump.h"
#include "cli/Json.h"
#include "cli/Session.h"
#include "engine/ConfigParams.h"
#include "engine/MemoryRead.h"
#include "engine/RunControl.h"

#include <functional>

namespace cli {

namespace {
int exitFor(const engine::Exchange& exchange, Session& session) {
    if (exchange.status == engine::ExchangeStatus::Interrupted)
        return session.interruptedAfter(QStringLiteral("no reply was taken"));
    return exchange.ok() ? exitDone : exitNoCommunication;
}

// One exchange, after opening the port.
int runOne(const Invocation& inv, const std::function<engine::Exchange(engine::Link&)>& exchange) {
    Session session(inv);
    if (const auto failed = session.open()) return *failed;
    return exitFor(exchange(session.link()), session);
}

// How a command of several reads ended, for --json: whether it ran to its end,
// and why not.
std::optional<QString> endProblem(bool complete, bool interrupted, const Session& session) {
    if (complete) return std::nullopt;
    return interrupted ? QStringLiteral("interrupted") : session.problem();
}

} // namespace

int runStart(const Invocation& inv) {
    return runOne(inv, [](engine::Link& link) { return engine::startPlc(link); });
}

int runStop(const Invocation& inv) {
    return runOne(inv, [](engine::Link& link) { return engine::stopPlc(link); });
}

int runEeprom(const Invocation& inv) {
    const auto area = static_cast<std::uint8_t>(inv.area);
    return runOne(inv, [area](engine::Link& link) {
        return engine::saveEeprom(link, [area] { return area; });
    });
}

int runStatus(const Invocation& inv) {
    Session session(inv);
    if (const auto failed = session.open()) return *failed;
    const engine::Exchange status = engine::readErrorStatus(session.link());
    if (!status.ok()) return exitFor(status, session);
    const QStringList errors = engine::errorMessages(status.reply);
    if (inv.json) {
        QStringList texts;
        for (const QString& text : errors)
            texts << jsonString(text);
        printLine(JsonObject()
                      .add("status", static_cast<int>(status.reply))
                      .addRaw("errors", jsonArray(texts))
                      .text());
    } else {
        for (const QString& text : errors)
            printErrorLine(text);
        if (errors.isEmpty()) printErrorLine(QStringLiteral("no error bits set"));
    }
    return Session::toldDoubts(status.doubtful ? 1 : 0) ? exitNoCommunication : exitDone;
}

int runParamSet(const Invocation& inv) {
    return runOne(inv, [&inv](engine::Link& link) {
        return engine::writeParameter(link, *inv.parameter - engine::firstParameter, inv.value);
    });
}

int runParamGet(const Invocation& inv) {
    Session session(inv);
    if (const auto failed = session.open()) return *failed;
    engine::Link& link = session.link();
    engine::Values values;
    const int first = inv.parameter ? *inv.parameter - engine::firstParameter : 0;
    const int end = inv.parameter ? first + 1 : engine::pageCount;
    QStringList read;
    auto printJson = [&](bool complete, bool interrupted) {
        if (inv.json)
            printLine(JsonObject()
                          .addRaw("parameters", jsonArray(read))
                          .add("complete", complete)
                          .add("error", endProblem(complete, interrupted, session))
                          .text());
    };
    int doubtful = 0;
    for (int page = first; page < end; ++page) {
        if (Session::interrupted()) {
            printJson(false, true);
            return session.interruptedAfter(
                QStringLiteral("%1 of %2 parameters read").arg(page - first).arg(end - first));
        }
        const engine::Exchange got = engine::readPage(link, values, page);
        if (got.status == engine::ExchangeStatus::Interrupted) {
            printJson(false, true);
            return session.interruptedAfter(
                QStringLiteral("%1 of %2 parameters read").arg(page - first).arg(end - first));
        }
        if (!got.ok()) {
            printJson(false, false);
            return exitNoCommunication;
        }
        if (got.doubtful) ++doubtful;
        const int number = engine::firstParameter + page;
        read << JsonObject().add("number", number).add("value", static_cast<int>(got.reply)).text();
        if (inv.json) continue;
        if (inv.parameter)
            printLine(QString::number(got.reply));
        else
            printLine(QStringLiteral("%1 %2").arg(number).arg(got.reply));
    }
    printJson(true, false);
    return Session::toldDoubts(doubtful) ? exitNoCommunication : exitDone;
}

int runRead(const Invocation& inv) {
    Session session(inv);
    if (const auto failed = session.open()) return *failed;
    const engine::MemoryRead read =
        engine::readMemory(session.link(), inv.address, inv.count, Session::steps());
    const bool complete = read.end == engine::TransferEnd::Done;
    if (inv.json) {
        QStringList numbers;
        for (const char byte : read.bytes)
            numbers << QString::number(static_cast<std::uint8_t>(byte));
        printLine(JsonObject()
                      .add("address", inv.address)
                      .add("count", inv.count)
                      .addRaw("bytes", jsonArray(numbers))
                      .add("complete", complete)
                      .add("error",
                           endProblem(complete, read.end == engine::TransferEnd::Stopped, session))
                      .text());
    } else {
        for (const QString& line : hexDump(inv.address, read.bytes))
            printLine(line);
    }
    if (Session::toldDoubts(read.doubtfulReplies)) return exitNoCommunication;
    switch (read.end) {
    case engine::TransferEnd::Done:
        return exitDone;
    case engine::TransferEnd::Failed:
        return exitNoCommunication;
    case engine::TransferEnd::Stopped:
        break;
    }
    return session.interruptedAfter(
        QStringLiteral("%1 of %2 bytes read").arg(read.bytes.size()).arg(inv.count));
}

} // namespace cli
