#include "app/Program.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"

#include <QApplication>
#include <cstring>
#include <iostream>

namespace {
const char* const kUsage = R"(Usage: tamsel [--help] [--version]

Desktop tool for a small programmable logic controller on a serial line: upload and
verify programs, start and stop the controller, watch the live monitor, press the
operator panel's keys and set its parameters.

At start-up it asks for the serial port ("SERI PORT NO"): a port number or a device
path such as /dev/ttyUSB0. Program files live in ~/nordak/, made empty when missing.
)";
} // namespace

int main(int argc, char** argv) {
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
    }
    QApplication app(argc, argv);
    platform::ensureProgramFolder();
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    platform::QtDialogs dialogs;
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    platform::SystemPreferences preferences;
    Program program({port, sleeper, dialogs, files, launcher, &preferences});
    program.start();
    return app.exec();
}
