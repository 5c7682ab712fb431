#include "windows/PortPanel.h"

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

namespace windows {

namespace {
const QString fastReplyKey = QStringLiteral("fastReply");
} // namespace

PortPanel::PortPanel(QWidget* window, engine::Link& link, platform::Dialogs& dialogs,
                     platform::Preferences& preferences)
    : link(link), dialogs(dialogs), preferences(preferences), baud115kCheck(new QCheckBox(window)),
      replyDelayBox(new QLineEdit(window)), raiseDelayButton(new QPushButton(window)),
      fastReplyCheck(new QCheckBox(window)) {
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

void PortPanel::askUntilOpenOrCancel() {
    QString prompt = QStringLiteral("SERI PORT NO");
    for (;;) {
        const auto answer = dialogs.input(prompt, QString());
        if (!answer) {
            // Cancelled: run without a port, also when one was tried and failed,
            // until a command that talks to the controller asks for one.
            openPort(QString(), engine::LinkSettings{}.baud);
            return;
        }
        const auto result = openPort(*answer, engine::LinkSettings{}.baud);
        if (result.ok()) return;
        reportOpenFailure(result);
        const QStringList ports = platform::availablePorts();
        prompt =
            QStringLiteral("SERI PORT NO\n\nSerial ports found: %1")
                .arg(ports.isEmpty() ? QStringLiteral("none") : ports.join(QStringLiteral(", ")));
    }
}

bool PortPanel::openGiven(const QString& portText) {
    const auto result = openPort(portText, engine::LinkSettings{}.baud);
    if (!result.ok()) reportOpenFailure(result);
    return result.ok();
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
    return link.settings().device;
}

int PortPanel::baud() const {
    return baud115kCheck->isChecked() ? 115200 : 9600;
}

// The port text and speed go to the link's one settings record, then the port opens.
platform::OpenResult PortPanel::openPort(const QString& portText, int baud) {
    engine::LinkSettings settings = link.settings();
    settings.device = portText;
    settings.baud = baud;
    link.setSettings(settings);
    return link.open();
}

// The delay counts from the moment the operator changes the box; the fast mode
// ends each wait as soon as the reply arrives, the delay bounding it. Sends nothing.
void PortPanel::applyReplyTiming() {
    engine::LinkSettings settings = link.settings();
    settings.replyDelayMs = engine::parseReplyDelay(replyDelayBox->text());
    settings.replyMode =
        fastReplyCheck->isChecked() ? engine::ReplyMode::Fast : engine::ReplyMode::Fixed;
    link.setSettings(settings);
}

void PortPanel::changeSpeed() {
    const auto result = openPort(portText(), baud());
    // With no port chosen the speed waits for the port the next command asks for.
    if (!result.ok() && result.error != platform::OpenError::NoPortGiven) reportOpenFailure(result);
    // A raw network gateway can't take the speed: told once for that port.
    if (result.ok() && !result.note.isEmpty() && speedNoteToldFor != portText()) {
        speedNoteToldFor = portText();
        dialogs.message(result.note + QLatin1Char('.'));
    }
}

bool PortPanel::askIfNone() {
    if (!link.settings().device.isEmpty()) return true;
    const QStringList ports = platform::availablePorts();
    const auto answer = dialogs.input(
        QStringLiteral("SERI PORT NO\n\nThis command needs the serial port. "
                       "Serial ports found: %1")
            .arg(ports.isEmpty() ? QStringLiteral("none") : ports.join(QStringLiteral(", "))),
        QString());
    if (!answer) return false;
    const auto result = openPort(*answer, baud());
    if (result.ok()) return true;
    reportOpenFailure(result, QStringLiteral("The next command that talks to the PLC asks again."));
    openPort(QString(), baud());
    return false;
}

void PortPanel::raiseReplyDelay() {
    replyDelayBox->setText(engine::raisedReplyDelay(replyDelayBox->text()));
}

} // namespace windows
