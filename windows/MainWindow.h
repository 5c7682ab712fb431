#pragma once

#include "engine/MonitorCycle.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "platform/SerialPort.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Dialogs;
class Files;
class Launcher;
class Preferences;
} // namespace platform
namespace engine {
class Link;
class ListingPager;
class PanelKey;
} // namespace engine

namespace windows {

class MonitorWatcher;

// What the main window works with: the engine's link and state, and the
// platform services it asks the operator through.
struct MainWindowServices {
    engine::Link& link;
    engine::MonitorSession& monitor;
    engine::ListingPager& pager;
    engine::PanelKey& panelKey;
    platform::Dialogs& dialogs;
    platform::Files& files;
    platform::Launcher& launcher;
    platform::Preferences& preferences;
};

// The main window "Tamsel": the operator's console and the owner of the serial
// port. It asks the engine to do the work and shows what the engine reports.
class MainWindow : public QWidget,
                   private engine::MonitorValuesListener,
                   private engine::MonitorLcdListener,
                   private engine::UploadListener,
                   private engine::VerifyListener {
    Q_OBJECT
  public:
    explicit MainWindow(const MainWindowServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: asks for the port until one opens or the operator cancels. After
    // a Cancel the first command that talks to the controller asks again.
    void askForPortAndStart();
    // Start-up on a port given on the command line: opened without asking; when
    // it can't be, the reason is shown and the prompt asks as above.
    void startOn(const QString& portText);
    // Unload: the port closes first, then the monitor, the panel and the listing.
    void unload();

    // The program name the prompts offer and the commands use, shown in its box.
    QString programName() const { return program; }
    void setProgramName(const QString& name);
    QString portText() const;
    // The LCD box, the values and the listing, on the screen: what the other
    // windows must not cover.
    QRect monitorArea() const;
    // A window that follows the monitor (none: nullptr); told the page on show at once.
    void setMonitorWatcher(MonitorWatcher* watcher);

  signals:
    void panelRequested();
    void configRequested();
    void trendRequested();
    void unloading(); // after the port closed and the monitor stopped
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    void connectControls();

    // What start-up clears and sets once a port is chosen (or none).
    void startFresh();

    // Run control.
    void changeSpeed();
    void startPlc();
    void stopPlc();
    void showErrorStatus();
    void saveEeprom();
    int selectedArea() const;
    void reportOpenFailure(const platform::OpenResult& result, const QString& then = {});
    platform::OpenResult openPort(const QString& portText, int baud);
    void applyReplyTiming();
    int baud() const;
    bool askForPortIfNone();

    // Program files and transfer.
    void askProgramName();
    void uploadProgram();
    void verifyProgram();
    void raiseReplyDelay();
    void startTool(bool editor);
    void openProgramFile();
    bool confirmOtherFolder(const QString& chosen, const QString& name);
    // False, with a note in the window, while an upload or verify runs: one
    // started in its yield would change the memory the running one writes or reads.
    bool transferMayStart(const QString& command);
    engine::Steps steps();

    // Monitor and listing.
    void toggleMonitor();
    void runMonitorLoop();
    void syncMonitorMode();
    void listingKey(int keyCode);
    void showListingPage();
    void jumpToTypedLine();

    void valuesCleared() override;
    void valuesBegin(bool wideColumn) override;
    void valueRow(const QString& row, const engine::MonitorValue& value) override;
    void valuesEnd() override;
    void lcdCleared() override;
    void lcdText(const QString& text) override;
    void sendingBlock(std::int32_t offset) override;
    void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) override;
    void byteCompared(std::int32_t offset) override;

    MainWindowServices services;
    QString program; // base name of the program files
    bool unloaded = false;
    QString speedNoteToldFor; // the port whose speed note was shown
    MonitorWatcher* watcher = nullptr;
    QString runningTransfer; // "UPLOAD" or "VERIFY" while one runs, else empty

    QLabel* transferCaption;
    QLineEdit* progressBox;
    QLabel* transferNote;
    QLabel* addressCaption;
    QListWidget* addressList;
    QLabel* computerCaption;
    QListWidget* computerList;
    QLabel* plcCaption;
    QListWidget* plcList;
    QCheckBox* baud115kCheck;
    QCheckBox* dw512Check;
    QLineEdit* replyDelayBox;
    QPushButton* raiseDelayButton;
    QCheckBox* fastReplyCheck;
    QLineEdit* programNameBox;
    QLabel* programNameCaption;
    QPushButton* openFileButton;
    QRadioButton* programAreaOption;
    QRadioButton* opanelTextOption;
    QRadioButton* pmetreTextOption;
    QPlainTextEdit* lcdBox;
    QGroupBox* monitorModeFrame;
    QRadioButton* lcd1Option;
    QRadioButton* lcd2Option;
    QRadioButton* lcd3Option;
    QRadioButton* lcd4Option;
    QRadioButton* plcModeOption;
    QLabel* scrollKeysCaption;
    QLineEdit* lineNumberBox;
    QListWidget* valueList;
    QListWidget* listingList;
    QPushButton* uploadButton;
    QPushButton* verifyButton;
    QPushButton* startButton;
    QPushButton* stopButton;
    QPushButton* errorButton;
    QPushButton* monitorButton;
    QPushButton* eepromButton;
    QPushButton* panelButton;
    QPushButton* configButton;
    QPushButton* trendButton;
    QPushButton* editorButton;
    QPushButton* compilerButton;
    QFrame* upperRule;
    QFrame* lowerRule;
};

} // namespace windows
