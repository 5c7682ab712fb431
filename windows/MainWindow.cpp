#include "windows/MainWindow.h"

#include "engine/Link.h"
#include "engine/ListingPager.h"
#include "engine/PanelKey.h"
#include "engine/RunControl.h"
#include "engine/TextNumber.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "windows/DialogLinkListener.h"
#include "windows/LcdBox.h"
#include "windows/Placing.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTextDocument>

namespace windows {

namespace {

// The box's text for a command whose acknowledge may be another frame's.
QString acknowledgeDoubt(const QString& command) {
    return QStringLiteral("%1 may not have reached the PLC: its acknowledge may be another "
                          "frame's.")
        .arg(command);
}

// A listing page is 20 rows in lists 4380 twips (292 px) high. Less the frame and a
// horizontal scroll bar for long lines, 13 px rows fit them all, so the listing and
// its values scroll never and stand level row by row.
constexpr int listRowHeight = 13;

// The controller's LCD character set font where installed, else a fixed font,
// sized to its row.
QFont listingFont() {
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("WST_Engl")))
        font = QFont(QStringLiteral("WST_Engl"));
    else
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(listRowHeight - 2);
    font.setBold(true);
    return font;
}

class FixedRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), listRowHeight};
    }
};

void fitPageRows(QListWidget* list) {
    list->setItemDelegate(new FixedRowDelegate(list));
    list->setUniformItemSizes(true);
    list->setSpacing(0);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

const QString fastReplyKey = QStringLiteral("fastReply");

int windowsKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

} // namespace

MainWindow::MainWindow(const MainWindowServices& services, QWidget* parent)
    : QWidget(parent), services(services), transferCaption(new QLabel(this)),
      progressBox(new QLineEdit(this)), transferNote(new QLabel(this)),
      addressCaption(new QLabel(this)), addressList(new QListWidget(this)),
      computerCaption(new QLabel(this)), computerList(new QListWidget(this)),
      plcCaption(new QLabel(this)), plcList(new QListWidget(this)),
      baud115kCheck(new QCheckBox(this)), dw512Check(new QCheckBox(this)),
      replyDelayBox(new QLineEdit(this)), raiseDelayButton(new QPushButton(this)),
      fastReplyCheck(new QCheckBox(this)), programNameBox(new QLineEdit(this)),
      programNameCaption(new QLabel(this)), openFileButton(new QPushButton(this)),
      programAreaOption(new QRadioButton(this)), opanelTextOption(new QRadioButton(this)),
      pmetreTextOption(new QRadioButton(this)), lcdBox(new QPlainTextEdit(this)),
      monitorModeFrame(new QGroupBox(this)), lcd1Option(new QRadioButton(monitorModeFrame)),
      lcd2Option(new QRadioButton(monitorModeFrame)),
      lcd3Option(new QRadioButton(monitorModeFrame)),
      lcd4Option(new QRadioButton(monitorModeFrame)),
      plcModeOption(new QRadioButton(monitorModeFrame)), scrollKeysCaption(new QLabel(this)),
      lineNumberBox(new QLineEdit(this)), valueList(new QListWidget(this)),
      listingList(new QListWidget(this)), uploadButton(new QPushButton(this)),
      verifyButton(new QPushButton(this)), startButton(new QPushButton(this)),
      stopButton(new QPushButton(this)), errorButton(new QPushButton(this)),
      monitorButton(new QPushButton(this)), eepromButton(new QPushButton(this)),
      panelButton(new QPushButton(this)), configButton(new QPushButton(this)),
      trendButton(new QPushButton(this)), editorButton(new QPushButton(this)),
      compilerButton(new QPushButton(this)), upperRule(new QFrame(this)),
      lowerRule(new QFrame(this)) {
    buildLayout();
    connectControls();
    applyReplyTiming();
    fastReplyCheck->setChecked(services.preferences.flag(fastReplyKey, false));
    // Function keys act whichever control has the focus. The same filter sees
    // the value list's mouse releases; a second filter on its viewport would
    // see each twice.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

// The layout table: each control with its name from the layout tables, its
// caption and its place in twips.
void MainWindow::buildLayout() {
    setObjectName(QStringLiteral("Tamsel"));
    setWindowTitle(QStringLiteral("Tamsel"));
    setFixedSize(twips(13455), twips(7230));
    // The places are sized for a small dialog font; a condensed 8 pt face fits them.
    QFont small = font();
    small.setPointSize(8);
    small.setStretch(QFont::Condensed);
    setFont(small);

    applyLayout({
        {transferCaption, "Label1", "Upload-Verify", 360, 240, 1215, 255},
        {progressBox, "Text1", nullptr, 360, 720, 975, 285},
        // Not in the layout tables: free room under the progress box.
        {transferNote, "TransferNote", nullptr, 360, 1080, 1440, 900},
        // "Adress" and "PLC Prgram" are the captions operators know; kept as they are.
        {addressCaption, "Label2", "Adress", 1920, 240, 855, 255},
        {addressList, "List1", nullptr, 1920, 720, 735, 2985},
        {computerCaption, "Label3", "Computer", 3120, 240, 855, 255},
        {computerList, "List2", nullptr, 3120, 720, 735, 2985},
        {plcCaption, "Label4", "PLC", 4320, 240, 735, 255},
        {plcList, "List3", nullptr, 4320, 720, 735, 2985},
        {baud115kCheck, "Check3", "115Kb", 240, 4440, 1215, 255},
        {dw512Check, "Check1", "512 DW", 240, 4800, 1215, 255},
        {replyDelayBox, "Text3", nullptr, 2040, 4560, 735, 285},
        {raiseDelayButton, "Command9", "PC ++", 3000, 4560, 735, 255},
        // Not in the layout tables: it takes free room right of "PC ++".
        {fastReplyCheck, "FastReply", "Fast reply", 3840, 4560, 1335, 255},
        {programNameBox, "Text4", nullptr, 1680, 5130, 1095, 345},
        {programNameCaption, "Label5", " Filename / Change-F5", 2880, 5040, 855, 495},
        {openFileButton, "Command13", "Open File", 3960, 5040, 975, 495},
        {programAreaOption, "Option1", "PLC Prgram", 240, 5280, 1215, 195},
        {opanelTextOption, "Option2", "Opanel Text", 240, 5520, 1215, 255},
        {pmetreTextOption, "Option3", "Pmetre Text", 240, 5880, 1215, 255},
        {lcdBox, "Text5", nullptr, 6600, 600, 2535, 495},
        {monitorModeFrame, "Frame1", nullptr, 9840, 240, 1335, 1335},
        {lcd1Option, "Option6", "LCD1", 240, 120, 855, 195},
        {lcd2Option, "Option7", "LCD2", 240, 360, 855, 195},
        {lcd3Option, "Option8", "LCD3", 240, 600, 855, 195},
        {lcd4Option, "Option9", "LCD4", 240, 840, 855, 195},
        {plcModeOption, "Option4", "PLC", 240, 1080, 975, 195},
        {scrollKeysCaption, "Label6", "Scroll Keys - F1,F2,F3,F4,(F6)", 6480, 1320, 2175, 255},
        {lineNumberBox, "Text2", "Line No", 8880, 1320, 855, 285},
        {valueList, "List9", nullptr, 5520, 1680, 975, 4380},
        {listingList, "List7", nullptr, 6600, 1680, 6615, 4380},
        {uploadButton, "Command1", "UPLOAD", 480, 6480, 975, 495},
        {verifyButton, "Command2", "VERIFY", 1560, 6480, 975, 495},
        {startButton, "Command3", "START", 3000, 6480, 975, 495},
        {stopButton, "Command4", "STOP", 4080, 6480, 975, 495},
        {errorButton, "Command5", "ERROR", 5160, 6480, 975, 495},
        {monitorButton, "Command6", "MONITOR", 6600, 6480, 975, 495},
        {eepromButton, "Command7", "EEPROM", 7680, 6480, 975, 495},
        {panelButton, "Command8", "O-PANEL", 8760, 6480, 975, 495},
        {configButton, "Command10", "CONFIG", 9840, 6480, 975, 495},
        // Not in the layout tables: it takes free room right of the monitor's modes.
        {trendButton, "Trend", "TREND", 11400, 240, 975, 495},
        {editorButton, "Command11", "EDITOR", 11280, 6480, 855, 495},
        {compilerButton, "Command12", "COMPILE", 12240, 6480, 855, 495},
        {upperRule, "Line1", nullptr, 120, 4200, 5160, 30},
        {lowerRule, "Line2", nullptr, 120, 6300, 13215, 30},
    });

    transferNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* caption : {transferCaption, transferNote, addressCaption, computerCaption,
                            plcCaption, programNameCaption, scrollKeysCaption})
        caption->setWordWrap(true);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    programAreaOption->setChecked(true);
    upperRule->setFrameShape(QFrame::HLine);
    lowerRule->setFrameShape(QFrame::HLine);

    lcdBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    lcdBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lcdBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both LCD rows must show in a box two rows high.
    lcdBox->document()->setDocumentMargin(1);

    valueList->setToolTip(QStringLiteral("Click for HEX or Decimal"));
    const QFont font = listingFont();
    listingList->setFont(font);
    valueList->setFont(font);
    lcdBox->setFont(font);
    fitPageRows(listingList);
    fitPageRows(valueList);

    // Boxes and lists without a caption of their own still need a name for screen readers.
    const std::pair<QWidget*, const char*> names[] = {
        {progressBox, "Upload-Verify progress"},
        {lineNumberBox, "Line No"},
        {replyDelayBox, "Reply delay in milliseconds"},
        {programNameBox, "Program name"},
        {lcdBox, "LCD screen"},
        {addressList, "Adress"},
        {computerList, "Computer"},
        {plcList, "PLC"},
        {listingList, "STL listing"},
        {valueList, "Monitor values"},
        {monitorModeFrame, "Monitor mode"},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromLatin1(name));
}

void MainWindow::connectControls() {
    // The delay counts from the moment the operator changes the box.
    connect(replyDelayBox, &QLineEdit::textChanged, this, [this] { applyReplyTiming(); });
    connect(baud115kCheck, &QCheckBox::toggled, this, [this] { changeSpeed(); });
    // The wait ends as soon as the reply arrives; the delay box bounds it. Sends nothing.
    connect(fastReplyCheck, &QCheckBox::toggled, this, [this](bool on) {
        applyReplyTiming();
        services.preferences.setFlag(fastReplyKey, on);
    });
    connect(uploadButton, &QPushButton::clicked, this, [this] { uploadProgram(); });
    connect(verifyButton, &QPushButton::clicked, this, [this] { verifyProgram(); });
    connect(startButton, &QPushButton::clicked, this, [this] { startPlc(); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stopPlc(); });
    connect(errorButton, &QPushButton::clicked, this, [this] { showErrorStatus(); });
    connect(monitorButton, &QPushButton::clicked, this, [this] { toggleMonitor(); });
    connect(eepromButton, &QPushButton::clicked, this, [this] { saveEeprom(); });
    connect(panelButton, &QPushButton::clicked, this, &MainWindow::panelRequested);
    connect(trendButton, &QPushButton::clicked, this, &MainWindow::trendRequested);
    // The configuration window reads its first page on arrival.
    connect(configButton, &QPushButton::clicked, this, [this] {
        if (askForPortIfNone()) emit configRequested();
    });
    connect(raiseDelayButton, &QPushButton::clicked, this, [this] { raiseReplyDelay(); });
    connect(editorButton, &QPushButton::clicked, this, [this] { startTool(true); });
    connect(compilerButton, &QPushButton::clicked, this, [this] { startTool(false); });
    connect(openFileButton, &QPushButton::clicked, this, [this] { openProgramFile(); });
    // A click on the listing widens or narrows the value column at the next cycle.
    connect(listingList, &QListWidget::itemClicked, this,
            [this] { services.monitor.wideValueColumn = !services.monitor.wideValueColumn; });
    for (QRadioButton* mode : {lcd1Option, lcd2Option, lcd3Option, lcd4Option, plcModeOption})
        connect(mode, &QRadioButton::toggled, this, [this] { syncMonitorMode(); });
}

void MainWindow::askForPortAndStart() {
    QString prompt = QStringLiteral("SERI PORT NO");
    for (;;) {
        const auto answer = services.dialogs.input(prompt, QString());
        if (!answer) {
            // Cancelled: run without a port, also when one was tried and failed,
            // until a command that talks to the controller asks for one.
            openPort(QString(), engine::LinkSettings{}.baud);
            break;
        }
        const auto result = openPort(*answer, engine::LinkSettings{}.baud);
        if (result.ok()) break;
        reportOpenFailure(result);
        const QStringList ports = platform::availablePorts();
        prompt =
            QStringLiteral("SERI PORT NO\n\nSerial ports found: %1")
                .arg(ports.isEmpty() ? QStringLiteral("none") : ports.join(QStringLiteral(", ")));
    }
    startFresh();
}

void MainWindow::startOn(const QString& portText) {
    const auto result = openPort(portText, engine::LinkSettings{}.baud);
    if (!result.ok()) {
        reportOpenFailure(result);
        askForPortAndStart();
        return;
    }
    startFresh();
}

void MainWindow::startFresh() {
    program.clear();
    services.panelKey.release();
    services.monitor.running = false;
    plcModeOption->setChecked(true);
    replyDelayBox->setText(QString::number(engine::LinkSettings{}.replyDelayMs));
}

// `then` says what comes next when no prompt follows at once.
void MainWindow::reportOpenFailure(const platform::OpenResult& result, const QString& then) {
    const QString text = engine::openFailureText(result);
    services.dialogs.message(then.isEmpty() ? text : text + QLatin1Char(' ') + then);
}

QString MainWindow::portText() const {
    return services.link.settings().device;
}

int MainWindow::baud() const {
    return baud115kCheck->isChecked() ? 115200 : 9600;
}

// The port text and speed go to the link's one settings record, then the port opens.
platform::OpenResult MainWindow::openPort(const QString& portText, int baud) {
    engine::LinkSettings settings = services.link.settings();
    settings.device = portText;
    settings.baud = baud;
    services.link.setSettings(settings);
    return services.link.open();
}

// The delay counts from the moment the operator changes the box; the fast mode
// ends each wait as soon as the reply arrives, the delay bounding it. Sends nothing.
void MainWindow::applyReplyTiming() {
    engine::LinkSettings settings = services.link.settings();
    settings.replyDelayMs = engine::parseReplyDelay(replyDelayBox->text());
    settings.replyMode =
        fastReplyCheck->isChecked() ? engine::ReplyMode::Fast : engine::ReplyMode::Fixed;
    services.link.setSettings(settings);
}

void MainWindow::changeSpeed() {
    const auto result = openPort(portText(), baud());
    // With no port chosen the speed waits for the port the next command asks for.
    if (!result.ok() && result.error != platform::OpenError::NoPortGiven) reportOpenFailure(result);
    // A raw network gateway can't take the speed: told once for that port.
    if (result.ok() && !result.note.isEmpty() && speedNoteToldFor != portText()) {
        speedNoteToldFor = portText();
        services.dialogs.message(result.note + QLatin1Char('.'));
    }
}

// Before a command that talks to the controller: with no port chosen (the
// start-up prompt was cancelled) the port is asked for once. False when there
// is still none; the command then sends nothing. A port that does not open is
// explained and forgotten, so the next command asks again.
bool MainWindow::askForPortIfNone() {
    if (!services.link.settings().device.isEmpty()) return true;
    const QStringList ports = platform::availablePorts();
    const auto answer = services.dialogs.input(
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

void MainWindow::unload() {
    if (unloaded) return;
    unloaded = true;
    services.link.closePort();
    services.monitor.running = false;
    emit unloading();
    services.pager.close();
}

QRect MainWindow::monitorArea() const {
    QRect area;
    for (const QWidget* part :
         {static_cast<const QWidget*>(lcdBox), static_cast<const QWidget*>(valueList),
          static_cast<const QWidget*>(listingList)})
        area |= QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    return area;
}

engine::Steps MainWindow::steps() {
    // The windows run between two steps: here the operator's clicks run, and a
    // command clicked now (START, STOP-M, a listing key, CONFIG) runs nested in
    // this one's yield, with a command scope of its own; UPLOAD and VERIFY wait
    // for a running transfer to end (transferMayStart). A window closed
    // meanwhile ends the operation quietly (its port is closed by then).
    return {[] { QCoreApplication::processEvents(); }, [this] { return unloaded; }};
}

int MainWindow::selectedArea() const {
    if (opanelTextOption->isChecked()) return 1;
    if (pmetreTextOption->isChecked()) return 2;
    return 0;
}

void MainWindow::startPlc() {
    if (!askForPortIfNone()) return;
    tellDoubts(services.dialogs, acknowledgeDoubt(QStringLiteral("START")),
               engine::startPlc(services.link));
}

void MainWindow::stopPlc() {
    if (!askForPortIfNone()) return;
    tellDoubts(services.dialogs, acknowledgeDoubt(QStringLiteral("STOP")),
               engine::stopPlc(services.link));
}

void MainWindow::saveEeprom() {
    if (!askForPortIfNone()) return;
    // The area counts as selected at each attempt.
    tellDoubts(services.dialogs, acknowledgeDoubt(QStringLiteral("EEPROM")),
               engine::saveEeprom(services.link,
                                  [this] { return static_cast<std::uint8_t>(selectedArea()); }));
}

void MainWindow::showErrorStatus() {
    if (!askForPortIfNone()) return;
    const engine::ReplyResult status = engine::readErrorStatus(services.link);
    for (const QString& text : engine::errorMessages(status.reply))
        services.dialogs.message(text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
    emit closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == valueList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Any button toggles the number base of the values.
        services.monitor.hexDisplay = !services.monitor.hexDisplay;
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = windowsKeyCode(key->key());
        if (widget && widget->window() == this && code >= 112 && code <= 117) {
            // Holding a key down repeats releases; only the real one counts.
            if (!key->isAutoRepeat()) listingKey(code);
            return true; // consumed here, so the parents don't see it again
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace windows
