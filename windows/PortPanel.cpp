#include "windows/PortPanel.h"

#include "engine/Connection.h"
#include "engine/Link.h"
#include "engine/ReplyDelay.h"
#include "engine/TextNumber.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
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

// The prompt with an example of each kind of address under it.
QString portPrompt(const QString& more = {}) {
    const QString prompt =
        QStringLiteral("SERI PORT NO\ne.g. 1, /dev/ttyUSB0 or rfc2217://host:4001");
    return more.isEmpty() ? prompt : prompt + QStringLiteral("\n\n") + more;
}

// Asks until the answer reads as an address, or the operator cancels (nullopt).
// A malformed one comes back with what is wrong and the text to mend.
std::optional<platform::PortAddress> askAddress(platform::Dialogs& dialogs, const QString& prompt,
                                                const QString& offered,
                                                platform::PortAddressParse typed = {}) {
    for (;;) {
        const auto answer =
            typed.ok() ? dialogs.input(prompt, offered)
                       : dialogs.input(portPrompt(QStringLiteral("Not a port address: %1.\n"
                                                                 "Serial ports found: %2")
                                                      .arg(typed.problem, portsFound())),
                                       typed.typed);
        if (!answer) return std::nullopt;
        typed = platform::parsePortAddress(*answer);
        if (typed.ok()) return typed.address;
    }
}
} // namespace

PortPanel::PortPanel(QWidget* window, engine::Connection& connection, platform::Dialogs& dialogs,
                     platform::Preferences& preferences)
    : connection(connection), dialogs(dialogs), preferences(preferences),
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

void PortPanel::askUntilOpenOrCancel(const platform::PortAddressParse& refused) {
    QString prompt = portPrompt();
    // The last port that opened is offered; a port that failed is offered again to mend.
    QString offered = preferences.text(lastPortKey);
    platform::PortAddressParse typed = refused;
    const int baud = engine::LinkSettings{}.baud;
    for (;;) {
        const auto address = askAddress(dialogs, prompt, offered, typed);
        if (!address) {
            // Cancelled: run without a port, also when one was tried and failed,
            // until a command that talks to the controller asks for one.
            connection.openOn({}, baud);
            return;
        }
        const auto result = connection.openOn(*address, baud);
        if (result.ok()) {
            remember(*address);
            return;
        }
        reportOpenFailure(result);
        typed = {};
        offered = address->typed();
        prompt = portPrompt(QStringLiteral("Serial ports found: %1").arg(portsFound()));
    }
}

bool PortPanel::openGiven(const platform::PortAddress& address) {
    const auto result = connection.openOn(address, engine::LinkSettings{}.baud);
    if (result.ok())
        remember(address);
    else
        reportOpenFailure(result);
    return result.ok();
}

void PortPanel::remember(const platform::PortAddress& address) {
    preferences.setText(lastPortKey, address.typed());
}

void PortPanel::resetReplyDelay() {
    replyDelayBox->setText(QString::number(engine::LinkSettings{}.replyDelayMs));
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
    const auto address =
        askAddress(dialogs,
                   portPrompt(QStringLiteral("This command needs the serial port. Serial ports "
                                             "found: %1")
                                  .arg(portsFound())),
                   preferences.text(lastPortKey));
    if (!address) return false;
    const auto result = connection.openOn(*address, baud());
    if (result.ok()) {
        remember(*address);
        return true;
    }
    reportOpenFailure(result, QStringLiteral("The next command that talks to the PLC asks again."));
    connection.openOn({}, baud());
    return false;
}

void PortPanel::raiseReplyDelay() {
    replyDelayBox->setText(engine::raisedReplyDelay(replyDelayBox->text()));
}

} // namespace windows
