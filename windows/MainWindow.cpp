/*
 * The main window joins its panels (transfer, port, monitor, status line) with the command buttons
 * it owns. Construction builds the layout in twips, orders tab and stacking by the layout-table
 * names, then connects each button to its command. Each controller command asks the port panel for
 * a port first, runs the engine call on the shared link, shows a box if replies are doubtful, puts
 * the verdict on the status line, keeps a history line and sets the run state. Starting on a port
 * resets program, panel key, monitor and run state, and unloading closes the connection once; the
 * engine's steps poll that flag to end running operations.
 */
#include "windows/MainWindow.h"

#include "engine/CommandVerdict.h"
#include "engine/Connection.h"
#include "engine/Link.h"
#include "engine/ListingPager.h"
#include "engine/PanelKey.h"
#include "engine/RunControl.h"
#include "platform/Dialogs.h"
#include "windows/DialogLinkListener.h"
#include "windows/Placing.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace windows {

namespace {
// The layout tables' area; the status line sits under it.
constexpr int mainAreaHeight = 7230;
// Added below the main area to give the window's full height: 7230 + 315 = 7545 twips.
constexpr int statusLineHeight = 315;

// The box's text for a command whose acknowledge may be another frame's.
QString acknowledgeDoubt(const QString& command) {
    // Shown by tellDoubts for START, STOP and EEPROM when a reply may belong to another frame.
    return QStringLiteral("%1 may not have reached the PLC: its acknowledge may be another "
                          "frame's.")
        .arg(command);
}
} // namespace

// The monitor panel reads the program name and the 512 DW box through these lambdas at call time,
// so it always sees the window's current values.
MainWindow::MainWindow(const MainWindowServices& services, QWidget* parent)
    : QWidget(parent), services(services), transferPanel(this),
      portPanel(this, services.connection, services.dialogs, services.preferences,
                services.stations),
      dw512Check(new QCheckBox(this)), programNameBox(new QLineEdit(this)),
      programNameCaption(new QLabel(this)), openFileButton(new QPushButton(this)),
      programAreaOption(new QRadioButton(this)), opanelTextOption(new QRadioButton(this)),
      pmetreTextOption(new QRadioButton(this)),
      monitorPanel(this, {services.monitor, services.pager, services.files, services.dialogs,
                          [this] { return program; }, [this] { return dw512Check->isChecked(); },
                          [this] { askProgramName(); }, [this] { monitorAnswersAgain(); },
                          [this](int row, const QString& shown) { modifyRow(row, shown); }}),
      statusLine(this, mainAreaHeight), uploadButton(new QPushButton(this)),
      verifyButton(new QPushButton(this)), saveButton(new QPushButton(this)),
      startButton(new QPushButton(this)), stopButton(new QPushButton(this)),
      errorButton(new QPushButton(this)), monitorButton(new QPushButton(this)),
      eepromButton(new QPushButton(this)), panelButton(new QPushButton(this)),
      configButton(new QPushButton(this)), trendButton(new QPushButton(this)),
      watchButton(new QPushButton(this)), editorButton(new QPushButton(this)),
      compilerButton(new QPushButton(this)), upperRule(new QFrame(this)),
      lowerRule(new QFrame(this)) {
    // Every control must carry its layout-table name before keepTableOrder looks it up by that
    // name; it uses each lookup without a check.
    buildLayout();
    keepTableOrder();
    connectControls();
    // Set before the first showPort so that every later port change also updates the title, status
    // line and the history's station.
    portPanel.onPortChange = [this] { showPort(); };
    showPort();
}

MainWindow::~MainWindow() = default;

// The layout table of the controls that are the window's own; each panel
// places its own. Each control has its name from the layout tables, its
// caption and its place in twips.
void MainWindow::buildLayout() {
    setObjectName(QStringLiteral("Tamsel"));
    setWindowTitle(QStringLiteral("Tamsel"));
    // Width 13455 twips; height is the main area plus the status line.
    setFixedSize(twips(13455), twips(mainAreaHeight + statusLineHeight));
    // The places are sized for a small dialog font; a condensed 8 pt face fits them.
    QFont small = font();
    small.setPointSize(8);
    small.setStretch(QFont::Condensed);
    setFont(small);

    applyLayout({
        {dw512Check, "Check1", "512 DW", 240, 4800, 1215, 255},
        {programNameBox, "Text4", nullptr, 1680, 5130, 1095, 345},
        {programNameCaption, "Label5", " Filename / Change-F5", 2880, 5040, 855, 495},
        {openFileButton, "Command13", "Open File", 3960, 5040, 975, 495},
        // "PLC Prgram" is the caption operators know; kept as it is.
        {programAreaOption, "Option1", "PLC Prgram", 240, 5280, 1215, 195},
        {opanelTextOption, "Option2", "Opanel Text", 240, 5520, 1215, 255},
        {pmetreTextOption, "Option3", "Pmetre Text", 240, 5880, 1215, 255},
        {uploadButton, "Command1", "UPLOAD", 480, 6480, 975, 495},
        {verifyButton, "Command2", "VERIFY", 1560, 6480, 975, 495},
        // Not in the layout tables: the room under the progress box it reports in.
        {saveButton, "Save", "SAVE", 360, 3210, 975, 495},
        {startButton, "Command3", "START", 3000, 6480, 975, 495},
        {stopButton, "Command4", "STOP", 4080, 6480, 975, 495},
        {errorButton, "Command5", "ERROR", 5160, 6480, 975, 495},
        {monitorButton, "Command6", "MONITOR", 6600, 6480, 975, 495},
        {eepromButton, "Command7", "EEPROM", 7680, 6480, 975, 495},
        {panelButton, "Command8", "O-PANEL", 8760, 6480, 975, 495},
        {configButton, "Command10", "CONFIG", 9840, 6480, 975, 495},
        // Not in the layout tables: it takes free room right of the monitor's modes.
        {trendButton, "Trend", "TREND", 11400, 240, 975, 495},
        {watchButton, "Watch", "WATCH", 11400, 840, 975, 495},
        {editorButton, "Command11", "EDITOR", 11280, 6480, 855, 495},
        {compilerButton, "Command12", "COMPILE", 12240, 6480, 855, 495},
        {upperRule, "Line1", nullptr, 120, 4200, 5160, 30},
        {lowerRule, "Line2", nullptr, 120, 6300, 13215, 30},
    });

    programNameCaption->setWordWrap(true);
    // Covers every push button below the window, the panels' included, since findChildren searches
    // recursively.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // The program area is chosen at start, so selectedArea gives 0 until the operator picks
    // another.
    programAreaOption->setChecked(true);
    upperRule->setFrameShape(QFrame::HLine);
    lowerRule->setFrameShape(QFrame::HLine);
    programNameBox->setAccessibleName(QStringLiteral("Program name"));
}

// Tab goes from control to control, and the controls stack, in the order of
// the layout tables, whichever panel holds them.
void MainWindow::keepTableOrder() {
    // Each name must be a direct child of the window, whichever panel created it; the loop has no
    // check for a missing one.
    static const char* const tableOrder[] = {
        "Label1",    "Text1",    "TransferStop", "TransferNote", "Save",      "Label2",
        "List1",     "Label3",   "List2",        "Label4",       "List3",     "Check3",
        "Check1",    "Text3",    "Command9",     "FastReply",    "Text4",     "Label5",
        "Command13", "Option1",  "Option2",      "Option3",      "Text5",     "Frame1",
        "Label6",    "Text2",    "List9",        "List7",        "Command1",  "Command2",
        "Command3",  "Command4", "Command5",     "Command6",     "Command7",  "Command8",
        "Command10", "Trend",    "Watch",        "Command11",    "Command12", "Line1",
        "Line2"};
    QWidget* previous = nullptr;
    for (const char* name : tableOrder) {
        auto* control = findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        // Raising in table order leaves each later control stacked above the earlier ones.
        control->raise();
        // The modes inside their frame follow it.
        QWidget* last = control;
        // For Frame1, tab moves into its modes and the next control follows its last direct child;
        // an empty frame is followed by the frame itself.
        if (QLatin1String(name) == QLatin1String("Frame1")) {
            const auto modes = control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            if (!modes.isEmpty()) last = modes.back();
        }
        // The first name has no predecessor, so the chain starts there.
        if (previous) setTabOrder(previous, control);
        previous = last;
    }
}

void MainWindow::connectControls() {
    connect(uploadButton, &QPushButton::clicked, this, [this] { uploadProgram(); });
    connect(verifyButton, &QPushButton::clicked, this, [this] { verifyProgram(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveArea(); });
    connect(startButton, &QPushButton::clicked, this, [this] { startPlc(); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stopPlc(); });
    connect(errorButton, &QPushButton::clicked, this, [this] { showErrorStatus(); });
    connect(monitorButton, &QPushButton::clicked, this, [this] { toggleMonitor(); });
    connect(eepromButton, &QPushButton::clicked, this, [this] { saveEeprom(); });
    connect(panelButton, &QPushButton::clicked, this, &MainWindow::panelRequested);
    connect(trendButton, &QPushButton::clicked, this, &MainWindow::trendRequested);
    connect(watchButton, &QPushButton::clicked, this, &MainWindow::watchRequested);
    connect(dw512Check, &QCheckBox::toggled, this, &MainWindow::dw512Changed);
    // The configuration window reads its first page on arrival.
    connect(configButton, &QPushButton::clicked, this, [this] {
        // configRequested is emitted only when askIfNone returns true.
        if (portPanel.askIfNone()) emit configRequested();
    });
    connect(editorButton, &QPushButton::clicked, this, [this] { startTool(true); });
    connect(compilerButton, &QPushButton::clicked, this, [this] { startTool(false); });
    connect(openFileButton, &QPushButton::clicked, this, [this] { openProgramFile(); });
}

// startFresh runs whether or not the operator ended with an open port.
void MainWindow::askForPortAndStart(const PortChoice& refused) {
    portPanel.askUntilOpenOrCancel(refused);
    startFresh();
}

// A choice that is not ok is handed on as the refused one; an ok choice that fails to open leads
// to asking with the default argument.
void MainWindow::startOn(const PortChoice& given) {
    if (!given.ok()) {
        askForPortAndStart(given);
        return;
    }
    if (!portPanel.openGiven(given)) {
        askForPortAndStart();
        return;
    }
    startFresh();
}

// Runs after each start so that nothing from the previous port or controller carries over: the run
// state is unknown until a START or STOP acknowledge settles it.
void MainWindow::startFresh() {
    program.clear();
    services.panelKey.release();
    services.monitor.running = false;
    monitorPanel.choosePlcMode();
    portPanel.resetReplyDelay();
    statusLine.setRunState(RunState::Unknown);
    showPort();
}

// The title names station and port only when both exist. The history gets the typed port, so its
// lines name the station only while the link stays on that port.
void MainWindow::showPort() {
    const engine::LinkSettings& settings = services.connection.settings();
    statusLine.showPort(settings);
    const QString station = portPanel.stationName();
    services.history.portChosenBy(station, settings.port.typed());
    setWindowTitle(station.isEmpty() || settings.port.isNone()
                       ? QStringLiteral("Tamsel")
                       : QStringLiteral("Tamsel - %1 on %2").arg(station, settings.port.name()));
}

// A lost or missing port leaves the controller's state unknowable, so the run state goes back to
// unknown; other statuses leave it for the caller.
void MainWindow::tellOutcome(const QString& verdict, const engine::LinkOutcome& outcome) {
    showPort();
    statusLine.showVerdict(verdict);
    if (outcome.status == engine::ExchangeStatus::PortLost ||
        outcome.status == engine::ExchangeStatus::NoPortOpen)
        statusLine.setRunState(RunState::Unknown);
}

void MainWindow::keep(const QString& command, const engine::HistoryEntry& facts,
                      const QString& result) {
    // The history keeper returns text only on its first failure in a run, and then that text
    // becomes a status note.
    if (const auto told =
            services.history.keep(services.connection.settings(), command, facts, result))
        statusLine.addNote(*told);
}

QString MainWindow::portText() const {
    return portPanel.portText();
}

// The flag keeps a second call from doing anything; steps() reads it too, so an operation running
// when the window closes ends at its next step. The connection is closed before unloading is
// emitted, and the pager last.
void MainWindow::unload() {
    if (unloaded) return;
    unloaded = true;
    services.connection.close();
    services.monitor.running = false;
    emit unloading();
    services.pager.close();
}

// Three screen rectangles: the monitor area, the union of the bottom-row command buttons (SAVE,
// TREND and WATCH are not part of it) and the union of the status line and run state. Uniting with
// a null QRect gives the other rectangle, so the empty starts do not widen the result.
QList<QRect> MainWindow::keptClear() const {
    auto onScreen = [](const QWidget* part) {
        return QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    };
    QRect commands;
    for (const QPushButton* command :
         {uploadButton, verifyButton, startButton, stopButton, errorButton, monitorButton,
          eepromButton, panelButton, configButton, editorButton, compilerButton})
        commands |= onScreen(command);
    QRect status;
    for (const char* name : {"StatusLine", "RunState"})
        status |= onScreen(findChild<QWidget*>(QLatin1String(name)));
    return {monitorPanel.area(), commands, status};
}

void MainWindow::setMonitorWatcher(MonitorWatcher* watcher) {
    monitorPanel.setWatcher(watcher);
}

// A refusal puts a note naming the command in the way on the transfer panel; an allowed command
// clears it, except MONITOR, which leaves any note as it is.
Nesting MainWindow::nesting(Command clicked) {
    const NestingVerdict verdict = running.verdictFor(clicked);
    if (verdict.nesting == Nesting::Refused)
        transferPanel.setNote(refusalNote(clicked, *verdict.by));
    else if (clicked != Command::Monitor)
        transferPanel.clearNote();
    return verdict.nesting;
}

engine::Steps MainWindow::steps() {
    // The windows run between two steps: here the operator's clicks run, and a
    // command clicked now (START, STOP-M, a listing key, CONFIG) runs nested in
    // this one's yield, with a command scope of its own; UPLOAD, VERIFY and
    // MONITOR ask nesting() first. A window closed meanwhile ends the operation
    // quietly (its port is closed by then).
    return {[] { QCoreApplication::processEvents(); }, [this] { return unloaded; }};
}

// Maps the options to area codes: program 0, Opanel Text 1, Pmetre Text 2; with Pmetre Text
// checked this gives 2.
int MainWindow::selectedArea() const {
    if (opanelTextOption->isChecked()) return 1;
    if (pmetreTextOption->isChecked()) return 2;
    return 0;
}

void MainWindow::startPlc() {
    if (!portPanel.askIfNone()) return;
    const engine::ReplyResult result = engine::startPlc(services.link);
    tellDoubts(services.dialogs, acknowledgeDoubt(QStringLiteral("START")), result,
               services.link.settings().replyMode);
    tellOutcome(engine::acknowledgeVerdict(QStringLiteral("START"), result), result);
    // The history line records how many replies were doubtful together with the result word.
    keep(QStringLiteral("start"), {.doubtful = result.doubtfulReplies}, engine::resultWord(result));
    // Only an acknowledge beyond doubt says what the controller does now.
    if (result.status != engine::ExchangeStatus::Interrupted)
        statusLine.setRunState(result.ok() && result.doubtfulReplies == 0 ? RunState::Run
                                                                          : RunState::Unknown);
}

void MainWindow::stopPlc() {
    if (!portPanel.askIfNone()) return;
    const engine::ReplyResult result = engine::stopPlc(services.link);
    tellDoubts(services.dialogs, acknowledgeDoubt(QStringLiteral("STOP")), result,
               services.link.settings().replyMode);
    tellOutcome(engine::acknowledgeVerdict(QStringLiteral("STOP"), result), result);
    keep(QStringLiteral("stop"), {.doubtful = result.doubtfulReplies}, engine::resultWord(result));
    // As for START: interrupted keeps the run state, a clean acknowledge gives Stop, anything else
    // Unknown.
    if (result.status != engine::ExchangeStatus::Interrupted)
        statusLine.setRunState(result.ok() && result.doubtfulReplies == 0 ? RunState::Stop
                                                                          : RunState::Unknown);
}

void MainWindow::saveEeprom() {
    if (!portPanel.askIfNone()) return;
    // The area counts as selected at each attempt.
    int area = selectedArea();
    // The area is read again at every attempt and captured by reference, so the history names the
    // area of the last attempt: if the operator moves to Opanel Text between attempts, the frame
    // carries 1 and the line gets areaWord(1).
    const engine::ReplyResult result = engine::saveEeprom(services.link, [this, &area] {
        area = selectedArea();
        return static_cast<std::uint8_t>(area);
    });
    tellDoubts(services.dialogs, acknowledgeDoubt(QStringLiteral("EEPROM")), result,
               services.link.settings().replyMode);
    tellOutcome(engine::acknowledgeVerdict(QStringLiteral("EEPROM"), result), result);
    keep(QStringLiteral("eeprom"),
         {.area = engine::areaWord(area), .doubtful = result.doubtfulReplies},
         engine::resultWord(result));
}

void MainWindow::showErrorStatus() {
    if (!portPanel.askIfNone()) return;
    // Each text from the error status gets its own message box before the verdict goes to the
    // status line; no history line is kept for this read.
    const engine::ReplyResult status = engine::readErrorStatus(services.link);
    for (const QString& text : engine::errorMessages(status.reply))
        services.dialogs.message(text);
    tellOutcome(engine::errorStatusVerdict(status), status);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Unloading first means the port is closed and listeners have heard unloading before closed is
    // emitted.
    unload();
    event->accept();
    emit closed();
}

} // namespace windows
