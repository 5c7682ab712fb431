#pragma once

#include "platform/PortAddress.h"
#include "platform/SerialPort.h"

#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace engine {
class Connection;
}
namespace platform {
class Dialogs;
class Preferences;
} // namespace platform

namespace windows {

// The port as the main window sets it: the prompt for the port, the speed switch
// ("115Kb"), the reply delay with "PC ++", and "Fast reply". All of it goes to
// the link's one settings record, and the port opens through the connection.
class PortPanel : public QObject {
  public:
    // The controls go on `window`, at their places in its layout table.
    PortPanel(QWidget* window, engine::Connection& connection, platform::Dialogs& dialogs,
              platform::Preferences& preferences);

    // Asks for the port until one opens or the operator cancels; after a Cancel
    // there is no port, and the first command that talks to the controller asks.
    // A malformed address (also `refused`, given at start-up) is asked again with
    // what is wrong and the text to mend.
    void askUntilOpenOrCancel(const platform::PortAddressParse& refused = {});
    // Opens the port given without asking; false, with the reason shown, when it can't.
    bool openGiven(const platform::PortAddress& address);
    // Before a command that talks to the controller: with no port chosen the
    // port is asked for once. False when there is still none; the command then
    // sends nothing. A port that does not open is explained and forgotten, so
    // the next command asks again.
    bool askIfNone();

    QString portText() const;
    // The delay box back at the controller's own delay, as at start-up.
    void resetReplyDelay();

    // Told after the speed switch reopened the port (or tried to).
    std::function<void()> onPortChange;

  private:
    void remember(const platform::PortAddress& address);
    void reportOpenFailure(const platform::OpenResult& result, const QString& then = {});
    void applyReplyTiming();
    int baud() const;
    void changeSpeed();
    void raiseReplyDelay();

    engine::Connection& connection;
    platform::Dialogs& dialogs;
    platform::Preferences& preferences;

    QCheckBox* baud115kCheck;
    QLineEdit* replyDelayBox;
    QPushButton* raiseDelayButton;
    QCheckBox* fastReplyCheck;
};

} // namespace windows
