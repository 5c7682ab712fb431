#pragma once

#include "app/Program.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakePort.h"

// A whole program on a scripted port, with scripted dialogs.
struct FakeLauncher : platform::Launcher {
    QString startDetached(const QString& program, const QString& argument) override {
        started << (program + QLatin1Char(' ') + argument);
        return {};
    }
    QStringList started;
};

struct FakeProgram {
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    platform::DiskFiles files;
    FakeLauncher launcher;
    Program program{{port, sleeper, dialogs, files, launcher}};
    Tamsel& w = program.window;

    // Start-up with the given answer at the port prompt.
    void load(const QString& portAnswer = QStringLiteral("/dev/plc")) {
        dialogs.answers.push_back(portAnswer);
        w.Form_Load();
    }
};
