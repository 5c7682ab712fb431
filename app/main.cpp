#include "app/Program.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    platform::QtDialogs dialogs;
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    Program program({port, sleeper, dialogs, files, launcher});
    program.start();
    return app.exec();
}
