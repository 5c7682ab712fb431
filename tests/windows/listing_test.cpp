/*
 * Drives the main window's listing through its function keys and checks three things: the pager's
 * start, the rows in List7 and the monitor's page slots. A page read takes the listing from memory
 * files and shows up to 20 rows numbered from the start. It also sets the slots: a line such as
 * LDW n gives a word slot at 0x2200 plus twice n, and slots past the rows read None. F1 and F2
 * step one line, F3 and F4 step twenty, F6 jumps to the number in Text2, and F5 asks for the
 * program name.
 */
#include "platform/Places.h"
#include "tests/windows/MonitorRig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using Kind = engine::MonitorSlots::Kind;

namespace {

// Key codes handed to rig.key, one per function key in order.
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117;

// A listing of 47 lines: line n reads "LDW n", so every slot's address shows
// which line it came from.
struct Listing : ::testing::Test {
    MonitorRig rig;
    // The listing read for program name prog: the program folder plus the name and .stl.
    const QString path = platform::programFolder() + QStringLiteral("prog.stl");

    void SetUp() override {
        QStringList lines;
        // Forty-seven lines give full pages from 0 and 20 and a last page of 7 lines from 40.
        for (int n = 0; n < 47; ++n)
            lines << QStringLiteral("LDW %1").arg(n);
        rig.files.texts[path] = lines;
        rig.window().setProgramName(QStringLiteral("prog"));
    }
    void key(int code) { rig.key(code); }
    // Reads List7 afresh on each call, so a test can compare rows before and after a key.
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < control<QListWidget>(rig.window(), "List7")->count(); ++i)
            out << control<QListWidget>(rig.window(), "List7")->item(i)->text();
        return out;
    }
    int start() const { return rig.program.pager.start(); }
    std::int16_t address(int slot) { return rig.program.monitor.pageSlots.slotAddress[slot]; }
    Kind kind(int slot) { return rig.program.monitor.pageSlots.kind(slot); }
};

} // namespace

TEST_F(Listing, PagesWithTheFunctionKeysAndNumbersEachRow) {
    key(F2);
    EXPECT_EQ(start(), 1);
    ASSERT_EQ(rows().size(), 20);
    // Row text is the number, with a space where a minus sign would stand, then " -" and the line
    // as read.
    EXPECT_EQ(rows().front(), QStringLiteral(" 1 -LDW 1"));
    EXPECT_EQ(rows().back(), QStringLiteral(" 20 -LDW 20"));
    EXPECT_EQ(kind(0), Kind::Word);
    EXPECT_EQ(address(0), 0x2202);
    EXPECT_EQ(address(19), 0x2228);

    key(F1);
    key(F1);
    EXPECT_EQ(start(), 0) << "F1 stops at line 0";
    EXPECT_EQ(rows().front(), QStringLiteral(" 0 -LDW 0"));
    // F3 steps back twenty but clamps at 0.
    key(F3);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(rows().size(), 20);

    // Five F2 steps bring the start to 5; F3 from there clamps to 0 rather than -15.
    for (int n = 0; n < 5; ++n)
        key(F2);
    key(F3);
    EXPECT_EQ(start(), 0) << "F3 at 5 goes to 0, not below";
}

TEST_F(Listing, TheLastPageShowsWhatIsLeftAndAPagePastTheEndKeepsTheSlots) {
    key(F4);
    key(F4);
    EXPECT_EQ(start(), 40);
    ASSERT_EQ(rows().size(), 7);
    EXPECT_EQ(rows().back(), QStringLiteral(" 46 -LDW 46"));
    EXPECT_EQ(kind(6), Kind::Word);
    for (int slot = 7; slot < 21; ++slot)
        EXPECT_EQ(kind(slot), Kind::None) << slot;

    key(F4);
    EXPECT_EQ(start(), 60) << "the new start stays although the page is empty";
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(kind(0), Kind::Word) << "the monitor goes on with the previous page";
    EXPECT_EQ(address(0), 0x2200 + 2 * 40);

    key(F3);
    EXPECT_EQ(start(), 40);
    EXPECT_EQ(rows().size(), 7);
    EXPECT_TRUE(rig.dialogs.messages.isEmpty()) << rig.dialogs.messages.join(u'\n').toStdString();
    // The file is closed again after each page read.
    EXPECT_FALSE(rig.program.pager.fileOpen());
}

TEST_F(Listing, F6JumpsToTheTypedLineEvenANegativeOne) {
    control<QLineEdit>(rig.window(), "Text2")->setText(QStringLiteral("-3"));
    key(F6);
    EXPECT_EQ(start(), -3);
    ASSERT_EQ(rows().size(), 20);
    EXPECT_EQ(rows().front(), QStringLiteral("-3 -LDW 0"));
    EXPECT_EQ(rows().at(3), QStringLiteral(" 0 -LDW 3"));
    EXPECT_EQ(rows().back(), QStringLiteral(" 16 -LDW 19"));
    EXPECT_EQ(control<QLineEdit>(rig.window(), "Text2")->text(), QStringLiteral("-3"))
        << "Line No is only read";

    key(F2);
    EXPECT_EQ(start(), -2) << "F2 has no lower bound to apply";
    // F1 from -2 lands on 0: it never goes below 0 and lifts a negative start to it.
    key(F1);
    EXPECT_EQ(start(), 0);
}

TEST_F(Listing, F6WithoutAWholeNumberInRangeChangesNothing) {
    key(F4);
    const QStringList before = rows();
    // Seven rejected texts: not a number, empty, a fraction, trailing letters, 32749 (too high for
    // a full page, see the next test), below the 16-bit range, and far past it. Each gets its own
    // message and leaves the start at 20.
    for (const char* typed : {"Line No", "", "2.5", "12abc", "32749", "-32769", "99999999999"}) {
        control<QLineEdit>(rig.window(), "Text2")->setText(QString::fromLatin1(typed));
        key(F6);
        EXPECT_EQ(start(), 20) << typed;
        EXPECT_EQ(rows(), before) << typed;
    }
    ASSERT_EQ(rig.dialogs.messages.size(), 7);
    EXPECT_TRUE(rig.dialogs.messages.front().contains(QStringLiteral("Line No")));
}

// A 20-row page ending at 32767 starts at 32748 (32748 + 19 = 32767). F2 there stays put, and F4
// from 32740 stops at 32748 instead of 32760.
TEST_F(Listing, ThePageStartNeverPushesTheLastLineNumberPastSixteenBits) {
    control<QLineEdit>(rig.window(), "Text2")->setText(QStringLiteral("32748"));
    key(F6);
    EXPECT_EQ(start(), 32748);
    key(F2);
    EXPECT_EQ(start(), 32748);
    control<QLineEdit>(rig.window(), "Text2")->setText(QStringLiteral("32740"));
    key(F6);
    key(F4);
    EXPECT_EQ(start(), 32748);
}

// The name change alone reads nothing. The F2 that follows fails to open gone.stl, shows one
// message with its path, and keeps the rows and slot addresses from the last good page.
TEST_F(Listing, AMissingListingFileIsReportedAndLeavesThePageAndSlots) {
    key(F2);
    const QStringList before = rows();
    rig.window().setProgramName(QStringLiteral("gone"));
    key(F2);
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_TRUE(rig.dialogs.messages.front().contains(platform::programFolder() +
                                                      QStringLiteral("gone.stl")));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(address(0), 0x2202);
    EXPECT_FALSE(rig.program.pager.fileOpen());
}

TEST_F(Listing, RowsShowTheLineAsReadAndSlotsFollowFiveTwelveDwAtTheRefresh) {
    rig.files.texts[path] = {QStringLiteral("  ST 10"), QStringLiteral("\tA I 5"), QString(),
                             QStringLiteral("ldw 3")};
    // Check1 moves the slot base from 0x2200 to 0x2600, so ST 10 lands at 0x2600 + 20 = 0x2614,
    // and at 0x2214 once the box is cleared and a page is read again. Only the first line gives a
    // word slot here.
    control<QCheckBox>(rig.window(), "Check1")->setChecked(true);
    key(F1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral(" 0 -  ST 10"), QStringLiteral(" 1 -\tA I 5"),
                                   QStringLiteral(" 2 -"), QStringLiteral(" 3 -ldw 3")}));
    EXPECT_EQ(kind(0), Kind::Word);
    EXPECT_EQ(address(0), 0x2614);
    for (int slot = 1; slot < 21; ++slot)
        EXPECT_EQ(kind(slot), Kind::None) << slot;

    control<QCheckBox>(rig.window(), "Check1")->setChecked(false);
    EXPECT_EQ(address(0), 0x2614) << "the box counts only when a page is read";
    key(F1);
    EXPECT_EQ(address(0), 0x2214);
}

TEST_F(Listing, F5AsksForTheProgramNameWithoutRefreshing) {
    // The second answer, nullopt, cancels the prompt.
    rig.dialogs.answers = {QStringLiteral("other"), std::nullopt};
    key(F5);
    ASSERT_FALSE(rig.dialogs.prompts.isEmpty());
    ASSERT_FALSE(rig.dialogs.defaults.isEmpty());
    EXPECT_EQ(rig.dialogs.prompts.back(), QStringLiteral("FILE NAME"));
    EXPECT_EQ(rig.dialogs.defaults.back(), QStringLiteral("prog"));
    EXPECT_EQ(rig.window().programName(), QStringLiteral("other"));
    EXPECT_EQ(control<QLineEdit>(rig.window(), "Text4")->text(), QStringLiteral("other"));

    // The cancelled prompt clears the name and Text4, opens no file and leaves List7 empty.
    key(F5);
    EXPECT_EQ(rig.dialogs.defaults.back(), QStringLiteral("other"));
    EXPECT_EQ(rig.window().programName(), QString()) << "a cancelled prompt gives an empty name";
    EXPECT_EQ(control<QLineEdit>(rig.window(), "Text4")->text(), QString());
    EXPECT_TRUE(rig.files.opened.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(Listing, FunctionKeysActOnReleaseWhicheverControlHasTheFocus) {
    rig.window().show();
    // Keys are handled on release from any child control. A press alone leaves the start at 0, and
    // F7 and A are ignored.
    QTest::keyPress(control<QLineEdit>(rig.window(), "Text2"), Qt::Key_F2);
    EXPECT_EQ(start(), 0) << "a press does nothing";
    QTest::keyRelease(control<QLineEdit>(rig.window(), "Text2"), Qt::Key_F2);
    EXPECT_EQ(start(), 1);
    QTest::keyRelease(control<QListWidget>(rig.window(), "List9"), Qt::Key_F4);
    EXPECT_EQ(start(), 21);
    QTest::keyRelease(control<QListWidget>(rig.window(), "List7"), Qt::Key_F7);
    QTest::keyRelease(control<QListWidget>(rig.window(), "List7"), Qt::Key_A);
    EXPECT_EQ(start(), 21);
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_EQ(rows().front(), QStringLiteral(" 21 -LDW 21"));
}
