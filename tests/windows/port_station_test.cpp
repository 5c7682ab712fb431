// The port prompt taking a station by name: its port at its speed, its delay and
// fast reply in the controls, its name in the title; a bad one asked again.
#include "tests/support/ProgramRigs.h"
#include "windows/PortChoice.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString portPrompt =
    QStringLiteral("SERI PORT NO\ne.g. 1, /dev/ttyUSB0 or rfc2217://host:4001");

void plant(FakeStations& stations) {
    stations.write("[press3]\n"
                   "port = /dev/plc3\n"
                   "baud = 115200\n"
                   "delay = 80\n"
                   "fast = 1\n"
                   "[mill]\n"
                   "port = 2\n"
                   "[old]\n"
                   "port = 1\n"
                   "baud = 19200\n"
                   "[raw]\n"
                   "port = socket://gw:4001\n"
                   "baud = 115200\n");
}

// What `tamsel --port TEXT` reads it as.
windows::PortChoice given(FakeStations& stations, const QString& text) {
    return windows::readPortChoice(
        text, [&stations] { return engine::readStationBook(stations.read()); });
}

} // namespace

TEST(PortStation, TheStartUpPromptTakesAStationWithItsSettingsAndTheTitleNamesIt) {
    FakeProgram f;
    plant(f.stations);
    f.load(QStringLiteral(" press3 "));
    EXPECT_EQ(f.dialogs.prompts, QStringList{portPrompt + "\nor a station: mill, press3, raw"});
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/plc3"));
    EXPECT_EQ(f.port.baud, 115200);
    EXPECT_TRUE(control<QCheckBox>(f.w, "Check3")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f.w, "FastReply")->isChecked());
    // Start-up puts the delay box back at the station's delay, not the controller's own.
    EXPECT_EQ(control<QLineEdit>(f.w, "Text3")->text(), QStringLiteral("80"));
    EXPECT_EQ(f.connection.settings().replyDelayMs, 80);
    EXPECT_EQ(f.connection.settings().replyMode, engine::ReplyMode::Fast);
    EXPECT_EQ(f.w.windowTitle(), QStringLiteral("Tamsel - press3 on /dev/plc3"));
    EXPECT_EQ(f.w.objectName(), QStringLiteral("Tamsel"));
    // Offered next time by its name; the station's fast reply is not the operator's choice.
    EXPECT_EQ(f.preferences.text(QStringLiteral("lastPort")), QStringLiteral("press3"));
    EXPECT_FALSE(f.preferences.flag(QStringLiteral("fastReply"), false));
    EXPECT_TRUE(f.dialogs.messages.isEmpty()) << f.dialogs.messages.join(u'\n').toStdString();

    // Given with tamsel --port: opened without asking.
    FakeProgram given;
    plant(given.stations);
    given.program.start(::given(given.stations, QStringLiteral("mill")));
    EXPECT_TRUE(given.dialogs.prompts.isEmpty());
    EXPECT_EQ(given.port.device, QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(given.port.baud, 9600);
    EXPECT_FALSE(control<QCheckBox>(given.w, "FastReply")->isChecked());
    EXPECT_EQ(given.w.windowTitle(), QStringLiteral("Tamsel - mill on /dev/ttyS1 (port 2)"));

    // A raw gateway's own speed rules, so the box does not claim 115Kb.
    FakeProgram raw;
    plant(raw.stations);
    raw.load(QStringLiteral("raw"));
    EXPECT_EQ(raw.port.device, QStringLiteral("socket://gw:4001"));
    EXPECT_FALSE(control<QCheckBox>(raw.w, "Check3")->isChecked());

    // A port given as an address leaves the title alone.
    FakeProgram bare;
    plant(bare.stations);
    bare.load(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(bare.w.windowTitle(), QStringLiteral("Tamsel"));
}

TEST(PortStation, ABadStationIsAskedAgainSayingWhyAndOneTypedAtACommandServesIt) {
    FakeProgram f;
    plant(f.stations);
    f.port.answer = [](const QByteArray&) { return hex("A5"); };
    f.dialogs.answers = {QStringLiteral("old"), std::nullopt};
    f.w.askForPortAndStart();
    ASSERT_EQ(f.dialogs.prompts.size(), 2);
    EXPECT_TRUE(f.dialogs.prompts[1].startsWith(
        portPrompt +
        "\nor a station: mill, press3, raw\n\nStation old can't be used: line 10: baud takes "
        "9600 or 115200, not '19200' (in /etc/stations.ini).\nSerial ports found: "))
        << f.dialogs.prompts[1].toStdString();
    EXPECT_EQ(f.dialogs.defaults[1], QStringLiteral("old"));
    EXPECT_EQ(f.port.openCount, 0);

    // Cancelled at start-up: START asks, takes the station, and goes on.
    f.dialogs.answers = {QStringLiteral("press3")};
    control<QPushButton>(f.w, "Command3")->click();
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/plc3"));
    EXPECT_EQ(f.port.baud, 115200);
    EXPECT_EQ(f.port.wire, hex("04 00 04 00 00 00 00 FF FF"));
    EXPECT_EQ(f.w.windowTitle(), QStringLiteral("Tamsel - press3 on /dev/plc3"));
    EXPECT_TRUE(f.dialogs.messages.isEmpty()) << f.dialogs.messages.join(u'\n').toStdString();
}

// A command run on a port chosen by a station's name keeps the name in its
// history line; one on a port given as an address keeps none.
TEST(PortStation, TheHistoryNamesTheStationThePortWasChosenBy) {
    FakeProgram f;
    plant(f.stations);
    f.load(QStringLiteral("press3"));
    f.port.answer = [](const QByteArray&) { return hex("A5"); };
    control<QPushButton>(f.w, "Command3")->click();
    ASSERT_EQ(f.history.lines.size(), 1u);
    const QJsonObject line = QJsonDocument::fromJson(f.history.lines[0]).object();
    EXPECT_EQ(line.value("command").toString(), "start");
    EXPECT_EQ(line.value("station").toString(), "press3");
    EXPECT_EQ(line.value("port").toString(), "/dev/plc3");

    FakeProgram bare;
    plant(bare.stations);
    bare.load(QStringLiteral("/dev/plc3"));
    bare.port.answer = [](const QByteArray&) { return hex("A5"); };
    control<QPushButton>(bare.w, "Command3")->click();
    ASSERT_EQ(bare.history.lines.size(), 1u);
    EXPECT_TRUE(QJsonDocument::fromJson(bare.history.lines[0]).object().value("station").isNull());
}

TEST(PortStation, ThePromptListsAFewStationsAndCountsTheRest) {
    const auto book = [](const QStringList& names) {
        QByteArray ini;
        for (const QString& name : names)
            ini += "[" + name.toUtf8() + "]\nport = 1\n";
        return engine::readStationBook({QStringLiteral("s.ini"), true, {}, ini + "[zz-bad]\n"});
    };
    QStringList many;
    for (int i = 1; i <= 30; ++i)
        many << QStringLiteral("st%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString longName(40, u'x');
    const std::pair<QStringList, QString> cases[] = {
        {{}, ""},
        {{"a"}, "or a station: a"},
        {many, "or a station: st01, st02, st03, st04, st05, st06, st07, st08 and 22 more"},
        {{"a" + longName, "b" + longName, "c"}, "or a station: a" + longName + " and 2 more"},
    };
    for (const auto& [names, line] : cases)
        EXPECT_EQ(windows::stationsLine(book(names)), line) << names.join(' ').toStdString();
}

// A broken stations file stops only a name that may be a station's: a port
// given as a path, a number or a gateway never reads it.
TEST(PortStation, ABrokenStationsFileIsToldForANameAndNeverReadForAPort) {
    FakeProgram f;
    f.stations.write("[mill]\nport = 2\n[mill]\nbaud = 115200\n[]\n[a/]\n");
    for (const char* port : {"/dev/plc", "3", "rfc2217://gw:4001", "socket://gw:4001", ""}) {
        const windows::PortChoice choice = given(f.stations, QString::fromUtf8(port));
        EXPECT_TRUE(choice.ok()) << port;
        EXPECT_FALSE(choice.station) << port;
    }
    EXPECT_EQ(f.stations.reads, 0);
    f.program.start(given(f.stations, QStringLiteral("/dev/plc")));
    EXPECT_EQ(f.stations.reads, 0);
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/plc"));
    EXPECT_TRUE(f.dialogs.prompts.isEmpty());

    // By its name: refused with every line that is wrong, and asked again.
    FakeProgram named;
    named.stations.write("[mill]\nport = 2\n[mill]\nbaud = 115200\n");
    const windows::PortChoice mill = given(named.stations, QStringLiteral(" mill "));
    EXPECT_EQ(mill.problem, QStringLiteral("Station mill can't be used: line 3: [mill] again, "
                                           "first at line 1 (in /etc/stations.ini)"));
    EXPECT_EQ(mill.typed(), QStringLiteral("mill"));
    named.stations.write("port = 2\n[mill]\nport = 2\n[a\n");
    const windows::PortChoice broken = given(named.stations, QStringLiteral("mill"));
    EXPECT_EQ(broken.problem,
              QStringLiteral("The stations file /etc/stations.ini can't be used: line 1: key = "
                             "value before the first [station] section; line 4: a [station] "
                             "header without its ']' at the end"));
    named.dialogs.answers = {std::nullopt};
    named.program.start(broken);
    ASSERT_EQ(named.dialogs.prompts.size(), 1);
    EXPECT_TRUE(named.dialogs.prompts[0].contains(broken.problem))
        << named.dialogs.prompts[0].toStdString();
    EXPECT_EQ(named.port.openCount, 0);
}
