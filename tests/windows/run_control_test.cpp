/*
 * Drives the main window's run-control buttons against a fake port and checks the bytes written.
 * It also checks how acknowledges, retries and the ERROR status byte turn into message boxes. Each
 * case builds and loads its own FakeProgram, so no port state or dialog record carries over.
 * Replies come from either an `answer` callback per frame or a `script` of replies in order.
 */
#include "engine/RunControl.h"
#include "tests/support/ProgramRigs.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(RunControl, ButtonsSendTheirFramesByteByByte) {
    const struct {
        const char* name;
        std::function<void(FakeProgram&)> press;
        // In each nine-byte frame the first byte is the sum of the third and fourth, e.g. 02 + 02
        // = 04 for the Pmetre area, and FF FF closes it.
        const char* wire;
    } cases[] = {
        {"START", [](FakeProgram& f) { control<QPushButton>(f.w, "Command3")->click(); },
         "04 00 04 00 00 00 00 FF FF"},
        {"STOP", [](FakeProgram& f) { control<QPushButton>(f.w, "Command4")->click(); },
         "03 00 03 00 00 00 00 FF FF"},
        {"EEPROM PLC Prgram",
         [](FakeProgram& f) { control<QPushButton>(f.w, "Command7")->click(); },
         "02 00 02 00 00 00 00 FF FF"},
        {"EEPROM Opanel Text",
         [](FakeProgram& f) {
             control<QRadioButton>(f.w, "Option2")->setChecked(true);
             control<QPushButton>(f.w, "Command7")->click();
         },
         "03 00 02 01 00 00 00 FF FF"},
        {"EEPROM Pmetre Text",
         [](FakeProgram& f) {
             control<QRadioButton>(f.w, "Option3")->setChecked(true);
             control<QPushButton>(f.w, "Command7")->click();
         },
         "04 00 02 02 00 00 00 FF FF"},
        {"ERROR", [](FakeProgram& f) { control<QPushButton>(f.w, "Command5")->click(); },
         "05 00 05 00 00 00 00 FF FF"},
    };
    for (const auto& c : cases) {
        FakeProgram f;
        f.load();
        // ERROR (command byte 5) gets a status of 00, so it raises no box, and every other command
        // gets the A5 acknowledge.
        f.port.answer = [](const QByteArray& frame) {
            return frame.at(2) == 5 ? hex("00") : hex("A5");
        };
        c.press(f);
        EXPECT_EQ(f.port.wire, hex(c.wire)) << c.name;
        // Nine separate writes for nine bytes shows the frame leaves one byte per write.
        EXPECT_EQ(f.port.writes.size(), 9u) << c.name;
        EXPECT_TRUE(f.dialogs.messages.isEmpty()) << c.name;
    }
}

// An acknowledge with a stray byte behind it may be another frame's: the
// operator is told the command may not have arrived, the reason in the details.
TEST(RunControl, ADoubtfulAcknowledgeGetsABoxThatSaysWhy) {
    const struct {
        const char* button;
        const char* command;
    } cases[] = {{"Command3", "START"}, {"Command4", "STOP"}, {"Command7", "EEPROM"}};
    for (const auto& c : cases) {
        FakeProgram f;
        f.load();
        // A5 followed by a stray 5A is the doubtful case: the acknowledge is present but cannot be
        // told apart from another frame's.
        f.port.answer = [](const QByteArray&) { return hex("A5 5A"); };
        control<QPushButton>(f.w, c.button)->click();
        EXPECT_EQ(f.dialogs.messages,
                  QStringList{QLatin1String(c.command) +
                              QStringLiteral(" may not have reached the PLC: its acknowledge may "
                                             "be another frame's.")});
        EXPECT_TRUE(f.dialogs.details.value(0).startsWith(
            QStringLiteral("1 reply came among bytes that are no reply")))
            << f.dialogs.details.value(0).toStdString();
    }
}

TEST(RunControl, EepromTakesTheAreaSelectedAtEachAttempt) {
    FakeProgram f;
    f.load();
    // The empty first reply forces a retry, and onSleep switches to the Pmetre area during the
    // wait before it.
    f.port.script = {QByteArray(), hex("A5")};
    f.sleeper.onSleep = [&] { control<QRadioButton>(f.w, "Option3")->setChecked(true); };
    control<QPushButton>(f.w, "Command7")->click();
    ASSERT_GE(f.port.frames.size(), 3u);
    EXPECT_EQ(f.port.frames[0], hex("02 00 02 00 00 00 00 FF FF"));
    // The retry carries area 02, not the 00 of the first attempt, so the area is read again at
    // each attempt.
    EXPECT_EQ(f.port.frames[2], hex("04 00 02 02 00 00 00 FF FF"));
}

TEST(RunControl, ErrorShowsOneMessagePerReportedBitInTableOrder) {
    const struct {
        const char* status;
        QStringList texts;
    } cases[] = {
        {"12", {"Program Defect", "PC-Stop"}},
        {"7E",
         {"Program Defect", "Memory Limit", "Faulty Instruction", "PC-Stop", "RAM Error",
          "Watchdog"}},
        {"81", {}},
        {"00", {}},
    };
    for (const auto& c : cases) {
        FakeProgram f;
        f.load();
        f.port.script = {hex(c.status)};
        control<QPushButton>(f.w, "Command5")->click();
        EXPECT_EQ(f.dialogs.messages, c.texts) << c.status;
    }
}

// With no answer or script the fake port stays silent, and ERROR must show the link message
// instead of decoding a status.
TEST(RunControl, ErrorOnASilentControllerShowsOnlyTheLinkMessage) {
    FakeProgram f;
    f.load();
    control<QPushButton>(f.w, "Command5")->click();
    EXPECT_EQ(f.dialogs.messages, QStringList{QStringLiteral("No Comunication")});
}
