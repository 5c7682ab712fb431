#pragma once

#include "platform/SerialPort.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace engine {
class Link;
}
namespace platform {
class Dialogs;
class Preferences;
} // namespace platform

namespace windows {

// The port as the main window sets it: the prompt for the port, the speed switch
// ("115Kb"), the reply delay with "PC ++", and "Fast reply". All of it goes to
// the link's one settings record.
class PortPanel : public QObject {
  public:
    // The controls go on `window`, at their places in its layout table.
    PortPanel(QWidget* window, engine::Link& link, platform::Dialogs& dialogs,
              platform::Preferences& preferences);

    // Asks for the port until one opens or the operator cancels; after a Cancel
    // there is no port, and the first command that talks to the controller asks.
    void askUntilOpenOrCancel();
    // Opens the port given without asking; false, with the reason shown, when it can't.
    bool openGiven(const QString& portText);
    // Before a command that talks to the controller: with no port chosen the
    // port is asked for once. False when there is still none; the command then
    // sends nothing. A port that does not open is explained and forgotten, so
    // the next command asks again.
    bool askIfNone();

    QString portText() const;
    // The delay box back at the controller's own delay, as at start-up.
    void resetReplyDelay();

  private:
    void reportOpenFailure(const platform::OpenResult& result, const QString& then = {});
    platform::OpenResult openPort(const QString& portText, int baud);
    void applyReplyTiming();
    int baud() const;
    void changeSpeed();
    void raiseReplyDelay();

    engine::Link& link;
    platform::Dialogs& dialogs;
    platform::Preferences& preferences;
    QString speedNoteToldFor; // the port whose speed note was shown

    QCheckBox* baud115kCheck;
    QLineEdit* replyDelayBox;
    QPushButton* raiseDelayButton;
    QCheckBox* fastReplyCheck;
};

} // namespace windows
