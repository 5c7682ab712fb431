/*
 * Tests the buttons that start the editor and the compiler beside the program, open a listing, and
 * raise the reply delay. Each tool is a shell script written into a temporary home folder, and it
 * records its argv to a file so the test can read back exactly what was launched. ToolsProgram
 * wires a real ProcessLauncher and disk files to a fake port and fake dialogs, while the listing
 * tests use ScriptedProgram. The last tests call engine::raisedReplyDelay directly on the box
 * texts.
 */
#include "engine/ReplyDelay.h"
#include "tests/windows/TransferFixtures.h"
#include <QPushButton>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A tool that writes the arguments it was started with, one a line, beside itself.
void writeRecordingTool(const TemporaryHome& home, const QString& name) {
    // printf writes to a .tmp name that is renamed only once it is complete, so a reader polling
    // for the .argv file never sees it half written.
    home.write(name, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.argv.tmp\"\n"
                     "mv \"$0.argv.tmp\" \"$0.argv\"\n");
    // Owner read, write and execute. A file written without this, as in the test of a tool that
    // cannot start, is reported as not executable.
    QFile::setPermissions(home.folder() + name,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList argvOf(const QString& toolPath) {
    QFile file(toolPath + QStringLiteral(".argv"));
    // The tool runs as a separate process, so its file appears some time after the click. This
    // polls every 10 ms for up to 5 seconds and returns an empty list if the file never appears or
    // cannot be opened.
    const QDeadlineTimer deadline(5000);
    while (!file.exists() && !deadline.hasExpired())
        QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // SkipEmptyParts drops the piece after the trailing newline, and $0 comes first, so the list
    // starts with the tool's own path.
    return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Members are built in declaration order. The sleeper needs the port, the connection needs the
// port and the sleeper, and the root takes the connection, dialogs, files and launcher, so
// reordering them would pass unbuilt members to a constructor.
struct ToolsProgram {
    TemporaryHome home;
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    engine::Connection connection{port, sleeper};
    app::Root program{{connection, dialogs, files, launcher}};
    windows::MainWindow& w = program.window;
};

} // namespace

TEST(SiblingTools, EditorStartsOnTheProgramPathWithoutExtension) {
    ToolsProgram p;
    writeRecordingTool(p.home, QStringLiteral("editor"));
    p.w.setProgramName(QStringLiteral("pump"));
    p.dialogs.answers = {QStringLiteral("mixer")};

    control<QPushButton>(p.w, "Command11")->click();

    EXPECT_EQ(p.dialogs.prompts, QStringList{QStringLiteral("FILE NAME")});
    // The FILE NAME prompt defaults to the current name, pump. The answer mixer becomes the
    // program name, and the editor gets the folder path of mixer with no extension.
    EXPECT_EQ(p.dialogs.defaults, QStringList{QStringLiteral("pump")});
    EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QStringLiteral("mixer"));
    const QString folder = p.home.folder();
    EXPECT_EQ(argvOf(folder + "editor"), (QStringList{folder + "editor", folder + "mixer"}));
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
}

TEST(SiblingTools, CompilerWithACancelledPromptGetsTheFolderAlone) {
    ToolsProgram p;
    writeRecordingTool(p.home, QStringLiteral("compiler"));
    p.w.setProgramName(QStringLiteral("pump"));

    // No answer is queued, so the prompt is cancelled: the program name is cleared, and the
    // compiler is started with the folder alone.
    control<QPushButton>(p.w, "Command12")->click();

    EXPECT_EQ(p.w.programName(), QString());
    const QString folder = p.home.folder();
    EXPECT_EQ(argvOf(folder + "compiler"), (QStringList{folder + "compiler", folder}));
}

TEST(SiblingTools, AToolThatCannotStartIsReportedByName) {
    ToolsProgram p;
    p.home.write(QStringLiteral("editor"), "not a program"); // no execute permission
    // There is one answer for each tool's prompt. The editor exists without execute permission and
    // the compiler does not exist, so each click adds one message naming the tool and its full
    // path.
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

TEST(OpenFile, TakesTheBaseNameOfAListingChosenInTheProgramFolder) {
    ScriptedProgram p;
    const QString folder = p.home.folder();
    // line.v2 shows that only the last extension is removed from the chosen file's name.
    for (const char* name : {"mixer", "line.v2"}) {
        p.home.write(QLatin1String(name) + QStringLiteral(".stl"), "LDW 10\n");
        p.dialogs.files.push_back(folder + QLatin1String(name) + QStringLiteral(".stl"));
        control<QPushButton>(p.w, "Command13")->click();
        EXPECT_EQ(p.w.programName(), QLatin1String(name));
        EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QLatin1String(name));
    }
    // The dialog is opened on the folder without its trailing slash, followed by a bar and the
    // filter text.
    EXPECT_EQ(p.dialogs.fileDialogs.first(),
              folder.chopped(1) + QStringLiteral("|Uygulamalar (*.stl)"));
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
    EXPECT_TRUE(p.dialogs.questions.isEmpty());
}

// Upload and verify read the program folder only: a listing chosen elsewhere
// must not let a same-named program there go to the PLC without a word.
TEST(OpenFile, AListingFromAnotherFolderIsUsedOnlyWhenTheOperatorConfirms) {
    ScriptedProgram p;
    p.w.setProgramName(QStringLiteral("pump"));
    const QString folder = p.home.folder();
    p.home.write(QStringLiteral("mixer.stl"), "LDW 10\n");
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("mixer.stl"));
    const QString note =
        QStringLiteral("%1 is not in the program folder %2, and UPLOAD, VERIFY and "
                       "the listing read the program folder only. ")
            .arg(chosen, folder);
    const QString question =
        note + QStringLiteral("It has a mixer.stl of its own, which may not be the same "
                              "program.|Use mixer from the program folder");

    p.dialogs.files = {chosen, chosen};
    // The same outside file is chosen twice. The first refusal keeps pump; the second confirmation
    // takes mixer from the program folder.
    p.dialogs.confirmations = {false, true};
    control<QPushButton>(p.w, "Command13")->click();
    EXPECT_EQ(p.w.programName(), QStringLiteral("pump")) << "cancelled: nothing changes";
    control<QPushButton>(p.w, "Command13")->click();
    EXPECT_EQ(p.w.programName(), QStringLiteral("mixer"));
    EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QStringLiteral("mixer"));
    EXPECT_EQ(p.dialogs.questions, (QStringList{question, question}));

    // With no such listing in the program folder there is nothing to confirm.
    const QString other = elsewhere.filePath(QStringLiteral("kiln.stl"));
    // kiln.stl has no copy in the program folder, so there is a message instead of a question, the
    // name stays mixer and the question count stays at 2.
    p.dialogs.files = {other};
    control<QPushButton>(p.w, "Command13")->click();
    EXPECT_EQ(p.w.programName(), QStringLiteral("mixer"));
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("%1 is not in the program folder %2, and UPLOAD, VERIFY "
                                         "and the listing read the program folder only. It has no "
                                         "kiln.stl: copy the program's files there first. The "
                                         "program name stays as it was.")
                              .arg(other, folder)});
    EXPECT_EQ(p.dialogs.questions.size(), 2);
}

TEST(OpenFile, CancelOrANameWithoutExtensionChangesNothing) {
    ScriptedProgram p;
    p.w.setProgramName(QStringLiteral("pump"));
    control<QLineEdit>(p.w, "Text4")->setText(QStringLiteral("pump"));

    // With no file queued the dialog returns as cancelled, and nothing is reported.
    control<QPushButton>(p.w, "Command13")->click(); // cancelled
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();

    // The dot in the folder name is not taken as an extension, so the file is refused.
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
    // Each click adds 10 to the box's value, so the first click gives 40. After 100 the next click
    // gives 30, not 110.
    EXPECT_EQ(seen, (QStringList{"40", "50", "60", "70", "80", "90", "100", "30"}));
}

// From the table: spaces and trailing text are dropped, so " 4 5ms" is read as 45 and gives 55.
// Empty or non-numeric text counts as 0 and gives 10, and fractions are kept. Above 90, as with
// 95, 90.4 or 1e9, the result wraps to 30, while 90 and 90.0 give 100. Negative values are raised
// too.
TEST(PcPlusPlus, ReadsTheBoxTheWayTheLinkDoesAndKeepsTheFraction) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"95", "30"},     {"90", "100"},       {"", "10"},      {"fast", "10"},  {" 4 5ms", "55"},
        {"45.5", "55.5"}, {"90.4", "30"},      {"90.0", "100"}, {"2.5", "12.5"}, {"45.1", "55.1"},
        {"-50", "-40"},   {"-10.25", "-0.25"}, {"1e9", "30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::raisedReplyDelay(QString::fromLatin1(c.before)), QLatin1String(c.after))
            << '"' << c.before << '"';
}
