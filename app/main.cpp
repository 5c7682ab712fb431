#include "app/Root.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "platform/TraceFile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <iostream>

namespace {
const char* const kUsage = R"(Usage: tamsel [--port DEVICE] [--trace FILE] [--help] [--version]

Desktop tool for a small programmable logic controller on a serial line: upload and
verify programs, start and stop the controller, watch the live monitor, press the
operator panel's keys and set its parameters.

At start-up it asks for the serial port ("SERI PORT NO"): a port number or a device
path such as /dev/ttyUSB0. Program files live in ~/nordak/, made empty when missing.

  --port DEVICE   open this port (a port number or a device path) at start-up
                  without asking; the prompt comes only when it can't be opened
  --trace FILE    a flight recorder: a line per frame sent and per reply or
                  missing reply, with milliseconds since start
)";

// What the window reads that the trace could be pointed at by mistake: the
// program folder's program files and tools, and the port given with --port.
QString inputAt(const platform::TraceFile& trace, const QString& portText) {
    const QString device = platform::deviceForPortText(portText);
    if (!device.isEmpty() && trace.isFile(device)) return device;
    const QDir folder(platform::programFolder());
    const QStringList kinds{QStringLiteral("*.plx"), QStringLiteral("*.lcd"),
                            QStringLiteral("*.stl"), QStringLiteral("editor*"),
                            QStringLiteral("compiler*")};
    for (const QString& name : folder.entryList(kinds, QDir::Files | QDir::System))
        if (trace.isFile(folder.filePath(name))) return folder.filePath(name);
    return {};
}
} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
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
    for (const auto* option : {&portOption, &traceOption})
        if (parser.isSet(*option) && parser.values(*option).isEmpty()) {
            std::cerr << "tamsel: --" << option->names().front().toStdString()
                      << " needs a value (try tamsel --help)\n";
            return 2;
        }
    const QString portText = parser.value(portOption);
    const QString tracePath = parser.value(traceOption);
    platform::TraceFile traceFile;
    if (!tracePath.isEmpty()) {
        const QString why = traceFile.open(tracePath);
        if (!why.isEmpty()) {
            std::cerr << "tamsel: the trace file " << tracePath.toLocal8Bit().toStdString()
                      << " could not be written: " << why.toStdString() << "\n";
            return 2;
        }
        const QString input = inputAt(traceFile, portText);
        if (!input.isEmpty()) {
            std::cerr << "tamsel: the trace file " << tracePath.toLocal8Bit().constData() << " is "
                      << input.toLocal8Bit().constData()
                      << ", which the program reads; give --trace another file\n";
            return 2;
        }
        // A window has no good place for it mid-transfer: the terminal that
        // started the program with --trace hears it, once.
        traceFile.onLost([tracePath](const QString& reason) {
            std::cerr << "tamsel: the trace file " << tracePath.toLocal8Bit().constData()
                      << " could not be written: " << reason.toLocal8Bit().constData()
                      << "; the rest of the trace is lost\n";
        });
        const QDateTime now = QDateTime::currentDateTime();
        const QString device = platform::deviceForPortText(portText);
        traceFile.writeHeader(
            QStringLiteral("tamsel " TAMSEL_VERSION ", %1, port %2")
                .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate),
                     device.isEmpty() ? QStringLiteral("to be asked") : device));
    }
    QApplication app(argc, argv);
    platform::ensureProgramFolder();
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    platform::QtDialogs dialogs;
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    platform::SystemPreferences preferences;
    app::Root program({port, sleeper, dialogs, files, launcher, &preferences});
    if (!tracePath.isEmpty()) program.link.setTrace(&traceFile);
    program.start(portText);
    return app.exec();
}
