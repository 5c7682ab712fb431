// SAVE in the main window on a scripted controller: the chosen area into the
// program folder, asked and confirmed as the operator expects, and no file
// unless every byte came back beyond doubt.
#include "tests/support/AtYields.h"
#include "tests/support/SaveTargets.h"
#include "tests/windows/TransferFixtures.h"
#include "windows/Placing.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using windows::twips;

namespace {

// Reads answer the controller's memory; anything else is acknowledged.
struct SavingProgram : ScriptedProgram {
    // Installs the port's answer for every frame. A frame whose third byte is not 1 gets the one
    // byte A5. Otherwise the frame's bytes 4 and 5 form an address, and the reply is the one
    // memory byte held there.
    SavingProgram() {
        port.answer = [this](const QByteArray& frame) {
            if (frame.at(2) != 1) return hex("A5");
            // Byte 4 is the low byte and byte 5 the high byte. The unsigned char casts keep bytes
            // above 0x7F from sign-extending. For example, bytes 00 and BC give 0xBC00.
            const int address = static_cast<unsigned char>(frame.at(4)) |
                                static_cast<unsigned char>(frame.at(5)) << 8;
            return QByteArray(1, static_cast<char>(memory[address]));
        };
    }
    // Puts bytes where later reads will find them. The caller must keep address plus size within
    // the 65536-byte memory.
    void hold(int address, const QByteArray& bytes) {
        std::copy(bytes.begin(), bytes.end(), memory.begin() + address);
    }
    // The name is queued before the click because the file-name prompt is answered from the queue
    // during the click itself.
    void clickSave(const QString& name) {
        dialogs.answers.push_back(name);
        control<QPushButton>(w, "Save")->click();
    }
    // Keeps the status line's text after its first "  |  " separator, with the first nine
    // characters of that part dropped. This remainder is the part the tests compare.
    QString statusVerdict() const {
        return control<QLabel>(w, "StatusLine")->text().section(QStringLiteral("  |  "), 1).mid(9);
    }
    // An absent or unreadable file reads as "(none)", so any expected content compares unequal.
    QByteArray file(const QString& name) const {
        QFile f(home.folder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // Hidden files are listed too, so a leftover file of either kind makes the folder checks fail.
    QStringList folder() const {
        return QDir(home.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Zero-initialised, so every address that nothing was held at reads as 0.
    std::array<std::uint8_t, 65536> memory{};
};

} // namespace

TEST(SaveButton, StandsUnderTheProgressBoxCoveringNoControl) {
    ScriptedProgram p;
    p.w.show();
    auto* save = control<QPushButton>(p.w, "Save");
    EXPECT_EQ(save->text(), QStringLiteral("SAVE"));
    EXPECT_EQ(save->geometry(), QRect(twips(360), twips(3210), twips(975), twips(495)));
    for (QWidget* other : p.w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The button itself and hidden children are skipped; only visible siblings can be covered.
        if (other == save || !other->isVisibleTo(&p.w)) continue;
        EXPECT_FALSE(save->geometry().intersects(other->geometry()))
            << other->objectName().toStdString();
    }
}

// The area of the options, up to its last non-zero byte, under the name asked
// as UPLOAD asks it; the progress box counts the bytes read.
TEST(SaveButton, ReadsTheChosenAreaIntoTheNamedFileAndSaysSoOnTheStatusLine) {
    SavingProgram p;
    // The first nine bytes are "PUMP", three zeros and "ON". The "!" at offset 1203 is the last
    // non-zero byte, so the file must be 1203 + 1 = 1204 bytes long.
    p.hold(0xBC00, QByteArray("PUMP") + QByteArray(3, '\0') + "ON");
    p.hold(0xBC00 + 1203, "!");
    // Option3 chooses the area that begins at 0xBC00, where the bytes were held.
    control<QRadioButton>(p.w, "Option3")->setChecked(true);
    p.clickSave(QStringLiteral("pump"));

    EXPECT_EQ(p.dialogs.prompts.last(), QStringLiteral("FILE NAME"));
    // The zeros inside the data are kept. Only what follows the last non-zero byte is dropped: 9 +
    // 1194 + 1 = 1204.
    const QByteArray expected =
        QByteArray("PUMP") + QByteArray(3, '\0') + "ON" + QByteArray(1203 - 9, '\0') + "!";
    EXPECT_EQ(p.file(QStringLiteral("pump.lcd")), expected);
    EXPECT_EQ(p.statusVerdict(), QStringLiteral("Saved 1,204 bytes to ~/nordak/pump.lcd"));
    // 0xBC00 plus 17,408 is 0x10000, so the whole area up to the top of memory is read, even
    // though only 1,204 bytes are written.
    EXPECT_EQ(progressBox(p.w), QStringLiteral("17,408 of 17,408 bytes\n100%"))
        << "the whole area is read";
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
    // Only the target file may remain, with no temporary file beside it.
    EXPECT_EQ(p.folder(), QStringList{QStringLiteral("pump.lcd")});
}

TEST(SaveButton, AnExistingFileIsReplacedOnlyOnceTheOperatorSaysSo) {
    SavingProgram p;
    p.hold(0x2400, "NEW");
    p.home.write(QStringLiteral("mixer.plx"), "OLD");
    // The size of the wire before the cancel lets the test show that a cancelled save sends no
    // frame.
    const qsizetype before = p.port.wire.size();

    // The replace question is answered No.
    p.dialogs.confirmations = {false};
    p.clickSave(QStringLiteral("mixer"));
    // The question is recorded as its text, a bar, and the confirming button's label.
    EXPECT_EQ(p.dialogs.questions,
              QStringList{p.home.folder() +
                          QStringLiteral("mixer.plx exists. Replace it with the program area as "
                                         "the PLC holds it?|Replace")});
    EXPECT_EQ(p.port.wire.size(), before) << "a cancel reads nothing";
    EXPECT_EQ(p.file(QStringLiteral("mixer.plx")), QByteArray("OLD"));

    p.dialogs.confirmations = {true};
    p.clickSave(QStringLiteral("mixer"));
    // With no option chosen, the area at 0x2400 is saved. "NEW" followed by zeros is cut to 3
    // bytes.
    EXPECT_EQ(p.file(QStringLiteral("mixer.plx")), QByteArray("NEW"));
    EXPECT_EQ(p.statusVerdict(), QStringLiteral("Saved 3 bytes to ~/nordak/mixer.plx"));
}

// A backup is exact or absent: the old file stays, and nothing else is left.
TEST(SaveButton, ADoubtfulOrMissingReplyOrAFileOfTheProgramLeavesTheOldFileWhole) {
    // Each case breaks the link in one way, and gives the status line and messages that must
    // follow.
    const struct {
        const char* what;
        std::function<void(SavingProgram&)> fault;
        QString verdict;
        QStringList messages;
    } cases[] = {
        {"silent",
         [](SavingProgram& p) { p.port.answer = nullptr; },
         QStringLiteral("No Comunication (SAVE)"),
         {QStringLiteral("No Comunication")}},
        {"doubtful",
         [](SavingProgram& p) {
             // Wraps the normal answer. A read whose low address byte is 3, such as 0x2403, gets
             // two bytes instead of one, so that reply cannot be taken as the byte asked for.
             auto plain = p.port.answer;
             p.port.answer = [plain](const QByteArray& frame) {
                 return frame.at(4) == 3 ? hex("01 01") : plain(frame);
             };
         },
         QStringLiteral("SAVE not done: replies doubtful, no file written"),
         {QStringLiteral("Nothing was saved: a reply may have been another frame's.")}},
    };
    // Each case starts fresh with the old file present and the replace confirmed. Any refusal
    // therefore comes from the replies, not from the operator.
    for (const auto& c : cases) {
        SavingProgram p;
        p.hold(0x2400, "NEW");
        p.home.write(QStringLiteral("mixer.plx"), "OLD");
        c.fault(p);
        p.dialogs.confirmations = {true};
        p.clickSave(QStringLiteral("mixer"));
        EXPECT_EQ(p.file(QStringLiteral("mixer.plx")), QByteArray("OLD")) << c.what;
        EXPECT_EQ(p.statusVerdict(), c.verdict) << c.what;
        EXPECT_EQ(p.dialogs.messages, c.messages) << c.what;
        // A failed save leaves no partial file beside the old one.
        EXPECT_EQ(p.folder(), QStringList{QStringLiteral("mixer.plx")}) << c.what;
    }

    // A program file that is a link to its listing is never written.
    SavingProgram p;
    p.home.write(QStringLiteral("mixer.stl"), "LISTING");
    // mixer.plx is made a link to the program's listing mixer.stl.
    ASSERT_TRUE(QFile::link(p.home.folder() + "mixer.stl", p.home.folder() + "mixer.plx"));
    const qsizetype before = p.port.wire.size();
    p.clickSave(QStringLiteral("mixer"));
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("The file %1mixer.plx can't be saved: it is %1mixer.stl, "
                                         "a file of the program mixer. Nothing was read.")
                              .arg(p.home.folder())});
    // The refusal comes before any frame is sent.
    EXPECT_EQ(p.port.wire.size(), before);
    EXPECT_EQ(p.file(QStringLiteral("mixer.stl")), QByteArray("LISTING"));
}

// The trace the window writes is no place for a save, asked to replace or not:
// the same check as the command line's.
TEST(SaveButton, TheTraceFileIsNeverTheTarget) {
    SavingProgram p;
    p.hold(0x2400, "NEW");
    const QString trace = p.home.folder() + QStringLiteral("mixer.plx");
    // The trace is started on the very file the save would write.
    ASSERT_FALSE(
        p.connection
            .startTrace(trace, {}, {QStringLiteral("tamsel test"), false}, [](const QString&) {})
            .refused());
    // The trace's content at this point is kept. The trace may grow later, but what it already
    // holds must not be overwritten.
    const QByteArray traced = p.file(QStringLiteral("mixer.plx"));
    const qsizetype before = p.port.wire.size();
    // A replace question would be answered Yes, so only the trace check can stop the save.
    p.dialogs.confirmations = {true};
    p.clickSave(QStringLiteral("mixer"));
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("The file %1 can't be saved: it is %1, the trace file. "
                                         "Nothing was read.")
                              .arg(trace)});
    EXPECT_EQ(p.port.wire.size(), before) << "nothing read";
    // The file may have gained trace lines, but it must still begin with the earlier trace.
    EXPECT_TRUE(p.file(QStringLiteral("mixer.plx")).startsWith(traced));
    EXPECT_EQ(p.folder(), QStringList{QStringLiteral("mixer.plx")});
}

TEST(SaveButton, UploadClickedDuringASaveIsRefusedWithANote) {
    SavingProgram p;
    p.hold(0x2400, "NEW");
    p.home.write(QStringLiteral("other.plx"), "X");
    QString note;
    // The hook clicks UPLOAD while the save is running and captures the note that the click
    // leaves.
    AtYields click([&] {
        control<QPushButton>(p.w, "Command1")->click();
        note = control<QLabel>(p.w, "TransferNote")->text();
        return true;
    });
    p.clickSave(QStringLiteral("mixer"));
    EXPECT_EQ(note, QStringLiteral("UPLOAD was not started: SAVE is running."));
    // The refused UPLOAD does not disturb the save, which still writes its file.
    EXPECT_EQ(p.file(QStringLiteral("mixer.plx")), QByteArray("NEW"));
}

// The same targets as the command line refuses, from one table.
TEST(SaveButton, RefusesTheTargetsTheCommandLineRefuses) {
    for (const SaveTargetCase& c : saveTargetCases()) {
        SavingProgram p;
        // Both areas hold data, so whichever area a case picks, the save would have something to
        // read.
        p.hold(0x2400, "NEW");
        p.hold(0xA000, "NEW");
        const QString f = p.home.folder();
        ASSERT_TRUE(c.make(f)) << c.what;
        // Cases with a trace name have a trace running on that file.
        if (!c.trace.isEmpty()) {
            ASSERT_FALSE(p.connection
                             .startTrace(f + c.trace, {}, {QStringLiteral("tamsel test"), false},
                                         [](const QString&) {})
                             .refused())
                << c.what;
        }
        // Area 0 is chosen with Option1, and any other area with Option2.
        control<QRadioButton>(p.w, c.area == 0 ? "Option1" : "Option2")->setChecked(true);
        const qsizetype before = p.port.wire.size();
        p.dialogs.confirmations = {true};
        p.clickSave(QStringLiteral("mixer"));
        // Each refusal is the table's text with the folder filled in, followed by " Nothing was
        // read.".
        EXPECT_EQ(p.dialogs.messages,
                  QStringList{c.refusal.arg(f) + QStringLiteral(" Nothing was read.")})
            << c.what;
        EXPECT_EQ(p.port.wire.size(), before) << c.what << ": nothing read";
        // Refusing comes before the replace question, so nothing is asked.
        EXPECT_TRUE(p.dialogs.questions.isEmpty()) << c.what << ": nothing asked";
    }
}
