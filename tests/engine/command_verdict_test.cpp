/*
 * Checks the one-line verdicts and messages the engine builds from verify and save results, and
 * that a connection trace names the port it uses. Each table test builds a result through a small
 * lambda that fills only the fields the wording depends on. It then compares the engine's text
 * exactly, so any change of wording in verifyVerdict, verifyMessage, saveVerdict or savedVerdict
 * must be made here too. The trace test drives a Connection over a fake port and reads the trace
 * file back from a temporary directory.
 */
#include "engine/CommandVerdict.h"
#include "engine/Connection.h"
#include "engine/ProgramFiles.h"
#include "engine/Save.h"
#include "engine/Verify.h"
#include "tests/support/FakePort.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CommandVerdict, VerifySaysWhatWasComparedAndNeverClaimsAMatchItDidNotSee) {
    // Only a Differs end gets a difference count and a first address, so 0x2405 appears only in
    // Differs rows unless a row sets the fields afterwards.
    const auto result = [](engine::VerifyEnd end, int compared, engine::ExchangeStatus status,
                           int doubtful) {
        engine::VerifyResult r;
        r.end = end;
        r.compared = compared;
        r.status = status;
        r.doubtfulReplies = doubtful;
        if (end == engine::VerifyEnd::Differs) {
            r.programDifferences = 2;
            r.firstDifference = 0x2405;
        }
        return r;
    };
    using E = engine::VerifyEnd;
    using S = engine::ExchangeStatus;
    const struct {
        engine::VerifyResult result;
        const char* verdict;
    } cases[] = {
        {result(E::Verified, 41, S::Ok, 0), "Verify: 41 bytes match"},
        {result(E::Verified, 41, S::Ok, 1), "Verify: the program may match: 1 reply was doubtful"},
        {result(E::Verified, 41, S::Ok, 2),
         "Verify: the program may match: 2 replies were doubtful"},
        {result(E::Differs, 41, S::Ok, 0),
         "Verify: 2 differences, the first at 0x2405, in 41 bytes compared"},
        {result(E::Differs, 41, S::Ok, 1),
         "Verify: 2 differences, the first at 0x2405, in 41 bytes compared (replies doubtful)"},
        {result(E::Failed, 7, S::NoReply, 0), "No Comunication (VERIFY)"},
        {result(E::Stopped, 7, S::Ok, 0), "Verify stopped: 7 bytes compared"},
    };
    // A doubtful count above zero turns a Verified verdict into "may match", with singular and
    // plural wording for 1 and 2. On a Differs end it only appends "(replies doubtful)", since the
    // differences stand either way.
    for (const auto& c : cases)
        EXPECT_EQ(engine::verifyVerdict(c.result), QLatin1String(c.verdict));

    // The faces' own words: a match is claimed only when every reply was sure, a
    // difference only when something was compared.
    auto cutShortAfterADifference = result(E::Failed, 7, S::NoReply, 0);
    // A Failed end that still saw one difference: the expected message is "Program Dont Verify",
    // so a found difference outranks the read failure.
    cutShortAfterADifference.programDifferences = 1;
    const struct {
        engine::VerifyResult result;
        const char* message;
    } messages[] = {
        {result(E::Verified, 41, S::Ok, 0), "Program Verify"},
        {result(E::Verified, 41, S::Ok, 3), "The program may match: 3 replies were doubtful"},
        {result(E::Differs, 41, S::Ok, 0), "Program Dont Verify"},
        {result(E::Differs, 41, S::Ok, 2), "Program Dont Verify"},
        {result(E::Failed, 0, S::NoReply, 0),
         "Could not read the controller: nothing was compared"},
        {result(E::Failed, 0, S::NoPortOpen, 0),
         "Could not read the controller: nothing was compared"},
        {result(E::Failed, 7, S::NoReply, 0),
         "Could not read the controller after 7 bytes compared"},
        {cutShortAfterADifference, "Program Dont Verify"},
        {result(E::Stopped, 7, S::Ok, 0), ""},
    };
    // For Failed ends the message turns on compared, not on status: 0 gives "nothing was compared"
    // for both NoReply and NoPortOpen, and 7 names the count. A Stopped end expects an empty
    // message.
    for (const auto& c : messages)
        EXPECT_EQ(engine::verifyMessage(c.result), QLatin1String(c.message));

    // Differences in live memory follow the verdict.
    auto live = result(E::Verified, 6201, S::Ok, 0);
    // Live differences do not turn Verified into Differs; the verdict keeps "6201 bytes match" and
    // appends the live count and the region's description.
    live.liveDifferences = 3;
    // liveRegions(false) is the live list without 512 DW; its first entry is the LCD screens named
    // in the expected text.
    live.liveDiffering = {engine::liveRegions(false)[0]};
    EXPECT_EQ(engine::verifyVerdict(live),
              QStringLiteral("Verify: 6201 bytes match; 3 differences in the LCD screens, which "
                             "the controller rewrites while it runs"));
}

// A save claims a file only once one is written, its figure grouped as operators read it.
TEST(CommandVerdict, SaveSaysWhyNoFileWasWrittenAndGroupsTheFigureOfOneThatWas) {
    const auto result = [](engine::SaveEnd end, int read, engine::ExchangeStatus status) {
        engine::SaveResult r;
        r.end = end;
        r.read = read;
        r.status = status;
        // Only a Saved result carries bytes, `read` of them; every other end has none.
        if (end == engine::SaveEnd::Saved) r.bytes = QByteArray(read, '\1');
        return r;
    };
    using E = engine::SaveEnd;
    using S = engine::ExchangeStatus;
    const struct {
        engine::SaveResult result;
        const char* verdict;
    } cases[] = {
        {result(E::Saved, 41, S::Ok), "Save: 41 bytes read from the program area"},
        {result(E::Empty, 23552, S::Ok), "Nothing to save: the program area holds only zeros"},
        {result(E::Doubtful, 7, S::Ok), "SAVE not done: replies doubtful, no file written"},
        {result(E::Failed, 7, S::NoReply), "No Comunication (SAVE)"},
        {result(E::Failed, 7, S::Interrupted), "SAVE interrupted"},
        {result(E::Stopped, 7, S::Ok), "Save stopped: 7 bytes read, no file written"},
    };
    // Every row names programArea(false) as the area. Failed rows differ by status alone: NoReply
    // and Interrupted give different texts.
    for (const auto& c : cases)
        EXPECT_EQ(engine::saveVerdict(c.result, engine::programArea(false)),
                  QLatin1String(c.verdict));
    // savedVerdict groups thousands with a comma, so 1204 reads "1,204", while 7 stays as it is.
    EXPECT_EQ(engine::savedVerdict(1204, QStringLiteral("~/nordak/old.plx")),
              QStringLiteral("Saved 1,204 bytes to ~/nordak/old.plx"));
    EXPECT_EQ(engine::savedVerdict(7, QStringLiteral("a.lcd")),
              QStringLiteral("Saved 7 bytes to a.lcd"));
}

// A trace started before the port was asked names the port once it is chosen.
TEST(ConnectionTrace, NamesThePortOnceItIsChosen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    FakePort port;
    FakeSleeper sleeper{&port};
    engine::Connection connection{port, sleeper};
    // The trace starts before any port is opened, which is why its first line ends with "port to
    // be asked".
    ASSERT_FALSE(connection.startTrace(path, {}, {QStringLiteral("tamsel 1.0")}, {}).refused());
    const auto plc = platform::parsePortAddress(QStringLiteral("3")).address;
    // Port 3 is opened twice, first at 9600 and then at 115200; only one "# port" line may follow
    // the header, naming the device the number maps to.
    connection.openOn(plc, 9600);
    connection.openOn(plc, 115200); // the same port at another speed: named once
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", port to be asked"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("# port /dev/ttyS2 (port 3)"));
    EXPECT_EQ(lines.filter(QStringLiteral("# port")).size(), 1);
}
