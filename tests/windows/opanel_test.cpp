/*
 * Checks the O-PANEL window against a table of its sixteen keys, then how a mouse press sets the
 * shared engine::PanelKey code and what clears it. The fixture hands one PanelKey to a
 * PanelWindow. Each press stores a key's code there, and a release, a lost window or an opening
 * box puts it back to 0. The last two tests go through the whole program's showPanel and its boxes
 * rather than a bare window.
 */
#include "engine/PanelKey.h"
#include "tests/support/ProgramRigs.h"
#include "windows/PanelWindow.h"
#include "windows/Placing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// One expected key: the button's object name, its caption, the code a press must store, and its
// one-based row and column in the grid.
struct Key {
    const char* name;
    const char* caption;
    int code;
    int row;
    int column;
};

// All sixteen codes are nonzero and distinct, which the first test checks, so 0 can stand for "no
// key held".
const Key keyTable[] = {
    {"Command1", "1", 0x10, 1, 1},       {"Command2", "2", 0x04, 1, 2},
    {"Command3", "3", 0x08, 1, 3},       {"Command4", "F1", 0x20, 1, 4},
    {"Command5", "F2", 0x13, 1, 5},      {"Command6", "F3", 0x0B, 1, 6},
    {"Command7", "4", 0x11, 2, 1},       {"Command8", "5", 0x05, 2, 2},
    {"Command9", "6", 0x09, 2, 3},       {"Command10", "F4", 0x21, 2, 4},
    {"Command11", "+ / --", 0x22, 2, 5}, {"Command12", "7", 0x12, 3, 1},
    {"Command13", "8", 0x06, 3, 2},      {"Command14", "9", 0x0A, 3, 3},
    {"Command15", "0", 0x07, 3, 4},      {"Command16", "ENTER", 0x23, 3, 5},
};

// The window writes into the PanelKey it is built with, so the tests read `held` straight after
// each synthetic press or release.
struct Panel : ::testing::Test {
    engine::PanelKey held;
    windows::PanelWindow panel{held};
    QPushButton* key(const char* name) { return panel.findChild<QPushButton*>(name); }
};

} // namespace

TEST_F(Panel, SixteenKeysStandInThreeRowsWithTheirCaptionsAndDistinctCodes) {
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("O-PANEL"));
    EXPECT_EQ(panel.size(), QSize(512, 170)); // 7680 x 2550 twips
    EXPECT_EQ(panel.findChildren<QPushButton*>().size(), 16);
    std::set<int> codes;
    for (const Key& k : keyTable) {
        QPushButton* b = key(k.name);
        ASSERT_NE(b, nullptr) << k.name;
        EXPECT_EQ(b->text(), QLatin1String(k.caption)) << k.name;
        // Keys sit 1200 twips apart across and 720 down from a 360,240 origin. ENTER at row 3,
        // column 5 starts at 5160,1680 twips before windows::twips turns that into pixels.
        const int left = 360 + 1200 * (k.column - 1);
        const int top = 240 + 720 * (k.row - 1);
        EXPECT_EQ(b->geometry(), QRect(windows::twips(left), windows::twips(top), 65, 33))
            << k.name;
        QTest::mousePress(b, Qt::LeftButton);
        EXPECT_EQ(held.code(), k.code) << k.name;
        QTest::mouseRelease(b, Qt::LeftButton);
        EXPECT_EQ(held.code(), 0) << k.name;
        EXPECT_NE(k.code, 0);
        codes.insert(k.code);
    }
    EXPECT_EQ(codes.size(), 16u);
}

TEST_F(Panel, AnyMouseButtonHoldsTheKeyUntilItIsReleasedEvenOffTheButton) {
    // Both buttons are tried, so the hold cannot rest on the left button alone.
    for (Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton}) {
        QPushButton* enter = key("Command16");
        QTest::mousePress(enter, mouse);
        EXPECT_EQ(held.code(), 0x23);
        // Dragging off the button must not drop the key as a clicked() handler would. The code
        // stays until the release.
        QTest::mouseMove(enter, QPoint(-80, -80));
        EXPECT_EQ(held.code(), 0x23);
        // Released far off the button: the release still belongs to it.
        QTest::mouseRelease(enter, mouse, {}, QPoint(-80, -80));
        EXPECT_EQ(held.code(), 0);
    }
}

// Only one code is held at a time. The second press replaces the first, and the release of the
// first key still clears the second key's code.
TEST_F(Panel, ALaterPressOverwritesTheHeldKeyAndAnyReleaseClearsIt) {
    QTest::mousePress(key("Command1"), Qt::LeftButton);
    QTest::mousePress(key("Command15"), Qt::RightButton);
    EXPECT_EQ(held.code(), 0x07);
    QTest::mouseRelease(key("Command1"), Qt::LeftButton);
    EXPECT_EQ(held.code(), 0);
}

// The window must be shown for setFocus to take, so the space bar really reaches the focused
// button.
TEST_F(Panel, TheSpaceBarOnAFocusedKeySendsNothing) {
    panel.show();
    QPushButton* five = key("Command8");
    five->setFocus();
    QTest::keyClick(five, Qt::Key_Space);
    EXPECT_EQ(held.code(), 0);

    // Nor does it disturb a key held with the mouse.
    QTest::mousePress(key("Command4"), Qt::LeftButton);
    // The space press and release on another button leave the mouse-held F1 code (0x20) in place.
    QTest::keyPress(five, Qt::Key_Space);
    EXPECT_EQ(held.code(), 0x20);
    QTest::keyRelease(five, Qt::Key_Space);
    EXPECT_EQ(held.code(), 0x20);
}

// The fake double-click event is sent on its own, with no preceding press, so the hold must come
// from handling MouseButtonDblClick itself.
TEST_F(Panel, TheSecondPressOfADoubleClickHoldsTheKeyToo) {
    QPushButton* nine = key("Command14");
    QTest::mousePress(nine, Qt::LeftButton);
    QTest::mouseRelease(nine, Qt::LeftButton);
    const QPointF at(5, 5);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, nine->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(nine, &second);
    EXPECT_EQ(held.code(), 0x0A);
}

TEST_F(Panel, AKeyHeldGoesBackToZeroWhenTheWindowLosesTheMouse) {
    const struct {
        const char* what;
        std::function<void()> happen;
    } losses[] = {
        {"deactivated",
         [&] {
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(&panel, &deactivate);
         }},
        {"hidden", [&] { panel.hide(); }},
        {"closed", [&] { panel.close(); }},
    };
    // Each loss is shown, pressed and lost in turn on the same fixture window, so `hidden` and
    // `closed` are tested after a re-show.
    for (const auto& loss : losses) {
        panel.show();
        QTest::mousePress(key("Command16"), Qt::LeftButton);
        ASSERT_EQ(held.code(), 0x23) << loss.what;
        loss.happen();
        EXPECT_EQ(held.code(), 0) << loss.what;
        // The release closes the synthetic press, so the next round starts from a button that is
        // not down.
        QTest::mouseRelease(key("Command16"), Qt::LeftButton);
    }
}

// A second showPanel must reuse the closed window rather than build a new one. Panel presses alone
// must send nothing to the port.
TEST(PanelWindow, OPanelCreatesTheWindowOnceAndShowsItAgainWithTheKeyReleasedByTheClose) {
    FakeProgram f;
    f.load();
    f.program.showPanel();
    windows::PanelWindow* first = f.program.panelWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    QTest::mousePress(control<QPushButton>(*first, "Command16"), Qt::LeftButton);
    first->close();
    EXPECT_EQ(f.program.panelKey.code(), 0);
    f.program.showPanel();
    EXPECT_EQ(f.program.panelWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(f.port.wire.isEmpty());
}

// A modal box takes the mouse: the key's button would never see its release.
TEST(PanelWindow, EveryBoxOrPromptOpensWithTheKeyReleased) {
    auto click = [](const char* name) {
        return [name](FakeProgram& f) { control<QPushButton>(f.w, name)->click(); };
    };
    const struct {
        const char* what;
        std::function<void(FakeProgram&)> open;
    } boxes[] = {
        {"message", click("Command3")}, // START on a silent controller: "No Comunication"
        {"file", click("Command13")},   // Open File
        {"input",                       // F5: the program name
         [](FakeProgram& f) {
             QKeyEvent f5(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
             QApplication::sendEvent(control<QPushButton>(f.w, "Command6"), &f5);
         }},
    };
    // Each box gets a fresh program, because load() has already shown the start-up port prompt,
    // which is why two boxes are expected.
    for (const auto& box : boxes) {
        FakeProgram f;
        f.load();
        f.program.showPanel();
        QTest::mousePress(control<QPushButton>(*f.program.panelWindow(), "Command1"),
                          Qt::LeftButton);
        ASSERT_EQ(f.program.panelKey.code(), 0x10);
        box.open(f);
        EXPECT_EQ(
            f.dialogs.messages.size() + f.dialogs.prompts.size() + f.dialogs.fileDialogs.size(), 2)
            << box.what << ": the start-up prompt and this box\n"
            << (f.dialogs.prompts + f.dialogs.messages).join(u'|').toStdString();
        EXPECT_EQ(f.program.panelKey.code(), 0) << box.what;
    }
}
