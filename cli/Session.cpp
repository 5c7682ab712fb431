#include "cli/Session.h"

#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "platform/Interrupt.h"

namespace cli {

void ErrorLineListener::exchangeFailed(const plc::LinkFailure& failure) {
    printErrorLine(plc::noCommunicationText);
    for (const QString& line : failure.details)
        printErrorLine(line);
}

void ErrorLineListener::portUnavailable(const platform::OpenResult& result) {
    printErrorLine(plc::openFailureText(result));
}

Session::Session(const Invocation& invocation) : invocation(invocation), link_(port, sleeper) {
    link_.setListener(&listener);
    link_.setReplyDelayMs(invocation.replyDelayMs);
    link_.setReplyMode(invocation.fast ? plc::ReplyMode::Fast : plc::ReplyMode::Fixed);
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
    const platform::OpenResult opened = link_.open(invocation.portText, invocation.baud);
    if (!opened.ok()) {
        printErrorLine(plc::openFailureText(opened));
        return exitNoCommunication;
    }
    if (interrupted()) return interruptedAfter(QStringLiteral("nothing was sent"));
    return std::nullopt;
}

Steps Session::steps() {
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
