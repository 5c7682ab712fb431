// The one rule for a command clicked while others yield.
#include "windows/CommandNesting.h"

#include <gtest/gtest.h>

using windows::Command;
using windows::Nesting;

// Each row is a command clicked over a stack of running commands; the verdict must match, and by
// names the running command behind the verdict, staying empty when the click simply runs.
TEST(CommandNesting, ATransferLetsNoTransferOrMonitorInAndAMonitorIsTakenBackNotStartedTwice) {
    struct Case {
        Command clicked;
        std::vector<Command> running; // outermost first
        Nesting nesting;
        std::optional<Command> by;
    };
    const Case cases[] = {
        {Command::Upload, {}, Nesting::Runs, std::nullopt},
        {Command::Monitor, {}, Nesting::Runs, std::nullopt},
        {Command::Upload, {Command::Upload}, Nesting::Refused, Command::Upload},
        {Command::Upload, {Command::Verify}, Nesting::Refused, Command::Verify},
        {Command::Verify, {Command::Upload}, Nesting::Refused, Command::Upload},
        {Command::Monitor, {Command::Upload}, Nesting::Refused, Command::Upload},
        {Command::Monitor, {Command::Verify}, Nesting::Refused, Command::Verify},
        {Command::Verify, {Command::Monitor}, Nesting::Runs, std::nullopt},
        {Command::Monitor, {Command::Monitor}, Nesting::JoinsRunning, Command::Monitor},
        // A transfer started in the monitor's yield refuses as if it ran alone.
        {Command::Monitor, {Command::Monitor, Command::Verify}, Nesting::Refused, Command::Verify},
        {Command::Upload, {Command::Monitor, Command::Upload}, Nesting::Refused, Command::Upload},
        // A save reads the memory a transfer rewrites, and the other way round.
        {Command::Save, {Command::Upload}, Nesting::Refused, Command::Upload},
        {Command::Upload, {Command::Save}, Nesting::Refused, Command::Save},
        {Command::Monitor, {Command::Save}, Nesting::Refused, Command::Save},
        {Command::Save, {Command::Monitor}, Nesting::Runs, std::nullopt},
    };
    for (const Case& c : cases) {
        // Rows have no names, so the trace tags a failure with the clicked command's enum value
        // and the depth of the stack.
        SCOPED_TRACE(testing::Message() << "clicked " << static_cast<int>(c.clicked) << " over "
                                        << c.running.size() << " running");
        const auto verdict = windows::nestingAmong(c.clicked, c.running);
        EXPECT_EQ(verdict.nesting, c.nesting);
        EXPECT_EQ(verdict.by, c.by);
    }
    // The refusal text names the clicked command first and the running one second.
    EXPECT_EQ(windows::refusalNote(Command::Monitor, Command::Verify),
              QStringLiteral("MONITOR was not started: VERIFY is running."));
}

TEST(CommandNesting, ACommandCountsAsRunningForItsMarksLength) {
    windows::RunningCommands running;
    {
        // The value mark returns is kept in upload; per the test's name, Upload counts as running
        // only while it lives, so after the block Monitor gets Runs again.
        const auto upload = running.mark(Command::Upload);
        EXPECT_EQ(running.verdictFor(Command::Monitor).nesting, Nesting::Refused);
    }
    EXPECT_EQ(running.verdictFor(Command::Monitor).nesting, Nesting::Runs);
}
