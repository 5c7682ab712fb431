/*
 * Builds the main window at fixed twip positions and wires the parts that act on the controller
 * directly. START, STOP, EEPROM and ERROR go through runcontrol, and the 115Kb box reopens the
 * port at the other speed. The link reads the reply delay from Text3 through a callback. An
 * application-wide event filter passes F1..F6 releases and List9 mouse releases to the onKeyUp and
 * onList9MouseUp callbacks, each only if set. Form_Load must run first to open the port and set
 * defaults, and closing runs Form_Unload once, then onClosed.
 */
#include "console/Tamsel.h"

#include "console/ProgramState.h"
#include "console/RunControl.h"
#include "link/Link.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"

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

namespace {

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

// Only for widget types built from a text and a parent, such as buttons, labels, check boxes and
// radio buttons.
template <typename W> W* make(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new W(text, parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    auto* b = make<QPushButton>(parent, name, QString::fromLatin1(caption));
    b->setAutoDefault(false);
    place(b, left, top, width, height);
    return b;
}

QLineEdit* textBox(QWidget* parent, const char* name, const char* text, int left, int top,
                   int width, int height) {
    auto* t = new QLineEdit(QString::fromLatin1(text), parent);
    t->setObjectName(QLatin1String(name));
    place(t, left, top, width, height);
    return t;
}

QListWidget* listBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    place(l, left, top, width, height);
    return l;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
              int height) {
    auto* l = make<QLabel>(parent, name, QString::fromLatin1(caption));
    // Wrapping lets two-line captions, such as Label5's, fill their 495-twip height.
    l->setWordWrap(true);
    place(l, left, top, width, height);
    return l;
}

// A listing page is 20 rows in lists 4380 twips (292 px) high. Less the frame and a
// horizontal scroll bar for long lines, 13 px rows fit them all, so the listing and
// its values scroll never and stand level row by row.
constexpr int listRowHeight = 13;

// The controller's LCD character set font where installed, else a fixed font,
// sized to its row.
QFont listingFont() {
    QFont font;
    // The family is looked up by name; without it, the system's fixed-width font is used.
    if (QFontDatabase::families().contains(QStringLiteral("WST_Engl")))
        font = QFont(QStringLiteral("WST_Engl"));
    else
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Gives 11 px text in a 13 px row.
    font.setPixelSize(listRowHeight - 2);
    font.setBold(true);
    return font;
}

class FixedRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the width the style asks for but forces every row to 13 px.
        return {QStyledItemDelegate::sizeHint(option, index).width(), listRowHeight};
    }
};

void fitPageRows(QListWidget* list) {
    // The list owns the delegate as its Qt parent.
    list->setItemDelegate(new FixedRowDelegate(list));
    list->setUniformItemSizes(true);
    list->setSpacing(0);
    // 20 rows × 13 px = 260 px fit in the 292 px list, so no vertical scroll bar is needed.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int windowsKeyCode(int qtKey) {
    // Qt's F1..F24 codes are consecutive, so F1 gives 112 and F6 gives 117; every other key gives
    // 0, which eventFilter rejects.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

} // namespace

Tamsel::Tamsel(plc::Link& link, ProgramState& state, platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), link(link), state(state), dialogs(dialogs) {
    setObjectName(QStringLiteral("Tamsel"));
    setWindowTitle(QStringLiteral("Tamsel"));
    // The size is fixed, so the twip layout below never reflows.
    setFixedSize(twips(13455), twips(7230));
    // The places are sized for a small dialog font; a condensed 8 pt face fits them.
    QFont small = font();
    small.setPointSize(8);
    small.setStretch(QFont::Condensed);
    setFont(small);

    Label1 = label(this, "Label1", "Upload-Verify", 360, 240, 1215, 255);
    Text1 = textBox(this, "Text1", "", 360, 720, 975, 285);
    Label2 = label(this, "Label2", "Adress", 1920, 240, 855, 255);
    List1 = listBox(this, "List1", 1920, 720, 735, 2985);
    Label3 = label(this, "Label3", "Computer", 3120, 240, 855, 255);
    List2 = listBox(this, "List2", 3120, 720, 735, 2985);
    Label4 = label(this, "Label4", "PLC", 4320, 240, 735, 255);
    List3 = listBox(this, "List3", 4320, 720, 735, 2985);

    Check3 = make<QCheckBox>(this, "Check3", QStringLiteral("115Kb"));
    place(Check3, 240, 4440, 1215, 255);
    Check1 = make<QCheckBox>(this, "Check1", QStringLiteral("512 DW"));
    place(Check1, 240, 4800, 1215, 255);
    Text3 = textBox(this, "Text3", "", 2040, 4560, 735, 285);
    Command9 = button(this, "Command9", "PC ++", 3000, 4560, 735, 255);

    Text4 = textBox(this, "Text4", "", 1680, 5130, 1095, 345);
    Label5 = label(this, "Label5", " Filename / Change-F5", 2880, 5040, 855, 495);
    Command13 = button(this, "Command13", "Open File", 3960, 5040, 975, 495);
    Option1 = make<QRadioButton>(this, "Option1", QStringLiteral("PLC Prgram"));
    place(Option1, 240, 5280, 1215, 195);
    // Radio buttons are exclusive per parent. Option1..Option3, children of the window, form one
    // group and Frame1's five buttons form another, so Option1 and Option4 can both be checked.
    Option1->setChecked(true);
    Option2 = make<QRadioButton>(this, "Option2", QStringLiteral("Opanel Text"));
    place(Option2, 240, 5520, 1215, 255);
    Option3 = make<QRadioButton>(this, "Option3", QStringLiteral("Pmetre Text"));
    place(Option3, 240, 5880, 1215, 255);

    Text5 = new QPlainTextEdit(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both LCD rows must show in a box two rows high.
    Text5->document()->setDocumentMargin(1);
    place(Text5, 6600, 600, 2535, 495);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 9840, 240, 1335, 1335);
    // LCD1..LCD4 stand 240 twips apart from 120 down, and Option4 at 1080 takes the next place
    // after 840.
    const char* lcdNames[] = {"Option6", "Option7", "Option8", "Option9"};
    QRadioButton** lcdOptions[] = {&Option6, &Option7, &Option8, &Option9};
    for (int i = 0; i < 4; ++i) {
        *lcdOptions[i] =
            make<QRadioButton>(Frame1, lcdNames[i], QStringLiteral("LCD%1").arg(i + 1));
        place(*lcdOptions[i], 240, 120 + 240 * i, 855, 195);
    }
    Option4 = make<QRadioButton>(Frame1, "Option4", QStringLiteral("PLC"));
    place(Option4, 240, 1080, 975, 195);

    Label6 = label(this, "Label6", "Scroll Keys - F1,F2,F3,F4,(F6)", 6480, 1320, 2175, 255);
    Text2 = textBox(this, "Text2", "Line No", 8880, 1320, 855, 285);
    List9 = listBox(this, "List9", 5520, 1680, 975, 4380);
    List9->setToolTip(QStringLiteral("Click for HEX or Decimal"));
    List7 = listBox(this, "List7", 6600, 1680, 6615, 4380);
    // One font serves the listing, its values and the LCD box, so rows in List7 and List9 match in
    // height.
    const QFont font = listingFont();
    List7->setFont(font);
    List9->setFont(font);
    fitPageRows(List7);
    fitPageRows(List9);
    Text5->setFont(font);

    const struct {
        QPushButton** slot;
        const char* name;
        const char* caption;
        int left;
    } row[] = {
        {&Command1, "Command1", "UPLOAD", 480},    {&Command2, "Command2", "VERIFY", 1560},
        {&Command3, "Command3", "START", 3000},    {&Command4, "Command4", "STOP", 4080},
        {&Command5, "Command5", "ERROR", 5160},    {&Command6, "Command6", "MONITOR", 6600},
        {&Command7, "Command7", "EEPROM", 7680},   {&Command8, "Command8", "O-PANEL", 8760},
        {&Command10, "Command10", "CONFIG", 9840},
    };
    // One row of buttons at 6480, each 975 twips wide; EDITOR and COMPILE follow at a narrower
    // width.
    for (const auto& b : row)
        *b.slot = button(this, b.name, b.caption, b.left, 6480, 975, 495);
    Command11 = button(this, "Command11", "EDITOR", 11280, 6480, 855, 495);
    Command12 = button(this, "Command12", "COMPILE", 12240, 6480, 855, 495);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    place(Line1, 120, 4200, 5160, 30);
    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    place(Line2, 120, 6300, 13215, 30);

    // Boxes and lists without a caption of their own still need a name for screen readers.
    const std::pair<QWidget*, const char*> names[] = {
        {Text1, "Upload-Verify progress"},
        {Text2, "Line No"},
        {Text3, "Reply delay in milliseconds"},
        {Text4, "Program name"},
        {Text5, "LCD screen"},
        {List1, "Adress"},
        {List2, "Computer"},
        {List3, "PLC"},
        {List7, "STL listing"},
        {List9, "Monitor values"},
        {Frame1, "Monitor mode"},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromLatin1(name));

    // The link gets a way to read Text3 rather than a number, so it sees the text as it stands
    // when it calls. The lambda captures this, so the destructor clears it.
    link.setReplyDelaySource([this] { return Text3->text(); });

    // toggled fires on setChecked too, so checking the box from code also reopens the port.
    connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });

    // Function keys act whichever control has the focus. The same filter sees
    // List9's mouse releases; a second filter on its viewport would see each twice.
    qApp->installEventFilter(this);
}

Tamsel::~Tamsel() {
    // Both lines undo constructor hooks that point at this window, so neither the application nor
    // the link calls into it once it is gone.
    qApp->removeEventFilter(this);
    link.setReplyDelaySource({});
}

void Tamsel::Form_Load() {
    QString prompt = QStringLiteral("SERI PORT NO");
    // Repeats until a port opens or the prompt is cancelled.
    for (;;) {
        const auto answer = dialogs.input(prompt, QString());
        if (!answer) {
            // Cancelled: run without a port; every exchange says so.
            state.portText.clear();
            break;
        }
        state.portText = *answer;
        // Opens at 9600 whatever Check3 shows.
        const auto result = link.openPort9600(state.portText);
        if (result.ok()) break;
        reportOpenFailure(plc::openFailureText(result));
        const QStringList ports = platform::availablePorts();
        // Rebuilt from the fixed text each time, so only the latest port list is shown.
        prompt =
            QStringLiteral("SERI PORT NO\n\nSerial ports found: %1")
                .arg(ports.isEmpty() ? QStringLiteral("none") : ports.join(QStringLiteral(", ")));
    }
    // Clears what a previous run may have left in the shared state.
    state.programName.clear();
    state.panelKey = 0;
    state.monitorRunning = false;
    // Selects PLC in the monitor mode group.
    Option4->setChecked(true);
    // Sets a reply delay of 30, which the link reads back through the source set in the
    // constructor.
    Text3->setText(QStringLiteral("30"));
}

void Tamsel::reportOpenFailure(const QString& reason) {
    // An empty entry, or one that deviceForPortText maps to no device, gets the hint on what to
    // type; otherwise the link's reason is shown.
    if (state.portText.trimmed().isEmpty() || platform::deviceForPortText(state.portText).isEmpty())
        dialogs.message(QStringLiteral("No port number was given. Type a port number (1 for the "
                                       "first serial port) or a device such as /dev/ttyUSB0."));
    else
        dialogs.message(reason);
}

void Tamsel::Check3_Click() {
    // Uses the port text from Form_Load; after a cancelled prompt it is empty, so the hint is
    // shown.
    const auto result = Check3->isChecked() ? link.openPort115200(state.portText)
                                            : link.openPort9600(state.portText);
    if (!result.ok()) reportOpenFailure(plc::openFailureText(result));
}

void Tamsel::Form_Unload() {
    // Runs once, however many times it is called.
    if (unloaded) return;
    unloaded = true;
    link.closePort();
    state.monitorRunning = false;
    // Calls the panel hook only if one has been set.
    if (onHidePanel) onHidePanel();
    state.listingFileOpen = false;
}

// Area code sent with the EEPROM save: 1 for Opanel Text, 2 for Pmetre Text, otherwise 0 for the
// PLC program.
int Tamsel::selectedArea() const {
    if (Option2->isChecked()) return 1;
    if (Option3->isChecked()) return 2;
    return 0;
}

void Tamsel::Command3_Click() {
    runcontrol::startPlc(link);
}

void Tamsel::Command4_Click() {
    runcontrol::stopPlc(link);
}

void Tamsel::Command7_Click() {
    runcontrol::saveEeprom(link, [this] { return static_cast<std::uint8_t>(selectedArea()); });
}

void Tamsel::Command5_Click() {
    // Each reported bit gets its own message; a status with none of them shows nothing.
    const std::uint8_t status = runcontrol::readErrorStatus(link);
    for (const QString& text : runcontrol::errorMessages(status))
        dialogs.message(text);
}

void Tamsel::closeEvent(QCloseEvent* event) {
    // Unload first, then accept, then onClosed, so the hook finds the port already closed.
    Form_Unload();
    event->accept();
    if (onClosed) onClosed();
}

bool Tamsel::eventFilter(QObject* watched, QEvent* event) {
    // Returns false so that List9 still handles the release itself.
    if (watched == List9->viewport() && event->type() == QEvent::MouseButtonRelease) {
        if (onList9MouseUp) onList9MouseUp();
        return false;
    }
    // Only releases are filtered; key presses pass through as usual.
    if (event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = windowsKeyCode(key->key());
        // Only keys in this window count, so other top-level windows keep their own function keys;
        // 112..117 is F1..F6.
        if (widget && widget->window() == this && code >= 112 && code <= 117) {
            // Holding a key down repeats releases; only the real one counts.
            if (!key->isAutoRepeat() && onKeyUp) onKeyUp(code);
            return true; // consumed here, so the parents don't see it again
        }
    }
    // Any other event goes on to normal handling.
    return QWidget::eventFilter(watched, event);
}
