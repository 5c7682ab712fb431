/*
 * Drives the configuration window over a real serial port against a simulator process, and checks
 * frame by frame what the simulator received and replied. SimRig owns the simulator, port, link,
 * dialogs, history and window; members are built in declaration order, so the simulator is running
 * before the constructor body opens the link to its path at 9600 baud. Each test clicks controls
 * found by object name, then compares the simulator's trace with an expected list of frames,
 * together with the held values, the visible controls and the dialog messages.
 */
#include "engine/ConfigParams.h"
#include "engine/Link.h"
#include "platform/Files.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimTrace.h"
#include "windows/ConfigWindow.h"
#include "windows/DialogLinkListener.h"
#include "windows/HistoryKeeper.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <csignal>
#include <gtest/gtest.h>

// The configuration window on the real serial port against the simulator, whose
// parameters 90..97 start as 2 4 2 1 4 1 1 1. The trace is the wire witness.
// A retry a busy machine makes is folded in the trace (see SimTrace.h).
// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct SimRig {
    // withTurnaround appends the turnaround option to whatever the caller passes, so a rig made
    // with {"--silent"} gets both options.
    explicit SimRig(std::vector<std::string> args = {}) : sim(withTurnaround(std::move(args))) {
        link.setListener(&listener);
        setReplyDelay(link, loadedReplyDelayMs);
        // opened records only whether openLink succeeded; every test asserts it first, so a port
        // that fails to open stops the test before any frame comparison can mislead.
        opened = openLink(link, QString::fromStdString(sim.linkPath()), 9600).ok();
    }

    // Frames the simulator received, with its reply: "6E 00 14 00 5A 00 00 FF FF -> 02".
    QStringList frames(bool everyAttempt = false) const {
        QStringList out;
        // everyAttempt is handed to sentFrames; the silent test sets it to see each retried read
        // on its own line, where the default list folds retries into one.
        for (const auto& f : sentFrames(sim, everyAttempt))
            out << QString::fromStdString(f);
        return out;
    }
    // mid(count) drops the frames already checked, so a test saves frames().size() and later
    // compares only what its own clicks sent; it always uses the folded list.
    QStringList framesSince(qsizetype count) const { return frames().mid(count); }
    static std::vector<std::string> withTurnaround(std::vector<std::string> args) {
        args.insert(args.end(), {"--turnaround-us", loadedTurnaroundUs});
        return args;
    }

    SimProcess sim;
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs;
    windows::DialogLinkListener listener{dialogs};
    engine::Link link{port, sleeper};
    engine::Values values;
    platform::DiskFiles files;
    windows::HistoryKeeper history{nullptr};
    // The window is declared after every member it is built from; since members are constructed in
    // declaration order, moving it higher would hand it unbuilt objects.
    windows::ConfigWindow window{link, values, {dialogs, files, history}};
    bool opened = false;
};

// Uses the system locale's decimal point, so kilobaud("9", "6") gives "9.6" under a point locale
// and "9,6" under a comma locale, matching what the window shows.
QString kilobaud(const char* whole, const char* tenth) {
    return QLatin1String(whole) + QLocale::system().decimalPoint() + QLatin1String(tenth);
}

} // namespace

TEST(ConfigOnSimulator, LoadingReadsParameter90OnlyAndSelectsItsButton) {
    SimRig r;
    ASSERT_TRUE(r.opened);
    r.window.showFirstPage();
    // Showing the first page reads parameter 90 alone; the simulator answers 02, its starting
    // value, and no other parameter is fetched until its page is reached.
    EXPECT_EQ(r.frames(), QStringList{QStringLiteral("6E 00 14 00 5A 00 00 FF FF -> 02")});
    EXPECT_EQ(r.values.held[0], 2);
    EXPECT_TRUE(control<QRadioButton>(r.window, "Option2")->isChecked());
    // Text1 shows the page index, which is 0 for parameter 90.
    EXPECT_EQ(control<QLineEdit>(r.window, "Text1")->text(), QStringLiteral("0"));
    EXPECT_FALSE(control<QGroupBox>(r.window, "Frame1")->isHidden());
    for (QGroupBox* f :
         {control<QGroupBox>(r.window, "Frame2"), control<QGroupBox>(r.window, "Frame3"),
          control<QGroupBox>(r.window, "Frame4"), control<QGroupBox>(r.window, "Frame5"),
          control<QGroupBox>(r.window, "Frame6"), control<QGroupBox>(r.window, "Frame7"),
          control<QGroupBox>(r.window, "Frame8")})
        EXPECT_TRUE(f->isHidden()) << f->objectName().toStdString();
    EXPECT_TRUE(r.dialogs.messages.isEmpty()) << r.dialogs.messages.join(u'\n').toStdString();
}

TEST(ConfigOnSimulator, ThePageButtonReadsEachPageOnArrivalAndGoesFrom7BackTo0) {
    SimRig r;
    ASSERT_TRUE(r.opened);
    r.window.showFirstPage();
    auto& w = r.window;
    // Each entry is the group expected after one more page click, with a check that its control
    // shows the simulator's starting value for that page; the last entry is page 0 again.
    const struct {
        QGroupBox* frame;
        std::function<bool()> shows;
    } pages[] = {
        {control<QGroupBox>(w, "Frame2"),
         [&] { return control<QLineEdit>(w, "Text2")->text() == QLatin1String("4"); }},
        {control<QGroupBox>(w, "Frame3"),
         [&] { return control<QLineEdit>(w, "Text3")->text() == QLatin1String("2"); }},
        {control<QGroupBox>(w, "Frame4"),
         [&] { return control<QRadioButton>(w, "Option5")->isChecked(); }},
        {control<QGroupBox>(w, "Frame5"),
         [&] { return control<QRadioButton>(w, "Option13")->isChecked(); }},
        {control<QGroupBox>(w, "Frame6"),
         [&] { return control<QRadioButton>(w, "Option17")->isChecked(); }},
        {control<QGroupBox>(w, "Frame7"),
         [&] { return control<QLineEdit>(w, "Text4")->text() == QLatin1String("1"); }},
        {control<QGroupBox>(w, "Frame8"),
         [&] { return control<QLineEdit>(w, "Text5")->text() == kilobaud("9", "6"); }},
        {control<QGroupBox>(w, "Frame1"),
         [&] { return control<QRadioButton>(w, "Option2")->isChecked(); }},
    };
    int page = 0;
    for (const auto& p : pages) {
        // The index wraps modulo 8, so the eighth click goes from 7 back to 0 and is expected to
        // show Frame1.
        page = (page + 1) % 8;
        control<QPushButton>(w, "Command2")->click();
        EXPECT_EQ(control<QLineEdit>(w, "Text1")->text(), QString::number(page));
        EXPECT_FALSE(p.frame->isHidden()) << page;
        // Exactly eight group boxes exist, and every one except the current page must be hidden.
        EXPECT_EQ(w.findChildren<QGroupBox*>().size(), 8);
        for (QGroupBox* f : w.findChildren<QGroupBox*>())
            if (f != p.frame) {
                EXPECT_TRUE(f->isHidden()) << page;
            }
        EXPECT_TRUE(p.shows()) << page;
    }
    // Nine reads: one at load, then one per click for parameters 90 through 97 and 90 again, each
    // reply being the simulator's starting value for that parameter.
    EXPECT_EQ(r.frames(), (QStringList{
                              QStringLiteral("6E 00 14 00 5A 00 00 FF FF -> 02"),
                              QStringLiteral("6F 00 14 00 5B 00 00 FF FF -> 04"),
                              QStringLiteral("70 00 14 00 5C 00 00 FF FF -> 02"),
                              QStringLiteral("71 00 14 00 5D 00 00 FF FF -> 01"),
                              QStringLiteral("72 00 14 00 5E 00 00 FF FF -> 04"),
                              QStringLiteral("73 00 14 00 5F 00 00 FF FF -> 01"),
                              QStringLiteral("74 00 14 00 60 00 00 FF FF -> 01"),
                              QStringLiteral("75 00 14 00 61 00 00 FF FF -> 01"),
                              QStringLiteral("6E 00 14 00 5A 00 00 FF FF -> 02"),
                          }));
}

TEST(ConfigOnSimulator, SaveWritesOnlyTheCurrentPageAndAnUnsavedChoiceIsReadOver) {
    SimRig r;
    ASSERT_TRUE(r.opened);
    auto& w = r.window;
    w.showFirstPage();
    control<QRadioButton>(w, "Option1")->click();
    control<QPushButton>(w, "Command1")->click();
    // framesSince(1) skips the load read; SAVE on page 0 sends one write carrying 01 from Option1,
    // then reads 90 back, which now answers 01.
    EXPECT_EQ(r.framesSince(1), (QStringList{QStringLiteral("70 00 15 01 5A 00 00 FF FF -> A5"),
                                             QStringLiteral("6E 00 14 00 5A 00 00 FF FF -> 01")}));

    control<QRadioButton>(w, "Option4")->click(); // chosen but never saved on page 0
    control<QPushButton>(w, "Command2")->click();
    control<QPushButton>(w, "Command1")->click(); // SAVE on page 1 writes 91 only
    // Arriving on page 1 reads 91, SAVE writes only 91 with its held 04 and reads it back; the
    // pending Option4 choice on page 0 is never sent.
    EXPECT_EQ(r.framesSince(3), (QStringList{
                                    QStringLiteral("6F 00 14 00 5B 00 00 FF FF -> 04"),
                                    QStringLiteral("74 00 15 04 5B 00 00 FF FF -> A5"),
                                    QStringLiteral("6F 00 14 00 5B 00 00 FF FF -> 04"),
                                }));
    // Seven more clicks take page 1 round to page 0, whose arrival read returns the saved 01 and
    // replaces the unsaved Option4 selection.
    for (int i = 0; i < 7; ++i)
        control<QPushButton>(w, "Command2")->click();
    EXPECT_EQ(r.frames().last(), QStringLiteral("6E 00 14 00 5A 00 00 FF FF -> 01"));
    EXPECT_TRUE(control<QRadioButton>(w, "Option1")->isChecked());
    EXPECT_EQ(r.values.held[0], 1);
    EXPECT_TRUE(r.dialogs.messages.isEmpty()) << r.dialogs.messages.join(u'\n').toStdString();
}

TEST(ConfigOnSimulator, ATypedCountIsSavedAsItsNumberRoundedHalfToEven) {
    SimRig r;
    ASSERT_TRUE(r.opened);
    auto& w = r.window;
    w.showFirstPage();
    control<QPushButton>(w, "Command2")->click(); // page 1, parameter 91
    // The cases trace the parse: " 7ab" saves 7, empty text saves 0, "2.5" rounds to 2 and "3.5"
    // to 4 (half to even), "2 5 5" saves 255 (FF); "300", "-1" and "255.5", which rounds to 256,
    // fall outside 0..255 and send nothing.
    const struct {
        const char* typed;
        const char* frame; // "" when nothing may be sent
    } cases[] = {
        {"200", "38 01 15 C8 5B 00 00 FF FF -> A5"},
        {"", "70 00 15 00 5B 00 00 FF FF -> A5"},
        {" 7ab", "77 00 15 07 5B 00 00 FF FF -> A5"},
        {"2.5", "72 00 15 02 5B 00 00 FF FF -> A5"},
        {"3.5", "74 00 15 04 5B 00 00 FF FF -> A5"},
        {"2 5 5", "6F 01 15 FF 5B 00 00 FF FF -> A5"},
        {"300", ""},
        {"-1", ""},
        {"255.5", ""},
    };
    for (const auto& c : cases) {
        const auto before = r.frames().size();
        const auto messages = r.dialogs.messages.size();
        control<QLineEdit>(w, "Text2")->setText(QLatin1String(c.typed));
        control<QPushButton>(w, "Command1")->click();
        // An empty expected frame marks a case the window must refuse.
        if (*c.frame) {
            EXPECT_EQ(r.framesSince(before).value(0), QLatin1String(c.frame)) << c.typed;
            // An accepted save is one write followed by one read-back, so exactly two new frames.
            EXPECT_EQ(r.framesSince(before).size(), 2) << c.typed << ": and read back";
            EXPECT_EQ(r.dialogs.messages.size(), messages) << c.typed;
        } else {
            EXPECT_TRUE(r.framesSince(before).isEmpty()) << c.typed;
            EXPECT_EQ(r.dialogs.messages.size(), messages + 1) << c.typed;
            // A refused value stays in the box for the operator to correct, with one new message.
            EXPECT_EQ(control<QLineEdit>(w, "Text2")->text(), QLatin1String(c.typed));
        }
    }
    // 255 comes from "2 5 5", the last accepted case; the three refusals after it sent nothing.
    EXPECT_EQ(r.values.held[1], 255); // the value saved last, read back
}

TEST(ConfigOnSimulator, ASilentControllerOnLoadGivesOneMessageAndNothingIsSavedUntilAChoice) {
    // With --silent the simulator does not reply until SIGUSR1 turns that off.
    SimRig r({"--silent"});
    ASSERT_TRUE(r.opened);
    auto& w = r.window;
    w.showFirstPage();
    // One message despite three attempts; the retries show only in frames(true).
    EXPECT_EQ(r.dialogs.messages, QStringList{QStringLiteral("No Comunication")});
    // After the failed read held[0] is 0 and no option is checked, so no button claims a value the
    // controller never gave.
    EXPECT_EQ(r.values.held[0], 0);
    for (QRadioButton* o :
         {control<QRadioButton>(w, "Option1"), control<QRadioButton>(w, "Option2"),
          control<QRadioButton>(w, "Option3"), control<QRadioButton>(w, "Option4")})
        EXPECT_FALSE(o->isChecked());
    EXPECT_EQ(r.frames(true),
              QStringList(3, QStringLiteral("6E 00 14 00 5A 00 00 FF FF -> no reply")));
    const auto reads = r.frames().size();

    r.sim.signal(SIGUSR1);
    // Waiting for the simulator's trace line makes sure the signal has taken effect before SAVE;
    // an empty result means it never appeared.
    ASSERT_NE(r.sim.waitForTrace("note silent off"), "");
    control<QPushButton>(w, "Command1")->click();
    // SAVE after the failed read sends nothing even though the controller now answers, and its
    // message names parameter 90.
    EXPECT_TRUE(r.framesSince(reads).isEmpty());
    ASSERT_EQ(r.dialogs.messages.size(), 2);
    EXPECT_TRUE(r.dialogs.messages[1].contains(QLatin1String("90")))
        << r.dialogs.messages[1].toStdString();

    control<QRadioButton>(w, "Option3")->click();
    control<QPushButton>(w, "Command1")->click();
    // Once Option3 is chosen the save goes out with 03, and the read-back confirms it.
    EXPECT_EQ(r.framesSince(reads),
              (QStringList{QStringLiteral("72 00 15 03 5A 00 00 FF FF -> A5"),
                           QStringLiteral("6E 00 14 00 5A 00 00 FF FF -> 03")}));
}
