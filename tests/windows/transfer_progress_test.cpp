// A transfer as the operator follows it: the bytes of the total, the percent and
// the time left in the progress box and on the status line, Stop (or Escape)
// beside the box, and the lists of differences with their tips.
#include "tests/support/AtYields.h"
#include "tests/windows/TransferFixtures.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

namespace {

// Reads answer the controller's memory; block writes are acknowledged (or not
// answered at all while `deaf`), and change nothing.
struct MemoryProgram : ScriptedProgram {
    MemoryProgram() {
        load();
        port.answer = [this](const QByteArray& frame) {
            // A frame whose third byte is 1 is a read. It is answered with the memory byte at the
            // little-endian address in bytes 4 and 5; for example, bytes 0x03 and 0x24 select
            // 0x2403.
            if (frame.at(2) != 1) return deaf ? QByteArray() : hex("A5");
            const int address = static_cast<unsigned char>(frame.at(4)) |
                                static_cast<unsigned char>(frame.at(5)) << 8;
            return QByteArray(1, static_cast<char>(memory[address]));
        };
    }
    // hold(0x2400, "NEW") sets 0x2400 to 0x2402. The caller has to keep the address plus the
    // length within 65536.
    void hold(int address, const QByteArray& bytes) {
        std::copy(bytes.begin(), bytes.end(), memory.begin() + address);
    }
    // The name comes at the FILE NAME prompt.
    void click(const char* button, const QString& name = QStringLiteral("mixer")) {
        // The answer is queued before the click because the prompt is raised during the click.
        dialogs.answers.push_back(name);
        control<QPushButton>(w, button)->click();
    }
    QString status() const { return control<QLabel>(w, "StatusLine")->text(); }
    // The last verdict, without its time.
    QString verdict() const { return status().section(QStringLiteral("  |  "), -1).mid(9); }
    QStringList files() const {
        // Hidden files are included and the list is sorted by name, so comparing two listings also
        // catches a leftover temporary file.
        return QDir(home.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Zero-filled, so every address that hold never set reads back 0.
    std::array<std::uint8_t, 65536> memory{};
    bool deaf = false;
};

QStringList rows(const QListWidget* list, bool tips = false) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << (tips ? list->item(i)->toolTip() : list->item(i)->text());
    return out;
}

} // namespace

TEST(TransferProgress, TheBoxAndTheStatusLineTellTheBytesOfTheTotalWhileTheSaveRuns) {
    MemoryProgram p;
    p.hold(0x2400, "NEW");
    auto* stop = control<QPushButton>(p.w, "TransferStop");
    EXPECT_FALSE(stop->isVisibleTo(&p.w)) << "no transfer runs";
    QString box;
    QString status;
    bool stopShown = false;
    AtYields third([&] {
        // The probe waits for three frames and reads the box, the status line and the Stop button
        // once, while the save is still running.
        if (p.port.frames.size() < 3) return false; // the burst and two reads
        box = progressBox(p.w);
        status = p.status();
        stopShown = stop->isVisibleTo(&p.w);
        return true;
    });
    p.click("Save");

    // At that moment the box counts 2 bytes while the status line still says 0 of the 23,552-byte
    // total.
    EXPECT_EQ(box, QStringLiteral("2 of 23,552 bytes\n0%, time left not known yet"));
    EXPECT_TRUE(
        status.contains(QStringLiteral("  |  SAVE 0 of 23,552 bytes, 0%, time left not known yet")))
        << status.toStdString();
    EXPECT_TRUE(stopShown);
    // After the end the box keeps 100% without a time left, and the status line drops its SAVE
    // progress text.
    EXPECT_EQ(progressBox(p.w), QStringLiteral("23,552 of 23,552 bytes\n100%"))
        << "what was reached stays, without a time left";
    EXPECT_FALSE(stop->isVisibleTo(&p.w));
    // The verdict counts 3 bytes, as many as hold put at 0x2400.
    EXPECT_EQ(p.verdict(), QStringLiteral("Saved 3 bytes to ~/nordak/mixer.plx"));
    EXPECT_FALSE(p.status().contains(QStringLiteral("SAVE "))) << p.status().toStdString();
}

// Seen at the next step, with the link single-threaded: the windows handle
// their events between two steps.
TEST(TransferStop, StopOrEscapeEndsTheTransferAtItsNextStepAndAStoppedSaveWritesNoFile) {
    const struct {
        const char* button;
        bool escape;
        QString verdict;
    } cases[] = {
        {"Save", false, QStringLiteral("Save stopped: 2 bytes read, no file written")},
        {"Save", true, QStringLiteral("Save stopped: 2 bytes read, no file written")},
        {"Command2", false, QStringLiteral("Verify stopped: 2 bytes compared")},
        {"Command1", true, QStringLiteral("Upload stopped: 10 bytes written")},
    };
    for (const auto& c : cases) {
        MemoryProgram p;
        p.hold(0x2400, counting(40));
        const bool save = std::string(c.button) == "Save";
        if (!save) p.home.write(QStringLiteral("mixer.plx"), counting(40));
        // The window is shown and activated so the Escape key click reaches it.
        p.w.show();
        p.w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&p.w));
        const QStringList before = p.files();
        std::size_t framesAtStop = 0;
        AtYields stop([&] {
            if (p.port.frames.size() < 3) return false; // the burst and two steps
            framesAtStop = p.port.frames.size();
            if (c.escape)
                QTest::keyClick(&p.w, Qt::Key_Escape);
            else
                control<QPushButton>(p.w, "TransferStop")->click();
            return true;
        });
        p.click(c.button);

        EXPECT_EQ(p.verdict(), c.verdict) << c.button << c.escape;
        // No frame follows the stop, no file appears or disappears, Stop is hidden again and no
        // box is shown.
        EXPECT_EQ(p.port.frames.size(), framesAtStop) << c.button << c.escape;
        EXPECT_EQ(p.files(), before) << c.button << c.escape;
        EXPECT_FALSE(control<QPushButton>(p.w, "TransferStop")->isVisibleTo(&p.w));
        EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
        if (save && c.escape) {
            // Escape with no transfer running stops nothing later.
            QTest::keyClick(&p.w, Qt::Key_Escape);
            // A save after the stray Escape runs to its end and writes all 40 bytes.
            p.click("Save");
            EXPECT_EQ(p.verdict(), QStringLiteral("Saved 40 bytes to ~/nordak/mixer.plx"))
                << "the next save runs to its end";
        }
    }
}

TEST(TransferDifferences, RowsTellTheirAddressAndBytesAndAnUploadThatSucceedsClearsThem) {
    MemoryProgram p;
    p.home.write(QStringLiteral("mixer.plx"), counting(10));
    QByteArray held = counting(10);
    held[3] = 'p';
    held[7] = '\x00';
    // The held bytes differ from the file at offsets 3 and 7, which gives two rows in each list.
    p.hold(0x2400, held);

    p.click("Command2");
    auto* address = control<QListWidget>(p.w, "List1");
    auto* computer = control<QListWidget>(p.w, "List2");
    auto* plc = control<QListWidget>(p.w, "List3");
    // The lists show the offset, the file byte and the PLC byte in decimal, and every row carries
    // the same tip with the address, both bytes in hex and their characters.
    EXPECT_EQ(rows(address), (QStringList{"3", "7"}));
    EXPECT_EQ(rows(computer), (QStringList{"4", "8"}));
    EXPECT_EQ(rows(plc), (QStringList{"112", "0"}));
    const QStringList tips{
        QStringLiteral("0x2403 (offset 3)\nfile: 0x04, not a printable character\nPLC: 0x70 'p'"),
        QStringLiteral("0x2407 (offset 7)\nfile: 0x08, not a printable character\nPLC: 0x00, "
                       "not a printable character")};
    for (const QListWidget* list : {address, computer, plc})
        EXPECT_EQ(rows(list, true), tips) << list->objectName().toStdString();
    EXPECT_EQ(p.verdict(),
              QStringLiteral("Verify: 2 differences, the first at 0x2403, in 11 bytes compared"));

    // An upload that broke off leaves the rows: the PLC may hold them still.
    p.deaf = true;
    p.click("Command1");
    EXPECT_EQ(rows(address), (QStringList{"3", "7"}));
    p.deaf = false;
    // The upload that succeeds empties all three lists.
    p.click("Command1");
    EXPECT_EQ(p.verdict(), QStringLiteral("Upload: 10 bytes written to the program area"));
    for (const QListWidget* list : {address, computer, plc})
        EXPECT_EQ(list->count(), 0) << list->objectName().toStdString();
}
