/*
 * Parses the command line and answers help and version before any display is needed, then rejects
 * an option given without a value. It reads the port or station choice and, with --trace, starts
 * the trace before any window, ending with code 2 when the file can't be written or is one of the
 * program's own inputs. Only after that does it create the application, the program folder and the
 * platform services. Root is built on them and the event loop runs.
 */
#include "app/Root.h"
#include "platform/AnyPort.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/History.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/PortAddress.h"
#include "platform/Preferences.h"
#include "platform/Sleeper.h"
#include "platform/StationsFile.h"
#include "windows/PortChoice.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <iostream>

namespace {
const char* const kUsage = R"(Usage: tamsel [--port DEVICE] [--trace FILE] [--help] [--version]

Desktop tool for a small programmable logic controller on a serial line: upload and
verify programs, start and stop the controller, watch the live monitor, press the
operator panel's keys and set its parameters.

At start-up it asks for the serial port ("SERI PORT NO"): a port number, a device
path such as /dev/ttyUSB0, or a serial gateway on the network:
  rfc2217://HOST:PORT   a gateway speaking RFC 2217 (it sets the speed too)
  socket://HOST:PORT    a raw TCP gateway (its speed is set on the gateway)
or the name of a station of $XDG_CONFIG_HOME/tamsel/stations.ini (default
~/.config/tamsel/stations.ini; see tamsel-cli stations --help): its port opens
at its speed, with its reply delay and fast reply, and the title shows its name.
Program files live in ~/nordak/, made empty when missing.

  --port DEVICE   open this port (a port number, a device path, a gateway
                  address or a station's name) at start-up without asking;
                  the prompt comes only when it can't be opened
  --trace FILE    a flight recorder: a line per frame sent and per reply or
                  missing reply, with milliseconds since start
)";

// What the window reads that the trace could be pointed at by mistake: the
// program folder's program files and tools (the port is the connection's to check).
QStringList programInputs() {
    // Lists entries of the program folder that match the program's file kinds; QDir::System also
    // admits special files such as devices or pipes of those names.
    const QDir folder(platform::programFolder());
    const QStringList kinds{QStringLiteral("*.plx"), QStringLiteral("*.lcd"),
                            QStringLiteral("*.stl"), QStringLiteral("editor*"),
                            QStringLiteral("compiler*")};
    QStringList inputs;
    for (const QString& name : folder.entryList(kinds, QDir::Files | QDir::System))
        inputs << folder.filePath(name);
    return inputs;
}
} // namespace

int main(int argc, char** argv) {
    QStringList args;
    // The arguments are decoded in the local encoding so QCommandLineParser can take them before
    // QApplication exists.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    // A value name makes --port and --trace take a value; their descriptions stay empty since
    // kUsage is printed instead.
    const QCommandLineOption portOption(QStringLiteral("port"), {}, QStringLiteral("DEVICE"));
    const QCommandLineOption traceOption(QStringLiteral("trace"), {}, QStringLiteral("FILE"));
    parser.addOptions({help, version, portOption, traceOption});
    // Options this program does not know are Qt's own (-platform, -style): left
    // to QApplication, as is the error the parser makes of them.
    parser.parse(args);

    // Answered before QApplication, which needs a display.
    if (parser.isSet(help)) {
        std::cout << kUsage;
        return 0;
    }
    if (parser.isSet(version)) {
        std::cout << "tamsel " TAMSEL_VERSION "\n";
        return 0;
    }
    // An option set without a value ends the run with code 2 before anything opens.
    for (const auto* option : {&portOption, &traceOption})
        if (parser.isSet(*option) && parser.values(*option).isEmpty()) {
            std::cerr << "tamsel: --" << option->names().front().toStdString()
                      << " needs a value (try tamsel --help)\n";
            return 2;
        }
    // Read where it is typed; a malformed one is shown at the prompt, which asks again.
    platform::ConfigStationsFile stations;
    // Station names are resolved through a function that reads the stations file.
    const windows::PortChoice port = windows::readPortChoice(
        parser.value(portOption), [&stations] { return engine::readStationBook(stations.read()); });
    const QString tracePath = parser.value(traceOption);
    platform::AnyPort serial;
    platform::ThreadSleeper sleeper;
    engine::Connection connection(serial, sleeper);
    if (!tracePath.isEmpty()) {
        // The chosen port goes into the connection's settings before the trace starts, since the
        // check against the program's inputs leaves the port to the connection.
        engine::LinkSettings settings = connection.settings();
        settings.port = port.address();
        connection.setSettings(settings);
        // A window has no good place for a trace lost mid-transfer: the terminal
        // that started the program with --trace hears it, once.
        const engine::TraceRefusal refusal = connection.startTrace(
            tracePath, programInputs(), {QStringLiteral("tamsel " TAMSEL_VERSION), false},
            [tracePath](const QString& reason) {
                std::cerr << "tamsel: the trace file " << tracePath.toLocal8Bit().constData()
                          << " could not be written: " << reason.toLocal8Bit().constData()
                          << "; the rest of the trace is lost\n";
            });
        // A file that can't be written ends the run with code 2, before any window opens.
        if (refusal.why == engine::TraceRefusal::Why::CantWrite) {
            std::cerr << "tamsel: the trace file " << tracePath.toLocal8Bit().constData()
                      << " could not be written: " << refusal.detail.toLocal8Bit().constData()
                      << "\n";
            return 2;
        }
        // Refused as one of the program's own inputs (a program file or tool in the program
        // folder), also with code 2.
        if (refusal.why == engine::TraceRefusal::Why::IsInput) {
            std::cerr << "tamsel: the trace file " << tracePath.toLocal8Bit().constData() << " is "
                      << refusal.detail.toLocal8Bit().constData()
                      << ", which the program reads; give --trace another file\n";
            return 2;
        }
    }
    // Created only after the trace checks, so every refusal above ends the run before a display is
    // opened.
    QApplication app(argc, argv);
    // The folder is created, empty, when missing.
    platform::ensureProgramFolder();
    platform::QtDialogs dialogs;
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    platform::SystemPreferences preferences;
    platform::HistoryFile history(platform::historyPath());
    // The preferences, stations and history objects are locals declared before the program, so
    // they outlive it; the connection, made before the application, outlives both.
    app::Root program({connection, dialogs, files, launcher, &preferences, &stations, &history});
    program.start(port);
    const int code = app.exec();
    // The port's notifiers need the application: closed while it still runs.
    connection.close();
    return code;
}
