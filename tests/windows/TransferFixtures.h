#pragma once

#include "tests/support/LinkSetup.h"
#include "tests/support/ProgramRigs.h"
#include "tests/support/SimTrace.h"
#include "tests/support/TemporaryHome.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

// What the main window's progress box shows.
inline QString progressBox(const QWidget& window) {
    return control<QLabel>(window, "Text1")->text();
}

// A home of its own, made before the program that looks for files in it.
struct HomeFirst {
    TemporaryHome home;
};

// The whole program on a scripted port, in a temporary home.
struct ScriptedProgram : HomeFirst, FakeProgram {
    ScriptedProgram() { load(); }
};

// The whole program on the real serial code, talking to the simulator at 115200 bit/s.
// With the turnaround and wait for a loaded machine (see SimTrace.h); a retry a
// busy machine makes anyway is folded in the trace.
struct SimulatedProgram : HomeFirst, SimProgram {
    explicit SimulatedProgram(std::vector<std::string> simArgs = {})
        : SimProgram(withTurnaround(std::move(simArgs))) {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
        EXPECT_TRUE(openLink(program.link, QString::fromStdString(sim.linkPath()), 115200).ok());
        control<QLineEdit>(w, "Text3")->setText(QString::number(loadedReplyDelayMs));
    }
    static std::vector<std::string> withTurnaround(std::vector<std::string> args) {
        args.insert(args.end(), {"--turnaround-us", loadedTurnaroundUs});
        return args;
    }

    std::vector<std::string> frames() const { return sentFrames(sim); }
    std::vector<std::string> trace() const { return wireTrace(sim); }
};
