/*
 * Tests the main window's buttons that start the sibling editor and compiler, open a listing and
 * raise the reply delay. The sibling tools are real shell scripts written into the temporary
 * program folder and started through platform::ProcessLauncher. Each script writes its argv to a
 * file, and argvOf polls for that file because the tool runs apart from the test. FakeDialogs
 * supplies queued answers and records prompts, defaults, messages and file dialogs for the checks.
 */
#include "engine/ReplyDelay.h"
#include "tests/transfer/TransferFixtures.h"
#include <QPushButton>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A tool that writes the arguments it was started with, one a line, beside itself.
void writeRecordingTool(const TemporaryHome& home, const QString& name) {
    // printf writes $0 and each argument on its own line to a .tmp file; the mv then makes the
    // .argv file appear only once complete, so argvOf never reads half of it.
    home.write(name, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.argv.tmp\"\n"
                     "mv \"$0.argv.tmp\" \"$0.argv\"\n");
    // Owner execute is what lets the launcher run the script.
    QFile::setPermissions(home.folder() + name,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList argvOf(const QString& toolPath) {
    QFile file(toolPath + QStringLiteral(".argv"));
    // Up to five seconds in 10 ms steps; if the file never appears, open fails and the empty list
    // makes the comparison fail.
    const QDeadlineTimer deadline(5000);
    while (!file.exists() && !deadline.hasExpired())
        QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Like ScriptedProgram, but its launcher really starts processes; home is declared first so HOME
// is set before the program is built.
struct ToolsProgram {
    TemporaryHome home;
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    app::Root program{{port, sleeper, dialogs, files, launcher}};
    windows::MainWindow& w = program.window;
};

} // namespace

TEST(SiblingTools, EditorStartsOnTheProgramPathWithoutExtension) {
    ToolsProgram p;
    writeRecordingTool(p.home, QStringLiteral("editor"));
    p.w.setProgramName(QStringLiteral("pump"));
    // Answers the FILE NAME prompt, whose default is the current name "pump".
    p.dialogs.answers = {QStringLiteral("mixer")};

    control<QPushButton>(p.w, "Command11")->click();

    EXPECT_EQ(p.dialogs.prompts, QStringList{QStringLiteral("FILE NAME")});
    EXPECT_EQ(p.dialogs.defaults, QStringList{QStringLiteral("pump")});
    EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QStringLiteral("mixer"));
    const QString folder = p.home.folder();
    // The editor gets the program path with no extension: folder plus "mixer".
    EXPECT_EQ(argvOf(folder + "editor"), (QStringList{folder + "editor", folder + "mixer"}));
    EXPECT_TRUE(p.dialogs.messages.isEmpty());
}

TEST(SiblingTools, CompilerWithACancelledPromptGetsTheFolderAlone) {
    ToolsProgram p;
    writeRecordingTool(p.home, QStringLiteral("compiler"));
    p.w.setProgramName(QStringLiteral("pump"));

    // No answer is queued, so the prompt comes back cancelled.
    control<QPushButton>(p.w, "Command12")->click();

    EXPECT_EQ(p.w.programName(), QString());
    const QString folder = p.home.folder();
    EXPECT_EQ(argvOf(folder + "compiler"), (QStringList{folder + "compiler", folder}));
}

TEST(SiblingTools, AToolThatCannotStartIsReportedByName) {
    ToolsProgram p;
    // Written without execute permission, so the editor cannot start; no compiler is written, so
    // it does not exist. One answer is queued per button.
    p.home.write(QStringLiteral("editor"), "not a program"); // no execute permission
    p.dialogs.answers = {QStringLiteral("mixer"), QStringLiteral("mixer")};

    control<QPushButton>(p.w, "Command11")->click();
    control<QPushButton>(p.w, "Command12")->click();

    const QString folder = p.home.folder();
    EXPECT_EQ(p.dialogs.messages,
              (QStringList{QStringLiteral("The editor could not be started: the program "
                                          "%1editor is not executable.")
                               .arg(folder),
                           QStringLiteral("The compiler could not be started: the program "
                                          "%1compiler does not exist.")
                               .arg(folder)}));
}

TEST(OpenFile, TakesTheBaseNameOfTheChosenListingWhereverItLies) {
    ScriptedProgram p;
    const struct {
        const char* chosen;
        const char* name;
    } cases[] = {
        {"/home/op/nordak/mixer.stl", "mixer"},
        {"/elsewhere/mixer.stl", "mixer"},
        {"/x/line.v2.stl", "line.v2"},
        {"C:\\nordak\\kiln.stl", "kiln"},
        {"mixer.stl", "mixer"},
    };
    // The base name is what follows the last '/' or '\', minus only the last extension:
    // "line.v2.stl" gives "line.v2".
    for (const auto& c : cases) {
        p.dialogs.files.push_back(QString::fromLatin1(c.chosen));
        control<QPushButton>(p.w, "Command13")->click();
        EXPECT_EQ(p.w.programName(), QLatin1String(c.name)) << c.chosen;
        EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QLatin1String(c.name)) << c.chosen;
    }
    QString folder = p.home.folder();
    folder.chop(1);
    // Recorded as the start folder without its trailing separator, '|', then the filter.
    EXPECT_EQ(p.dialogs.fileDialogs.first(), folder + QStringLiteral("|Uygulamalar (*.stl)"));
    EXPECT_TRUE(p.dialogs.messages.isEmpty());
}

TEST(OpenFile, CancelOrANameWithoutExtensionChangesNothing) {
    ScriptedProgram p;
    p.w.setProgramName(QStringLiteral("pump"));
    control<QLineEdit>(p.w, "Text4")->setText(QStringLiteral("pump"));

    // No file is queued, so the dialog comes back cancelled.
    control<QPushButton>(p.w, "Command13")->click(); // cancelled
    EXPECT_TRUE(p.dialogs.messages.isEmpty());

    // The dot in the folder name is not taken as the file's extension.
    p.dialogs.files.push_back(QStringLiteral("/some.dir/mixer"));
    control<QPushButton>(p.w, "Command13")->click();
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("The file name mixer has no extension.")});

    EXPECT_EQ(p.w.programName(), QStringLiteral("pump"));
    EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QStringLiteral("pump"));
}

TEST(PcPlusPlus, RaisesTheDelayByTenAndWrapsPastOneHundredToThirty) {
    ScriptedProgram p;
    QStringList seen;
    for (int i = 0; i < 8; ++i) {
        control<QPushButton>(p.w, "Command9")->click();
        seen << control<QLineEdit>(p.w, "Text3")->text();
    }
    // From the starting value, eight clicks go 40 to 100; past 100 wraps to 30.
    EXPECT_EQ(seen, (QStringList{"40", "50", "60", "70", "80", "90", "100", "30"}));
}

TEST(PcPlusPlus, ReadsTheBoxTheWayTheLinkDoesAndKeepsTheFraction) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"95", "30"},     {"90", "100"},       {"", "10"},      {"fast", "10"},  {" 4 5ms", "55"},
        {"45.5", "55.5"}, {"90.4", "30"},      {"90.0", "100"}, {"2.5", "12.5"}, {"45.1", "55.1"},
        {"-50", "-40"},   {"-10.25", "-0.25"}, {"1e9", "30"},
    };
    // The input is printed in quotes so the empty and blank cases are readable.
    for (const auto& c : cases)
        EXPECT_EQ(engine::raisedReplyDelay(QString::fromLatin1(c.before)), QLatin1String(c.after))
            << '"' << c.before << '"';
}
