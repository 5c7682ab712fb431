#include "windows/PortPanel.h"

#include "engine/Connection.h"
#include "engine/Link.h"
#include "engine/ReplyDelay.h"
#include "engine/TextNumber.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/StationsFile.h"
#include "windows/Placing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace windows {

namespace {
const QString fastReplyKey = QStringLiteral("fastReply");

QString portsFound() {
    const QStringList ports = platform::availablePorts();
    return ports.isEmpty() ? QStringLiteral("none") : ports.join(QStringLiteral(", "));
}

const QString lastPortKey = QStringLiteral("lastPort");
} // namespace

PortPanel::PortPanel(QWidget* window, engine::Connection& connection, platform::Dialogs& dialogs,
                     platform::Preferences& preferences, platform::StationsFile* stations)
    : connection(connection), dialogs(dialogs), preferences(preferences), stations(stations),
      baud115kCheck(new QCheckBox(window)), replyDelayBox(new QLineEdit(window)),
      raiseDelayButton(new QPushButton(window)), fastReplyCheck(new QCheckBox(window)) {
    applyLayout({
        {baud115kCheck, "Check3", "115Kb", 240, 4440, 1215, 255},
        {replyDelayBox, "Text3", nullptr, 2040, 4560, 735, 285},
        {raiseDelayButton, "Command9", "PC ++", 3000, 4560, 735, 255},
        // Not in the layout tables: it takes free room right of "PC ++".
        {fastReplyCheck, "FastReply", "Fast reply", 3840, 4560, 1335, 255},
    });
    replyDelayBox->setAccessibleName(QStringLiteral("Reply delay in milliseconds"));

    // The delay counts from the moment the operator changes the box.
    connect(replyDelayBox, &QLineEdit::textChanged, this, [this] { applyReplyTiming(); });
    connect(baud115kCheck, &QCheckBox::toggled, this, [this] { changeSpeed(); });
    // The wait ends as soon as the reply arrives; the delay box bounds it. Sends nothing.
    connect(fastReplyCheck, &QCheckBox::toggled, this, [this](bool on) {
        applyReplyTiming();
        this->preferences.setFlag(fastReplyKey, on);
    });
    connect(raiseDelayButton, &QPushButton::clicked, this, [this] { raiseReplyDelay(); });
    applyReplyTiming();
    fastReplyCheck->setChecked(preferences.flag(fastReplyKey, false));
}

engine::StationBook PortPanel::stationBook() const {
    return stations ? engine::readStationBook(stations->read()) : engine::StationBook{};
}

PortChoice PortPanel::read(const QString& typed) const {
    return readPortChoice(typed, [this] { return stationBook(); });
}

// The prompt with an example of each kind of address under it, and the stations.
QString PortPanel::prompt(const engine::StationBook& book, const QString& more) const {
    QString text = QStringLiteral("SERI PORT NO\ne.g. 1, /dev/ttyUSB0 or rfc2217://host:4001");
    if (const QString names = stationsLine(book); !names.isEmpty()) text += u'\n' + names;
    return more.isEmpty() ? text : text + QStringLiteral("\n\n") + more;
}

// Asks until the answer is a port address or a good station, or the operator
// cancels (nullopt). A wrong one comes back with what is wrong and the text to mend.
std::optional<PortChoice> PortPanel::ask(const QString& more, const QString& offered,
                                         PortChoice typed) {
    for (;;) {
        const engine::StationBook book = stationBook();
        const auto answer =
            typed.ok() ? dialogs.input(prompt(book, more), offered)
                       : dialogs.input(prompt(book, QStringLiteral("%1.\nSerial ports found: %2")
                                                        .arg(typed.problem, portsFound())),
                                       typed.typed());
        if (!answer) return std::nullopt;
        typed = readPortChoice(*answer, [&book] { return book; });
        if (typed.ok()) return typed;
    }
}

// A station's port opens at its speed, and the controls take its settings; any
// other port leaves them as they are.
platform::OpenResult PortPanel::open(const PortChoice& choice, int baud) {
    const auto result =
        connection.openOn(choice.address(), choice.station ? choice.station->link.baud : baud);
    station.reset();
    if (!result.ok() || !choice.station) return result;
    station = choice.station;
    const engine::LinkSettings& link = station->link;
    {
        // Chosen by the station, not by the operator: the fast reply preference stays.
        const QSignalBlocker quietSpeed(baud115kCheck);
        const QSignalBlocker quietFast(fastReplyCheck);
        const QSignalBlocker quietDelay(replyDelayBox);
        // A raw gateway's own speed rules: the box must not claim 115Kb for it.
        baud115kCheck->setChecked(link.baud == 115200 &&
                                  link.port.kind() != platform::PortAddress::Kind::Socket);
        fastReplyCheck->setChecked(link.replyMode == engine::ReplyMode::Fast);
        replyDelayBox->setText(QString::number(link.replyDelayMs));
    }
    applyReplyTiming();
    return result;
}

void PortPanel::askUntilOpenOrCancel(const PortChoice& refused) {
    // The last port that opened is offered; a port that failed is offered again to mend.
    QString more;
    QString offered = preferences.text(lastPortKey);
    PortChoice typed = refused;
    const int baud = engine::LinkSettings{}.baud;
    for (;;) {
        const auto choice = ask(more, offered, typed);
        if (!choice) {
            // Cancelled: run without a port, also when one was tried and failed,
            // until a command that talks to the controller asks for one.
            open({}, baud);
            return;
        }
        const auto result = open(*choice, baud);
        if (result.ok()) {
            remember(*choice);
            return;
        }
        reportOpenFailure(result);
        typed = {};
        offered = choice->typed();
        more = QStringLiteral("Serial ports found: %1").arg(portsFound());
    }
}

bool PortPanel::openGiven(const PortChoice& given) {
    const auto result = open(given, engine::LinkSettings{}.baud);
    if (result.ok())
        remember(given);
    else
        reportOpenFailure(result);
    return result.ok();
}

// A station is offered again by its name.
void PortPanel::remember(const PortChoice& choice) {
    preferences.setText(lastPortKey, choice.typed());
}

void PortPanel::resetReplyDelay() {
    const engine::LinkSettings own = station ? station->link : engine::LinkSettings{};
    replyDelayBox->setText(QString::number(own.replyDelayMs));
}

// `then` says what comes next when no prompt follows at once.
void PortPanel::reportOpenFailure(const platform::OpenResult& result, const QString& then) {
    const QString text = engine::openFailureText(result);
    dialogs.message(then.isEmpty() ? text : text + QLatin1Char(' ') + then);
}

QString PortPanel::portText() const {
    return connection.settings().port.typed();
}

int PortPanel::baud() const {
    return baud115kCheck->isChecked() ? 115200 : 9600;
}

// The delay counts from the moment the operator changes the box; the fast mode
// ends each wait as soon as the reply arrives, the delay bounding it. Sends nothing.
void PortPanel::applyReplyTiming() {
    engine::LinkSettings settings = connection.settings();
    settings.replyDelayMs = engine::parseReplyDelay(replyDelayBox->text());
    settings.replyMode =
        fastReplyCheck->isChecked() ? engine::ReplyMode::Fast : engine::ReplyMode::Fixed;
    connection.setSettings(settings);
}

void PortPanel::changeSpeed() {
    const auto result = connection.openOn(connection.settings().port, baud());
    // With no port chosen the speed waits for the port the next command asks for.
    if (!result.ok() && result.error != platform::OpenError::NoPortGiven) reportOpenFailure(result);
    // A raw network gateway can't take the speed: told once for that port.
    if (const QString note = connection.untoldNote(result); !note.isEmpty()) dialogs.message(note);
    // The gateway's own speed rules, so the box must not claim 115Kb.
    if (connection.settings().port.kind() == platform::PortAddress::Kind::Socket &&
        baud115kCheck->isChecked()) {
        const QSignalBlocker quiet(baud115kCheck);
        baud115kCheck->setChecked(false);
        engine::LinkSettings settings = connection.settings();
        settings.baud = baud();
        connection.setSettings(settings);
    }
    if (onPortChange) onPortChange();
}

bool PortPanel::askIfNone() {
    if (!connection.settings().port.isNone()) return true;
    const auto choice =
        ask(QStringLiteral("This command needs the serial port. Serial ports found: %1")
                .arg(portsFound()),
            preferences.text(lastPortKey));
    if (!choice) return false;
    const auto result = open(*choice, baud());
    if (result.ok())
        remember(*choice);
    else {
        reportOpenFailure(result,
                          QStringLiteral("The next command that talks to the PLC asks again."));
        open({}, baud());
    }
    if (onPortChange) onPortChange();
    return result.ok();
}

void PortPanel::raiseReplyDelay() {
    replyDelayBox->setText(engine::raisedReplyDelay(replyDelayBox->text()));
}

} // namespace windows
