// tamsel-cli: the command-line face over the same engine as the windows.

#include "cli/Arguments.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Help.h"
#include "cli/History.h"
#include "cli/ParallelRun.h"
#include "engine/Stations.h"
#include "platform/History.h"
#include "platform/Interrupt.h"
#include "platform/Places.h"
#include "platform/StationsFile.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Installed before any command runs, so that the interruptRequested checks the sessions make
    // can see a Ctrl-C.
    platform::catchInterrupts();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    cli::Environment environment;
    // Each option tied to an environment member gets its variable's value through the pointer to
    // member; the others are skipped.
    for (const cli::Option& option : cli::options())
        if (option.environment)
            environment.*option.environment = qEnvironmentVariable(option.variable);
    // The stations file is passed as a function, and is read only if the parser calls it.
    const cli::CommandLine line =
        cli::parseCommandLine(args, environment, platform::programFolder(), [] {
            return engine::readStationBook(
                platform::readStationsFile(platform::stationsFilePath()));
        });
    switch (line.action) {
    case cli::CommandLine::Action::ToolHelp:
        cli::writeOut(cli::toolHelp());
        return cli::exitDone;
    case cli::CommandLine::Action::CommandHelp:
        cli::writeOut(cli::commandHelp(*line.command));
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
    // Two or more targets run through runOnEach, which gives the exit code; no history is kept
    // here for them.
    if (line.invocation.targets.size() >= 2) return cli::runOnEach(line);
    // A command without change runs and its code is returned; nothing goes into the history.
    if (!line.change) return line.run(line.invocation);
    const cli::Ran ran = line.change(line.invocation);
    platform::HistoryFile history(platform::historyPath());
    // Only a change command is recorded, after it ran, whatever its exit code.
    cli::keepInHistory(history, line.commandWords, line.invocation, ran);
    return ran.exitCode();
}
