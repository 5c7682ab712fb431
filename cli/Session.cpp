#include "cli/Session.h"

#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "platform/Interrupt.h"

namespace cli {

void ErrorLineListener::exchangeFailed(const engine::LinkFailure& failure) {
    printErrorLine(engine::noCommunicationText);
    for (const QString& detail : failure.details)
        printErrorText(detail);
}

void ErrorLineListener::portUnavailable(const platform::OpenResult& result) {
    printErrorLine(engine::openFailureText(result));
}

Session::Session(const Invocation& invocation) : invocation(invocation), link_(port, sleeper) {
    link_.setListener(&listener);
    link_.setSettings(invocation.link);
}

Session::~Session() {
    link_.closePort();
    link_.setTrace(nullptr);
    link_.setListener(nullptr);
}

std::optional<int> Session::open() {
    if (!invocation.tracePath.isEmpty()) {
        const QString why = trace.open(invocation.tracePath);
        if (!why.isEmpty()) {
            printErrorLine(QStringLiteral("tamsel-cli: the trace file %1 could not be written: %2")
                               .arg(invocation.tracePath, why));
            return exitBadInput;
        }
        link_.setTrace(&trace);
    }
    const platform::OpenResult opened = link_.open();
    if (!opened.ok()) {
        printErrorLine(engine::openFailureText(opened));
        return exitNoCommunication;
    }
    if (interrupted()) return interruptedAfter(QStringLiteral("nothing was sent"));
    return std::nullopt;
}

engine::Steps Session::steps() {
    return {nullptr, [] { return platform::interruptRequested(); }};
}

bool Session::interrupted() {
    return platform::interruptRequested();
}

int Session::interruptedAfter(const QString& howFar) {
    link_.closePort();
    printErrorLine(QStringLiteral("Interrupted: %1.").arg(howFar));
    return exitInterrupted;
}

} // namespace cli
