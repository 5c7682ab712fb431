#include "app/Root.h"
#include "platform/AnyPort.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/Sleeper.h"
#include "platform/TraceFile.h"

#include <QApplication>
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
    }
    QApplication app(argc, argv);
    platform::ensureProgramFolder();
    platform::AnyPort port;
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
