// The port prompt taking a station by name: its port at its speed, its delay and
// fast reply in the controls, its name in the title; a bad one asked again.
#include "tests/support/ProgramRigs.h"
#include "windows/PortChoice.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString portPrompt =
    QStringLiteral("SERI PORT NO\ne.g. 1, /dev/ttyUSB0 or rfc2217://host:4001");

platform::StationSection section(const char* name, QList<std::pair<QString, QString>> entries) {
    return {QString::fromUtf8(name), std::move(entries)};
}

void plant(FakeStations& stations) {
    stations.text.found = true;
    stations.text.sections = {
        section("press3",
                {{"port", "/dev/plc3"}, {"baud", "115200"}, {"delay", "80"}, {"fast", "1"}}),
        section("mill", {{"port", "2"}}),
        section("old", {{"port", "1"}, {"baud", "19200"}}),
        section("raw", {{"port", "socket://gw:4001"}, {"baud", "115200"}}),
    };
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
    given.program.start(windows::readPortChoice(QStringLiteral("mill"),
                                                engine::readStationBook(given.stations.read())));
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
        "\nor a station: mill, press3, raw\n\nStation old can't be used: baud takes 9600 "
        "or 115200, not '19200' (in /etc/stations.ini).\nSerial ports found: "))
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

TEST(PortStation, ThePromptListsAFewStationsAndCountsTheRest) {
    const auto book = [](const QStringList& names) {
        platform::StationsText text{QStringLiteral("s.ini"), true, {}, {}};
        for (const QString& name : names)
            text.sections.append({name, {{"port", "1"}}});
        text.sections.append({QStringLiteral("zz-bad"), {}});
        return engine::readStationBook(text);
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
