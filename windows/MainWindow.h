#pragma once

#include "engine/Modify.h"
#include "engine/Steps.h"
#include "windows/CommandNesting.h"
#include "windows/HistoryKeeper.h"
#include "windows/MonitorPanel.h"
#include "windows/PortPanel.h"
#include "windows/StatusLine.h"
#include "windows/TransferPanel.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Dialogs;
class Files;
class Launcher;
class Preferences;
class StationsFile;
} // namespace platform
namespace engine {
class Connection;
class Link;
class ListingPager;
class PanelKey;
} // namespace engine

namespace windows {

class MonitorWatcher;

// What the main window works with: the engine's link and state, and the
// platform services it asks the operator through.
struct MainWindowServices {
    engine::Connection& connection; // opens the port the link talks on
    engine::Link& link;
    engine::MonitorSession& monitor;
    engine::ListingPager& pager;
    engine::PanelKey& panelKey;
    platform::Dialogs& dialogs;
    platform::Files& files;
    platform::Launcher& launcher;
    platform::Preferences& preferences;
    HistoryKeeper& history;
    platform::StationsFile* stations = nullptr; // none: there are none
};

// The main window "Tamsel": the operator's console and the owner of the serial
// port. It asks the engine to do the work and shows what the engine reports,
// through three panels (transfer, port, monitor) and its row of commands.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(const MainWindowServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: asks for the port until one opens or the operator cancels. After
    // a Cancel the first command that talks to the controller asks again. A
    // malformed address or a bad station is asked again, with what is wrong and
    // the text to mend.
    void askForPortAndStart(const PortChoice& refused = {});
    // Start-up on a port or station given on the command line: opened without
    // asking; when it is wrong or can't be opened, the reason is shown and the
    // prompt asks as above.
    void startOn(const PortChoice& given);
    void startOn(const platform::PortAddressParse& given) { startOn(portChoice(given)); }
    // Unload: the port closes first, then the monitor, the panel and the listing.
    void unload();

    // The program name the prompts offer and the commands use, shown in its box.
    QString programName() const { return program; }
    void setProgramName(const QString& name);
    QString portText() const;
    // What the other windows must not cover, on the screen: the LCD box with the
    // values and the listing, the command row, and the status line.
    QList<QRect> keptClear() const;
    // A window that follows the monitor (none: nullptr); told the page on show at once.
    void setMonitorWatcher(MonitorWatcher* watcher);
    // The watch table the monitor's watched operands' values go to (none: nullptr).
    void setWatchList(engine::MonitorWatchListener* list) { monitorPanel.setWatchList(list); }
    bool dw512() const;
    // Asks the operator for the operand's new value (`shown` offered), checks it,
    // asks again when the controller may be running, and writes it; while the
    // monitor runs, the write goes out at its yield between two cycles.
    void modifyOperand(const engine::Operand& operand, const QString& shown);

  signals:
    void panelRequested();
    void configRequested();
    void trendRequested();
    void watchRequested();
    void programNameChanged(const QString& name);
    void dw512Changed();
    void unloading(); // after the port closed and the monitor stopped
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildLayout();
    void keepTableOrder();
    void connectControls();

    // What start-up clears and sets once a port is chosen (or none).
    void startFresh();
    // The port on the status line, and the station it was chosen by in the title.
    void showPort();
    // The status line after a command: the port as it is now, the verdict, and
    // the run state unknown once the port was lost.
    void tellOutcome(const QString& verdict, const engine::LinkOutcome& outcome);
    // The command's line in the history; one that can't be written is said on
    // the status line, once.
    void keep(const QString& command, const engine::HistoryEntry& facts, const QString& result);
    // An operation's own entry, its command and result word in it.
    void keep(const engine::HistoryEntry& entry) { keep(entry.command, entry, entry.result); }

    // Run control.
    void startPlc();
    void stopPlc();
    void showErrorStatus();
    void saveEeprom();
    int selectedArea() const;

    // Program files and transfer.
    void askProgramName();
    void uploadProgram();
    void verifyProgram();
    void saveArea();
    void startTool(bool editor);
    void openProgramFile();
    bool confirmOtherFolder(const QString& chosen, const QString& name);
    // The one rule for a command clicked in another's yield; a refused one gets a
    // note in the transfer panel. A transfer that may start clears the note.
    Nesting nesting(Command clicked);
    engine::Steps steps();

    // Monitor.
    void toggleMonitor();
    void runMonitorLoop();
    void monitorAnswersAgain();
    void modifyRow(int row, const QString& shown);
    void writeOperand(const engine::ModifyRequest& request);
    void writeWaiting();

    MainWindowServices services;
    QString program; // base name of the program files
    bool unloaded = false;
    RunningCommands running;
    std::vector<engine::ModifyRequest> waitingWrites; // for the monitor's next yield

    TransferPanel transferPanel;
    PortPanel portPanel;
    QCheckBox* dw512Check;
    QLineEdit* programNameBox;
    QLabel* programNameCaption;
    QPushButton* openFileButton;
    QRadioButton* programAreaOption;
    QRadioButton* opanelTextOption;
    QRadioButton* pmetreTextOption;
    MonitorPanel monitorPanel;
    StatusLine statusLine;
    QPushButton* uploadButton;
    QPushButton* verifyButton;
    QPushButton* saveButton;
    QPushButton* startButton;
    QPushButton* stopButton;
    QPushButton* errorButton;
    QPushButton* monitorButton;
    QPushButton* eepromButton;
    QPushButton* panelButton;
    QPushButton* configButton;
    QPushButton* trendButton;
    QPushButton* watchButton;
    QPushButton* editorButton;
    QPushButton* compilerButton;
    QFrame* upperRule;
    QFrame* lowerRule;
};

} // namespace windows
