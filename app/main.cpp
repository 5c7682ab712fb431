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
#include <QDateTime>
#include <QDir>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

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

enum class Option { Other, Given, NoValue };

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

// Whether argv[i] is "--name VALUE" or "--name=VALUE"; the value goes to value,
// and i past it.
Option optionValue(const char* name, int argc, char** argv, int& i, std::string& value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argv[i], name, length) != 0) return Option::Other;
    if (argv[i][length] == '=') {
        value = argv[i] + length + 1;
        return Option::Given;
    }
    if (argv[i][length] != '\0') return Option::Other;
    if (i + 1 >= argc) return Option::NoValue;
    value = argv[++i];
    return Option::Given;
}
} // namespace

int main(int argc, char** argv) {
    std::string portText;
    std::string tracePath;
    // Answered before QApplication, which needs a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "tamsel " TAMSEL_VERSION "\n";
            return 0;
        }
        for (auto [name, value] : {std::pair{"--port", &portText}, {"--trace", &tracePath}}) {
            const Option found = optionValue(name, argc, argv, i, *value);
            if (found == Option::Other) continue;
            if (found == Option::Given) break;
            std::cerr << "tamsel: " << name << " needs a value (try tamsel --help)\n";
            return 2;
        }
    }
    platform::TraceFile trace;
    if (!tracePath.empty()) {
        const QString why = trace.open(QString::fromLocal8Bit(tracePath));
        if (!why.isEmpty()) {
            std::cerr << "tamsel: the trace file " << tracePath
                      << " could not be written: " << why.toStdString() << "\n";
            return 2;
        }
        const QString input = inputAt(trace, QString::fromLocal8Bit(portText));
        if (!input.isEmpty()) {
            std::cerr << "tamsel: the trace file " << tracePath << " is "
                      << input.toLocal8Bit().constData()
                      << ", which the program reads; give --trace another file\n";
            return 2;
        }
        // A window has no good place for it mid-transfer: the terminal that
        // started the program with --trace hears it, once.
        trace.onLost([tracePath](const QString& reason) {
            std::cerr << "tamsel: the trace file " << tracePath
                      << " could not be written: " << reason.toLocal8Bit().constData()
                      << "; the rest of the trace is lost\n";
        });
        const QDateTime now = QDateTime::currentDateTime();
        const QString device = platform::deviceForPortText(QString::fromLocal8Bit(portText));
        trace.writeHeader(QStringLiteral("tamsel " TAMSEL_VERSION ", %1, port %2")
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
    if (!tracePath.empty()) program.link.setTrace(&trace);
    program.start(QString::fromLocal8Bit(portText));
    return app.exec();
}
