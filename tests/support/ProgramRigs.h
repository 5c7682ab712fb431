#pragma once

#include "app/Root.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeHistory.h"
#include "tests/support/FakePort.h"
#include "tests/support/FakeStations.h"
#include "tests/support/SimProcess.h"

#include <string>
#include <vector>

// Notes the programs it is asked to start, as "program|argument", and starts none.
struct RecordingLauncher : platform::Launcher {
    QString startDetached(const QString& program, const QString& argument) override {
        started << (program + QLatin1Char('|') + argument);
        return {};
    }
    QStringList started;
};

// The whole program on a scripted controller; start-up is left to the test.
template <typename FilesT = platform::DiskFiles> struct FakeProgramOn {
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    FilesT files;
    RecordingLauncher launcher;
    platform::RunPreferences preferences;
    FakeStations stations;
    FakeHistory history;
    engine::Connection connection{port, sleeper};
    app::Root program{{connection, dialogs, files, launcher, &preferences, &stations, &history}};
    windows::MainWindow& w = program.window;

    // Start-up with the given answer at the port prompt.
    void load(const QString& portAnswer = QStringLiteral("/dev/plc")) {
        dialogs.answers.push_back(portAnswer);
        w.askForPortAndStart();
    }
};

// The whole program on the real serial code and the controller simulator, after
// a start-up that opened the simulator's device at 9600 bit/s.
template <typename FilesT = platform::DiskFiles> struct SimProgramOn {
    explicit SimProgramOn(std::vector<std::string> simArgs = {}) : sim(std::move(simArgs)) {
        dialogs.answers.push_back(QString::fromStdString(sim.linkPath()));
        w.askForPortAndStart();
    }

    SimProcess sim;
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs;
    FilesT files;
    RecordingLauncher launcher;
    engine::Connection connection{port, sleeper};
    app::Root program{{connection, dialogs, files, launcher}};
    windows::MainWindow& w = program.window;
};

using FakeProgram = FakeProgramOn<>;
using SimProgram = SimProgramOn<>;
