// The windows' lines in the history.
#include "tests/windows/TransferFixtures.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Parses one history line as a JSON object; each line must end in a newline, one record per line.
// A line that isn't a JSON object gives an empty object, so the field checks below fail rather
// than crash.
QJsonObject entry(const QByteArray& line) {
    EXPECT_TRUE(line.endsWith('\n'));
    return QJsonDocument::fromJson(line).object();
}

} // namespace

TEST(WindowHistory, EachCommandThatChangesOrChecksTheControllerAddsOneLine) {
    ScriptedProgram p;
    p.load();
    const QByteArray program = counting(7);
    p.home.write(QStringLiteral("mixer.plx"), program);
    // Acknowledges everything; memory reads as 0, so verify finds differences.
    p.port.answer = [](const QByteArray& frame) {
        return frame.at(2) == 1 ? hex("00") : frame.at(2) == 5 ? hex("00") : hex("A5");
    };
    p.dialogs.answers = {QStringLiteral("mixer"), QStringLiteral("mixer")};
    // Six buttons are clicked but five lines are expected: ERROR (Command5) writes no history
    // line, so the lines run upload, verify, start, stop, eeprom.
    for (const char* button : {"Command1", "Command2", "Command3", "Command5", "Command4",
                               "Command7"}) // UPLOAD VERIFY START ERROR STOP EEPROM
        control<QPushButton>(p.w, button)->click();

    ASSERT_EQ(p.history.lines.size(), 5u);
    const QStringList commands = {"upload", "verify", "start", "stop", "eeprom"};
    const QStringList results = {"ok", "differs", "ok", "ok", "ok"};
    for (size_t i = 0; i < p.history.lines.size(); ++i) {
        const QJsonObject line = entry(p.history.lines[i]);
        EXPECT_EQ(line.value("command").toString(), commands[static_cast<qsizetype>(i)]);
        EXPECT_EQ(line.value("result").toString(), results[static_cast<qsizetype>(i)]);
        EXPECT_EQ(line.value("face").toString(), "window");
        EXPECT_EQ(line.value("port").toString(), "/dev/plc");
    }
    // The hash is taken over the file's bytes, so the upload line and the verify line at index 1
    // carry the same value.
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex());
    const QJsonObject upload = entry(p.history.lines[0]);
    EXPECT_EQ(upload.value("file").toString(), p.home.folder() + "mixer.plx");
    EXPECT_EQ(upload.value("sha256").toString(), sha);
    EXPECT_EQ(upload.value("bytes").toInt(), 7);
    EXPECT_EQ(upload.value("area").toString(), "program");
    EXPECT_EQ(entry(p.history.lines[1]).value("sha256").toString(), sha);
    EXPECT_EQ(entry(p.history.lines[4]).value("area").toString(), "program");
}

TEST(WindowHistory, AHistoryThatCantBeWrittenIsSaidOnceOnTheStatusLineAndTheCommandStillRuns) {
    ScriptedProgram p;
    p.load();
    p.port.answer = [](const QByteArray&) { return hex("A5"); };
    // The refusal text is quoted in the status-line note, which adds a final period; the note
    // follows the command's own text after two spaces.
    p.history.refusal = QStringLiteral("the folder /x/tamsel can't be made");
    const QString note = QStringLiteral("The history was not written: the folder /x/tamsel can't "
                                        "be made.");
    control<QPushButton>(p.w, "Command3")->click();
    const QString first = control<QLabel>(p.w, "StatusLine")->text();
    EXPECT_TRUE(first.endsWith(QStringLiteral("START acknowledged  ") + note))
        << first.toStdString();
    // The second command still runs and sends its frame (two frames in all), but the note isn't
    // repeated, and no dialog box is shown for either command.
    control<QPushButton>(p.w, "Command4")->click();
    EXPECT_FALSE(control<QLabel>(p.w, "StatusLine")->text().contains(note));
    EXPECT_EQ(p.port.frames.size(), 2u);
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
}

// A failed upload keeps the bytes the controller acknowledged, not the file's length.
TEST(WindowHistory, AFailedUploadKeepsTheBytesAcknowledged) {
    ScriptedProgram p;
    p.load();
    p.home.write(QStringLiteral("mixer.plx"), counting(40));
    // Two scripted acknowledgements, then no answer at all. The entry records the 10 bytes those
    // two blocks carried, not 40, while the hash still covers the whole 40-byte file.
    p.port.script = {hex("A5"), hex("A5")};
    p.port.answer = nullptr; // silent from the third block on
    p.dialogs.answers = {QStringLiteral("mixer")};
    control<QPushButton>(p.w, "Command1")->click();

    ASSERT_EQ(p.history.lines.size(), 1u);
    const QJsonObject upload = entry(p.history.lines[0]);
    EXPECT_EQ(upload.value("command").toString(), "upload");
    EXPECT_EQ(upload.value("result").toString(), "no reply");
    EXPECT_EQ(upload.value("bytes").toInt(), 10);
    EXPECT_EQ(upload.value("sha256").toString(),
              QString::fromLatin1(
                  QCryptographicHash::hash(counting(40), QCryptographicHash::Sha256).toHex()));
}
