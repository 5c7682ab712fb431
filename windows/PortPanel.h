#pragma once

#include "platform/PortAddress.h"
#include "platform/SerialPort.h"
#include "windows/PortChoice.h"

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
class StationsFile;
} // namespace platform

namespace windows {

// The port as the main window sets it: the prompt for the port, the speed switch
// ("115Kb"), the reply delay with "PC ++", and "Fast reply". All of it goes to
// the link's one settings record, and the port opens through the connection.
// The prompt also takes a station's name: its port opens at its speed, and the
// controls take its delay and fast reply.
class PortPanel : public QObject {
  public:
    // The controls go on `window`, at their places in its layout table. The
    // stations are read at each prompt; none: there are none.
    PortPanel(QWidget* window, engine::Connection& connection, platform::Dialogs& dialogs,
              platform::Preferences& preferences, platform::StationsFile* stations = nullptr);

    // Asks for the port until one opens or the operator cancels; after a Cancel
    // there is no port, and the first command that talks to the controller asks.
    // A malformed address or a bad station (also `refused`, given at start-up)
    // is asked again with what is wrong and the text to mend.
    void askUntilOpenOrCancel(const PortChoice& refused = {});
    // Opens the port given without asking; false, with the reason shown, when it can't.
    bool openGiven(const PortChoice& given);
    // What the operator typed, read against the stations file.
    PortChoice read(const QString& typed) const;
    // Before a command that talks to the controller: with no port chosen the
    // port is asked for once. False when there is still none; the command then
    // sends nothing. A port that does not open is explained and forgotten, so
    // the next command asks again.
    bool askIfNone();

    QString portText() const;
    // The station the port was chosen by; empty for a port given as an address.
    QString stationName() const { return station ? station->name : QString(); }
    // The delay box back at the controller's own delay, as at start-up.
    void resetReplyDelay();

    // Told after the speed switch reopened the port, or a command's prompt
    // opened one (or tried to).
    std::function<void()> onPortChange;

  private:
    engine::StationBook stationBook() const;
    QString prompt(const engine::StationBook& book, const QString& more = {}) const;
    std::optional<PortChoice> ask(const QString& more, const QString& offered,
                                  PortChoice typed = {});
    platform::OpenResult open(const PortChoice& choice, int baud);
    void remember(const PortChoice& choice);
    void reportOpenFailure(const platform::OpenResult& result, const QString& then = {});
    void applyReplyTiming();
    int baud() const;
    void changeSpeed();
    void raiseReplyDelay();

    engine::Connection& connection;
    platform::Dialogs& dialogs;
    platform::Preferences& preferences;
    platform::StationsFile* stations;
    // Chosen by name: its delay is the one start-up comes back to.
    std::optional<engine::Station> station;

    QCheckBox* baud115kCheck;
    QLineEdit* replyDelayBox;
    QPushButton* raiseDelayButton;
    QCheckBox* fastReplyCheck;
};

} // namespace windows
