/*
 * Test rigs that build the whole Program inside a TemporaryHome: one on a scripted FakePort, one
 * on the real Qt serial port against a SimProcess. Members are built in declaration order, so HOME
 * already points at the temporary folder, and every part Program is given already exists, when
 * Program is constructed. Both rigs queue the port path as a dialog answer before Form_Load runs.
 * RecordingLauncher records launches in place of starting anything.
 */
#pragma once

#include "app/Program.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakePort.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimTrace.h"
#include "tests/transfer/TemporaryHome.h"

#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

struct RecordingLauncher : platform::Launcher {
    QString startDetached(const QString& program, const QString& argument) override {
        // Each call adds one "program|argument" entry, so tests can check order and arguments.
        started << (program + QLatin1Char('|') + argument);
        return {};
    }
    QStringList started;
};

// Every text written into a line edit, in order.
inline std::shared_ptr<QStringList> recordTexts(QLineEdit* edit) {
    // Shared so the lambda's copy keeps the list alive for the connection while the test reads the
    // same list.
    auto texts = std::make_shared<QStringList>();
    QObject::connect(edit, &QLineEdit::textChanged, [texts](const QString& t) { *texts << t; });
    return texts;
}

// The whole program on a scripted port, in a temporary home.
struct ScriptedProgram {
    TemporaryHome home;
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    platform::DiskFiles files;
    RecordingLauncher launcher;
    Program program{{port, sleeper, dialogs, files, launcher}};
    Tamsel& w = program.window;

    ScriptedProgram() {
        // Queued before Form_Load so the answer is waiting when loading asks for it.
        dialogs.answers.push_back(QStringLiteral("/dev/plc"));
        w.Form_Load();
    }
};

// The whole program on the real serial code, talking to the simulator at 115200 bit/s.
struct SimulatedProgram {
    TemporaryHome home;
    SimProcess sim;
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs;
    platform::DiskFiles files;
    RecordingLauncher launcher;
    Program program{{port, sleeper, dialogs, files, launcher}};
    Tamsel& w = program.window;

    explicit SimulatedProgram(std::vector<std::string> simArgs = {}, const char* delay = "20")
        : sim(std::move(simArgs)) {
        dialogs.answers.push_back(QString::fromStdString(sim.linkPath()));
        w.Form_Load();
        // Any message from loading is printed with the failure.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
        EXPECT_TRUE(program.link.openPort115200(QString::fromStdString(sim.linkPath())).ok());
        // Text3 is the reply-delay box; the default of 20 can be overridden per test.
        w.Text3->setText(QString::fromLatin1(delay));
    }

    // Retries a busy machine makes are folded, as in sentFrames' default.
    std::vector<std::string> frames() const { return sentFrames(sim); }
};
