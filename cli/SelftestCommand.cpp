// selftest: the loopback check on the port the command line names.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Session.h"
#include "engine/LoopTest.h"
#include "platform/AnyPort.h"

namespace cli {

int runSelftest(const Invocation& invocation) {
    // The plug answers no frames: the port alone, without the link.
    platform::AnyPort port;
    const platform::PortAddress& address = invocation.link.port;
    const engine::LoopTestResult result = engine::runLoopTest(port, address, Session::steps());
    for (const QString& line : engine::describeLoopTest(result, address, {}))
        printLine(line);
    if (result.stopped) {
        printErrorLine(QStringLiteral("Interrupted: the loop test did not finish."));
        return exitInterrupted;
    }
    return result.good() ? exitDone : exitNoCommunication;
}

} // namespace cli
