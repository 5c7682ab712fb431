// tamsel-cli: the command-line face over the same engine as the windows.

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Help.h"
#include "platform/Interrupt.h"
#include "platform/Places.h"

#include <QCoreApplication>

namespace cli {

int runCommand(const Invocation& invocation) {
    switch (invocation.command) {
    case Command::Ports:
        return listPorts();
    case Command::Upload:
        return runUpload(invocation);
    case Command::Verify:
        return runVerify(invocation);
    case Command::Start:
    case Command::Stop:
    case Command::Eeprom:
    case Command::Status:
        return runControl(invocation);
    case Command::Param:
        return runParam(invocation);
    case Command::Read:
        return runRead(invocation);
    case Command::Monitor:
        return runMonitor(invocation);
    case Command::Lcd:
        return runLcd(invocation);
    }
    return exitBadInput;
}

} // namespace cli

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::catchInterrupts();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const cli::CommandLine line =
        cli::parseCommandLine(args, qEnvironmentVariable("TAMSEL_PORT"), platform::programFolder());
    switch (line.action) {
    case cli::CommandLine::Action::ToolHelp:
        cli::writeOut(cli::toolHelp());
        return cli::exitDone;
    case cli::CommandLine::Action::CommandHelp:
        cli::writeOut(cli::commandHelp(line.invocation.command));
        return cli::exitDone;
    case cli::CommandLine::Action::Version:
        cli::printLine(QStringLiteral("tamsel-cli " TAMSEL_VERSION));
        return cli::exitDone;
    case cli::CommandLine::Action::Error:
        cli::printErrorLine(
            QStringLiteral("tamsel-cli: %1 (try %2)").arg(line.error, line.helpHint));
        return cli::exitBadInput;
    case cli::CommandLine::Action::Run:
        break;
    }
    return cli::runCommand(line.invocation);
}
