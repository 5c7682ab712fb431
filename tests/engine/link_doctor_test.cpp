// What the operator is told after "No Comunication", from what the link saw and
// from a fake system tree.
#include "engine/LinkDoctor.h"
#include "engine/Outcome.h"
#include "tests/support/LinkSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A baseline failure on a USB device: 9600 bit/s, 30 ms delay, 3 attempts. It comes 60 s after
// opening, long enough that a lost port is not "soon after opening" (the Braille test uses 800
// ms).
LinkFailure failure(ExchangeStatus status) {
    LinkFailure f;
    f.status = status;
    f.port = typedPort(QStringLiteral("/dev/ttyUSB0"));
    f.baud = 9600;
    f.replyDelayMs = 30;
    f.attempts = 3;
    f.msSinceOpen = 60000;
    return f;
}

// Creates the parent directories first. A failed ASSERT here returns only from this helper, not
// from the test.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Each test gets its own empty temporary tree as fake "sys" and "root" roots, so diagnose sees
// only the files the test writes. all() joins the lines for searching.
struct Doctor : ::testing::Test {
    QTemporaryDir tree;
    SystemRoots roots{tree.filePath(QStringLiteral("sys")), tree.filePath(QStringLiteral("root"))};
    QString all(const LinkFailure& f) { return diagnose(f, roots).join(u'\n'); }
};

} // namespace

TEST_F(Doctor, EachKindOfFailureIsToldWhatWasSeenAndWhatToCheck) {
    LinkFailure silent = failure(ExchangeStatus::NoReply);
    LinkFailure wrong = failure(ExchangeStatus::WrongReply);
    wrong.attemptsWithBytes = 3;
    wrong.lastBytes = QByteArray::fromHex("5A5AA5");
    LinkFailure late = failure(ExchangeStatus::NoReply);
    late.lateBytes = 2;
    LinkFailure lost = failure(ExchangeStatus::PortLost);
    // Three bytes where one reply could come, some of them after the wait: noise,
    // which no longer delay would mend.
    LinkFailure noise = failure(ExchangeStatus::WrongReply);
    noise.attemptsWithBytes = 3;
    noise.lastBytes = QByteArray::fromHex("FFFFFF");
    noise.lateBytes = 6;
    noise.noise = true;
    // Each case gives the start of the first line (what was seen) and of the second (what to
    // check). With an empty tree, no case may mention the latency timer or the Braille service.
    const struct {
        const char* what;
        LinkFailure f;
        const char* first;
        const char* advice;
    } cases[] = {
        {"silent", silent, "Nothing at all came back on any of the 3 attempts on /dev/ttyUSB0.",
         "Check the cable, the port, the speed (the \"115Kb\" box must match the controller; "
         "the port runs at 9600 bit/s), and that the controller is powered."},
        {"wrong", wrong,
         "Bytes came back on 3 of the 3 attempts, but not the answer expected (the last: 5A 5A "
         "A5).",
         "Likely a speed mismatch"},
        {"late", late,
         "The reply came after the reply delay of 30 ms: 2 byte(s) arrived once the wait was "
         "over.",
         "Raise the reply delay (\"PC ++\""},
        {"lost", lost, "The port /dev/ttyUSB0 went away",
         "Plug it back in; the next command opens it again."},
        {"noise", noise,
         "Bytes came back that are no reply: noise on the line, or a speed mismatch (the last: "
         "FF FF FF).",
         "Check the cable, the speed (the \"115Kb\" box must match the controller; the port runs "
         "at 9600 bit/s), and that no other device sends on the port."},
    };
    for (const auto& c : cases) {
        const QStringList lines = diagnose(c.f, roots);
        ASSERT_GE(lines.size(), 2) << c.what;
        EXPECT_TRUE(lines[0].startsWith(QLatin1String(c.first))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QLatin1String(c.advice))) << lines[1].toStdString();
        EXPECT_FALSE(all(c.f).contains(QStringLiteral("latency timer"))) << c.what;
        EXPECT_FALSE(all(c.f).contains(QStringLiteral("brltty"))) << c.what;
    }
}

// The timer file is written under the fake sys root, but the advice must name the real /sys path.
// A 16 ms timer is reported for both a silent and a late failure. Once the file reads 1, the timer
// is no longer mentioned.
TEST_F(Doctor, AUsbAdapterWithASlowLatencyTimerIsToldHowToLowerIt) {
    const QString timer =
        roots.sys + QStringLiteral("/bus/usb-serial/devices/ttyUSB0/latency_timer");
    write(timer, "16\n");
    LinkFailure late = failure(ExchangeStatus::NoReply);
    late.lateBytes = 1;
    for (const LinkFailure& f : {failure(ExchangeStatus::NoReply), late}) {
        const QString text = all(f);
        EXPECT_TRUE(text.contains(QStringLiteral("latency timer is 16 ms"))) << text.toStdString();
        EXPECT_TRUE(text.contains(
            QStringLiteral("echo 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer")));
    }
    write(timer, "1\n");
    EXPECT_FALSE(all(late).contains(QStringLiteral("latency timer")));
}

// The Braille service is named only when its program exists under the fake root and the port was
// lost 800 ms after opening. At 60000 ms it is not named.
TEST_F(Doctor, APortLostSoonAfterOpeningNamesTheBrailleServiceWhenItIsInstalled) {
    LinkFailure early = failure(ExchangeStatus::PortLost);
    early.msSinceOpen = 800;
    EXPECT_FALSE(all(early).contains(QStringLiteral("brltty"))) << "not installed";
    write(roots.root + QStringLiteral("/usr/bin/brltty"), "");
    EXPECT_TRUE(all(early).contains(QStringLiteral("brltty")));
    LinkFailure later = early;
    later.msSinceOpen = 60000;
    EXPECT_FALSE(all(later).contains(QStringLiteral("brltty"))) << "a port that ran a while";
}

// Even with a slow latency timer and the Braille program present, a gateway URL gets exactly two
// lines. The advice differs by scheme: rfc2217 sets the speed from here, while socket can't. A
// flood of 4096 bytes is shown as its first eight and "...".
TEST_F(Doctor, AGatewayIsToldOfItsConnectionAndItsSerialSettingsNeverOfUsbOrBraille) {
    write(roots.sys + QStringLiteral("/bus/usb-serial/devices/ttyUSB0/latency_timer"), "16\n");
    write(roots.root + QStringLiteral("/usr/bin/brltty"), "");
    auto at = [](ExchangeStatus status, const char* device) {
        LinkFailure f = failure(status);
        f.port = typedPort(QString::fromLatin1(device));
        f.msSinceOpen = 800;
        return f;
    };
    LinkFailure wrong = at(ExchangeStatus::WrongReply, "socket://gw:2000");
    wrong.attemptsWithBytes = 3;
    wrong.lastBytes = QByteArray::fromHex("5A");
    LinkFailure late = at(ExchangeStatus::NoReply, "rfc2217://gw:4001");
    late.lateBytes = 1;
    LinkFailure flood = at(ExchangeStatus::WrongReply, "socket://gw:2000");
    flood.attemptsWithBytes = 3;
    flood.lastBytes = QByteArray(4096, '\xFF');
    flood.lateBytes = 8192;
    flood.noise = true;
    const struct {
        LinkFailure f;
        const char* first;
        const char* advice;
    } cases[] = {
        {at(ExchangeStatus::NoReply, "rfc2217://gw:4001"),
         "The connection to the gateway gw port 4001 is up, but nothing came back from the "
         "controller on any of the 3 attempts.",
         "Check the gateway's serial settings (the speed is set to 9600 bit/s from here"},
        {wrong,
         "The connection to the gateway gw port 2000 is up; bytes came back on 3 of the 3 "
         "attempts, but not the answer expected (the last: 5A).",
         "Check the gateway's serial settings (its speed must match the controller's, as "
         "socket:// can't set it;"},
        {late, "The reply came after the reply delay of 30 ms", "The network adds to each wait"},
        {flood,
         "Bytes came back that are no reply: noise on the line, or a speed mismatch (the last: "
         "FF FF FF FF FF FF FF FF ...).",
         "Check the gateway's serial settings"},
        {at(ExchangeStatus::PortLost, "rfc2217://gw:4001"),
         "The connection to the gateway gw port 4001 was lost", "The next command connects again."},
    };
    for (const auto& c : cases) {
        const QStringList lines = diagnose(c.f, roots);
        ASSERT_EQ(lines.size(), 2) << all(c.f).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QLatin1String(c.first))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QLatin1String(c.advice))) << lines[1].toStdString();
    }
}

// A result's doubt in words: late replies and noise are told apart, each with
// its own advice in the face's words.
TEST(OutcomeWords, LateRepliesAndNoiseEachGetTheirOwnSentence) {
    // The doubtful count includes the noisy replies. So {3, 1} tells of 2 late replies and 1 noisy
    // one, and {1, 1} gives only the noise sentence. A count of 1 is worded in the singular.
    const QString late = QStringLiteral("2 replies came after the reply delay: values may belong "
                                        "to the previous address. Raise the delay with PC ++ or "
                                        "use Fast reply.");
    const QString noise =
        QStringLiteral("1 reply came among bytes that are no reply: noise on the line, or a speed "
                       "mismatch; values may be wrong. Check the cable and that the \"115Kb\" box "
                       "matches the controller; Fast reply refuses such replies.");
    const struct {
        int doubtful;
        int noisy;
        QString words;
    } cases[] = {
        {0, 0, QString()},
        {2, 0, late},
        {1, 1, noise},
        {3, 1, late + u' ' + noise},
    };
    for (const auto& c : cases) {
        const LinkOutcome outcome{ExchangeStatus::Ok, c.doubtful, c.noisy};
        EXPECT_EQ(outcomeWords(outcome, SettingWords{}, ReplyMode::Fixed), c.words)
            << c.doubtful << " " << c.noisy;
    }
}

// Fast reply is no advice when it was on: the delay and the cable are what is left.
TEST(OutcomeWords, InTheFastModeTheAdviceLeavesFastReplyOut) {
    // With Fast mode already on, both sentences drop their Fast reply advice and end at the delay
    // or the cable.
    const LinkOutcome outcome{ExchangeStatus::Ok, 3, 1};
    EXPECT_EQ(outcomeWords(outcome, SettingWords{}, ReplyMode::Fast),
              "2 replies came after the reply delay: values may belong to the previous address. "
              "Raise the delay with PC ++. 1 reply came among bytes that are no reply: noise on "
              "the line, or a speed mismatch; values may be wrong. Check the cable and that the "
              "\"115Kb\" box matches the controller.");

    // Custom setting words replace the default delay advice. The Fixed mode uses raiseDelay, and
    // Fast mode uses raiseDelayInFast. For this failure's 30 ms delay, %1 is filled with 60.
    SettingWords words;
    words.raiseDelay = QStringLiteral("--delay %1, with --fast");
    words.raiseDelayInFast = QStringLiteral("--delay %1");
    // Both roots are an empty directory, so no latency or Braille line is added. value(1) gives an
    // empty string if there is no second line.
    const QTemporaryDir empty;
    const SystemRoots none{empty.path(), empty.path()};
    LinkFailure late = failure(ExchangeStatus::NoReply);
    late.lateBytes = 1;
    EXPECT_EQ(diagnose(late, none, words).value(1),
              "Raise the reply delay (--delay 60, with --fast).");
    late.replyMode = ReplyMode::Fast;
    EXPECT_EQ(diagnose(late, none, words).value(1), "Raise the reply delay (--delay 60).");
}
