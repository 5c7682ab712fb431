#include "tests/transfer/TransferFixtures.h"
#include "transfer/ReplyDelay.h"
#include "transfer/TransferHandlers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A tool that writes the arguments it was started with, one a line, beside itself.
void writeRecordingTool(const TemporaryHome& home, const QString& name) {
    home.write(name, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.argv.tmp\"\n"
                     "mv \"$0.argv.tmp\" \"$0.argv\"\n");
    QFile::setPermissions(home.folder() + name,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList argvOf(const QString& toolPath) {
    QFile file(toolPath + QStringLiteral(".argv"));
    const QDeadlineTimer deadline(5000);
    while (!file.exists() && !deadline.hasExpired())
        QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

struct ToolsProgram {
    TemporaryHome home;
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    Program program{{port, sleeper, dialogs, files, launcher}};
};

} // namespace

TEST(SiblingTools, EditorStartsOnTheProgramPathWithoutExtension) {
    ToolsProgram p;
    writeRecordingTool(p.home, QStringLiteral("editor"));
    p.program.state.programName = QStringLiteral("pump");
    p.dialogs.answers = {QStringLiteral("mixer")};

    transfer::Command11_Click(p.program.console);

    EXPECT_EQ(p.dialogs.prompts, QStringList{QStringLiteral("FILE NAME")});
    EXPECT_EQ(p.dialogs.defaults, QStringList{QStringLiteral("pump")});
    EXPECT_EQ(p.program.window.Text4->text(), QStringLiteral("mixer"));
    const QString folder = p.home.folder();
    EXPECT_EQ(argvOf(folder + "editor"), (QStringList{folder + "editor", folder + "mixer"}));
    EXPECT_TRUE(p.dialogs.messages.isEmpty());
}

TEST(SiblingTools, CompilerWithACancelledPromptGetsTheFolderAlone) {
    ToolsProgram p;
    writeRecordingTool(p.home, QStringLiteral("compiler"));
    p.program.state.programName = QStringLiteral("pump");

    transfer::Command12_Click(p.program.console);

    EXPECT_EQ(p.program.state.programName, QString());
    const QString folder = p.home.folder();
    EXPECT_EQ(argvOf(folder + "compiler"), (QStringList{folder + "compiler", folder}));
}

TEST(SiblingTools, AToolThatCannotStartIsReportedByName) {
    ToolsProgram p;
    p.home.write(QStringLiteral("editor"), "not a program"); // no execute permission
    p.dialogs.answers = {QStringLiteral("mixer"), QStringLiteral("mixer")};

    transfer::Command11_Click(p.program.console);
    transfer::Command12_Click(p.program.console);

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
    for (const auto& c : cases) {
        p.dialogs.files.push_back(QString::fromLatin1(c.chosen));
        transfer::Command13_Click(p.program.console);
        EXPECT_EQ(p.program.state.programName, QLatin1String(c.name)) << c.chosen;
        EXPECT_EQ(p.w.Text4->text(), QLatin1String(c.name)) << c.chosen;
    }
    QString folder = p.home.folder();
    folder.chop(1);
    EXPECT_EQ(p.dialogs.fileDialogs.first(), folder + QStringLiteral("|Uygulamalar (*.stl)"));
    EXPECT_TRUE(p.dialogs.messages.isEmpty());
}

TEST(OpenFile, CancelOrANameWithoutExtensionChangesNothing) {
    ScriptedProgram p;
    p.program.state.programName = QStringLiteral("pump");
    p.w.Text4->setText(QStringLiteral("pump"));

    transfer::Command13_Click(p.program.console); // cancelled
    EXPECT_TRUE(p.dialogs.messages.isEmpty());

    p.dialogs.files.push_back(QStringLiteral("/some.dir/mixer"));
    transfer::Command13_Click(p.program.console);
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("The file name mixer has no extension.")});

    EXPECT_EQ(p.program.state.programName, QStringLiteral("pump"));
    EXPECT_EQ(p.w.Text4->text(), QStringLiteral("pump"));
}

TEST(PcPlusPlus, RaisesTheDelayByTenAndWrapsPastOneHundredToThirty) {
    ScriptedProgram p;
    QStringList seen;
    for (int i = 0; i < 8; ++i) {
        transfer::Command9_Click(p.program.console);
        seen << p.w.Text3->text();
    }
    EXPECT_EQ(seen, (QStringList{"40", "50", "60", "70", "80", "90", "100", "30"}));
}

TEST(PcPlusPlus, ReadsTheBoxTheWayTheLinkDoes) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"95", "30"},  {"90", "100"}, {"", "10"},     {"fast", "10"}, {" 4 5ms", "55"},
        {"2.5", "12"}, {"3.5", "14"}, {"-50", "-40"}, {"1e9", "30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer::raisedReplyDelay(QString::fromLatin1(c.before)), QLatin1String(c.after))
            << '"' << c.before << '"';
}
