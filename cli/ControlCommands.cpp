// start, stop, eeprom, status, param and read: one exchange each, or one per
// parameter or byte.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/HexDump.h"
#include "cli/Session.h"
#include "engine/ConfigParams.h"
#include "engine/MemoryRead.h"
#include "engine/RunControl.h"

#include <functional>

namespace cli {

namespace {
int exitFor(const engine::Exchange& exchange) {
    return exchange.ok() ? exitDone : exitNoCommunication;
}

// One exchange, after opening the port.
int runOne(const Invocation& inv, const std::function<engine::Exchange(engine::Link&)>& exchange) {
    Session session(inv);
    if (const auto failed = session.open()) return *failed;
    return exitFor(exchange(session.link()));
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
    if (!status.ok()) return exitNoCommunication;
    for (const QString& text : engine::errorMessages(status.reply))
        printErrorLine(text);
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
    if (inv.parameter) {
        const engine::Exchange read =
            engine::readPage(link, values, *inv.parameter - engine::firstParameter);
        if (read.ok()) printLine(QString::number(read.reply));
        if (Session::toldDoubts(read.doubtful ? 1 : 0)) return exitNoCommunication;
        return exitFor(read);
    }
    int doubtful = 0;
    for (int page = 0; page < engine::pageCount; ++page) {
        if (Session::interrupted())
            return session.interruptedAfter(
                QStringLiteral("%1 of %2 parameters read").arg(page).arg(engine::pageCount));
        const engine::Exchange read = engine::readPage(link, values, page);
        if (!read.ok()) return exitNoCommunication;
        if (read.doubtful) ++doubtful;
        printLine(QStringLiteral("%1 %2").arg(engine::firstParameter + page).arg(read.reply));
    }
    return Session::toldDoubts(doubtful) ? exitNoCommunication : exitDone;
}

int runRead(const Invocation& inv) {
    Session session(inv);
    if (const auto failed = session.open()) return *failed;
    const engine::MemoryRead read =
        engine::readMemory(session.link(), inv.address, inv.count, Session::steps());
    for (const QString& line : hexDump(inv.address, read.bytes))
        printLine(line);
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
