// UPLOAD, VERIFY and MONITOR are not started inside a running upload or verify:
// a transfer run in the other's yield would rewrite or reread the memory it works
// on, and the outer one would then end with a verdict about memory it no longer
// describes; a monitor would hold the transfer until STOP-M.

#include "tests/support/AtYields.h"
#include "tests/windows/TransferFixtures.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A 20-byte "mixer" in the folder and asked for, on a controller that
// acknowledges writes and answers reads with the file's bytes.
void holdsMixer(ScriptedProgram& p) {
    const QByteArray program = counting(20);
    p.home.write(QStringLiteral("mixer.plx"), program);
    p.port.answer = [program](const QByteArray& frame) {
        if (frame.at(2) != 1) return hex("A5");
        const int offset = (static_cast<unsigned char>(frame.at(4)) |
                            static_cast<unsigned char>(frame.at(5)) << 8) -
                           0x2400;
        return QByteArray(1, offset < program.size() ? program.at(offset) : '\0');
    };
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
}

} // namespace

TEST(TransferNesting, UploadOrVerifyClickedDuringATransferIsRefusedWithANoteAndSendsNothing) {
    for (const char* outer : {"Command1", "Command2"}) {
        SCOPED_TRACE(outer);
        ScriptedProgram p;
        holdsMixer(p);

        QStringList notes;
        qsizetype sentBefore = -1;
        qsizetype sentAfter = -1;
        AtYields clicks([&] {
            sentBefore = p.port.wire.size();
            for (const char* button : {"Command1", "Command2"}) {
                control<QPushButton>(p.w, button)->click();
                notes << control<QLabel>(p.w, "TransferNote")->text();
            }
            sentAfter = p.port.wire.size();
            return true;
        });
        control<QPushButton>(p.w, outer)->click();

        const QString running = QLatin1String(outer) == QLatin1String("Command1")
                                    ? QStringLiteral("UPLOAD")
                                    : QStringLiteral("VERIFY");
        EXPECT_EQ(
            notes,
            (QStringList{QStringLiteral("UPLOAD was not started: %1 is running.").arg(running),
                         QStringLiteral("VERIFY was not started: %1 is running.").arg(running)}));
        EXPECT_EQ(sentAfter, sentBefore) << "the refused clicks send nothing";
        EXPECT_TRUE(p.dialogs.answers.empty()) << "and ask nothing";
        EXPECT_EQ(p.dialogs.messages, running == QLatin1String("VERIFY")
                                          ? QStringList{QStringLiteral("Program Verify")}
                                          : QStringList{});

        // Once it has ended, the next one starts, and the note goes.
        p.dialogs.answers.push_back(QStringLiteral("mixer"));
        control<QPushButton>(p.w, "Command2")->click();
        EXPECT_EQ(p.dialogs.messages.last(), QStringLiteral("Program Verify"));
        EXPECT_TRUE(control<QLabel>(p.w, "TransferNote")->text().isEmpty());
    }
}

TEST(TransferNesting, MonitorClickedDuringATransferIsRefusedWithANoteAndTheTransferEnds) {
    for (const char* outer : {"Command1", "Command2"}) {
        SCOPED_TRACE(outer);
        ScriptedProgram p;
        holdsMixer(p);

        auto* monitor = control<QPushButton>(p.w, "Command6");
        bool clicked = false;
        bool monitorRan = false;
        QString note;
        qsizetype sentBefore = -1;
        qsizetype sentAfter = -1;
        AtYields click([&] {
            if (clicked) return true;
            clicked = true;
            sentBefore = p.port.wire.size();
            // A monitor that did start would hold the transfer: stopped at its first yield.
            AtYields stop([&] {
                if (monitor->text() != QStringLiteral("STOP-M")) return true;
                monitorRan = true;
                monitor->click();
                return true;
            });
            monitor->click();
            note = control<QLabel>(p.w, "TransferNote")->text();
            sentAfter = p.port.wire.size();
            return true;
        });
        control<QPushButton>(p.w, outer)->click();

        const QString running = QLatin1String(outer) == QLatin1String("Command1")
                                    ? QStringLiteral("UPLOAD")
                                    : QStringLiteral("VERIFY");
        EXPECT_EQ(note, QStringLiteral("MONITOR was not started: %1 is running.").arg(running));
        EXPECT_FALSE(monitorRan);
        EXPECT_EQ(sentAfter, sentBefore) << "the refused click sends nothing";
        EXPECT_EQ(monitor->text(), QStringLiteral("MONITOR"));
        EXPECT_FALSE(p.program.monitor.running);
        EXPECT_EQ(p.dialogs.messages, running == QLatin1String("VERIFY")
                                          ? QStringList{QStringLiteral("Program Verify")}
                                          : QStringList{});
    }
}
