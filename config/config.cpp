/*
 * Builds the PLC configuration window as eight group boxes, one per parameter 90..97, of which
 * showPage leaves only the current one visible. Pages 0, 3, 4 and 5 hold rows of option buttons,
 * and pages 1, 2, 6 and 7 hold a number box with a "++" stepper. Every value lives in state.config
 * through held(), so the window only shows and edits it. Moving to a page reads that parameter
 * from the link, records whether the read failed, then shows the value. Option clicks, steppers
 * and typing on pages 1 and 2 call chosen(), which lifts the failed mark that makes SAVE refuse.
 */
#include "config/config.h"

#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "link/Link.h"
#include "link/TextNumber.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

// Page p stands for parameter 90 + p, so page 7 is parameter 97, the baud rate.
constexpr int firstParameter = 90;
constexpr int pageCount = 8;

// Indexed by page; also used as the number boxes' accessible names and as the name in SAVE's range
// message.
const char* const frameCaptions[pageCount] = {
    "RS 485",         "DOP Read Word Count", "DOP Write Word Count", "COM3",
    "Extension Port", "Follow Mode",         "MODBUS Address",       "Baud Rate",
};

// Option buttons of each option page, code 1 first.
struct OptionGroup {
    int page;
    int count;
    // Option numbers in code order, so index[code - 1] is the button for a code; only the first
    // count entries are used.
    int index[7];
};
// Each option number 1..21 appears in exactly one group, and pages 1, 2, 6 and 7 have no group. On
// page 3, codes 6 and 7 are Option20 and Option21.
constexpr OptionGroup optionGroups[] = {
    {0, 4, {1, 2, 3, 4}},
    {3, 7, {5, 6, 7, 8, 9, 20, 21}},
    {4, 7, {10, 11, 12, 13, 14, 15, 16}},
    {5, 3, {17, 18, 19}},
};

// Indexed by option number; slot 0 stays empty because numbering starts at 1.
const char* const optionCaptions[22] = {
    nullptr,      "RTU Master",
    "RTU Slave",  "DOP HMI",
    "DIVAV MB",   "I/O Expansion",
    "ESP8266",    "RS485",
    "GRBL",       "MB I/O",
    "STEP2",      "Color Sensor",
    "HX711",      "LCD",
    "SCD30",      "DHT22",
    "T/C",        "Independent Axis",
    "Y follow X", "X follow Encoder",
    "Nodemcu",    "HuskyLens",
};

// Null for the number pages, which selectOption then leaves alone.
const OptionGroup* groupOfPage(int page) {
    for (const auto& g : optionGroups)
        if (g.page == page) return &g;
    return nullptr;
}

// Page and code of an option button.
bool optionPlace(int index, int& page, int& code) {
    // Example: index 20 is at position 5 in page 3's group, which gives page 3 and code 6. An
    // index in no group, such as 0, returns false and leaves page and code as they were.
    for (const auto& g : optionGroups)
        for (int i = 0; i < g.count; ++i)
            if (g.index[i] == index) {
                page = g.page;
                code = i + 1;
                return true;
            }
    return false;
}

// Speed of baud codes 1..6, found at kilobaud[code - 1]; code 4 shows as 38.4.
const double kilobaud[6] = {9.6, 14.4, 19.2, 38.4, 57.6, 115.2};

// Rows of groups from the top; frames are 735 twips high.
constexpr int rowTop(int row) {
    // Row 5 starts at 120 + 855 × 5 = 4395 and ends at 5130, above the PARAMNO row; each step
    // leaves 120 twips between frames.
    return 120 + 855 * row;
}
constexpr int frameHeight = 735;
constexpr int fullWidth = 9765;
constexpr int halfWidth = 4800;
constexpr int leftColumn = 240;
// Right-hand frames start 165 twips after the left ones end, and they end at 10005, where
// full-width frames end too.
constexpr int rightColumn = 5205;

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    place(b, left, top, width, height);
    return b;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    place(t, left, top, width, height);
    return t;
}

// Left to right in one row, each button as wide as its caption needs plus an
// equal share of the room left over, so the long captions of the seven-button
// groups are not cut.
void placeInRow(QRadioButton* const* row, int count, int frameWidth) {
    const int margin = twips(120);
    int natural = 0;
    for (int i = 0; i < count; ++i)
        natural += row[i]->sizeHint().width();
    // The leftover room is split evenly. max holds the share at 0 when the captions need more than
    // the frame, so buttons keep their natural width and the row may run past the edge rather than
    // cut captions. Example: a 640 px frame with 8 px margins and 560 px of captions over seven
    // buttons gives (640 - 16 - 560) / 7 = 9 px each.
    const int share = std::max(0, (frameWidth - 2 * margin - natural) / count);
    int x = margin;
    for (int i = 0; i < count; ++i) {
        const int width = row[i]->sizeHint().width() + share;
        // Each button is drawn 60 twips narrower than its slot, leaving a gap before the next one;
        // x still advances by the full slot.
        row[i]->setGeometry(x, twips(330), width - twips(60), twips(255));
        x += width;
    }
}

} // namespace

// Builds every widget but reads nothing; Form_Load reads page 0 and hides the other frames. Frames
// come first because the option rows are placed from their widths. The number groups come before
// the connects because Command3..Command6 are only set in that loop.
config::config(plc::Link& link, ProgramState& state, platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), link(link), state(state), dialogs(dialogs) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("PLC CONFIGURATION"));
    setFixedSize(twips(10245), twips(5985));

    const struct {
        int left, row, width;
    } framePlaces[pageCount] = {
        {leftColumn, 0, fullWidth}, {leftColumn, 1, halfWidth},  {rightColumn, 1, halfWidth},
        {leftColumn, 2, fullWidth}, {leftColumn, 3, fullWidth},  {leftColumn, 4, fullWidth},
        {leftColumn, 5, halfWidth}, {rightColumn, 5, halfWidth},
    };
    // The public Frame members and the private frames array point to the same boxes.
    QGroupBox** frameMembers[pageCount] = {&Frame1, &Frame2, &Frame3, &Frame4,
                                           &Frame5, &Frame6, &Frame7, &Frame8};
    for (int p = 0; p < pageCount; ++p) {
        auto* f = new QGroupBox(QString::fromLatin1(frameCaptions[p]), this);
        f->setObjectName(QStringLiteral("Frame%1").arg(p + 1));
        place(f, framePlaces[p].left, rowTop(framePlaces[p].row), framePlaces[p].width,
              frameHeight);
        *frameMembers[p] = f;
        frames[p] = f;
    }

    // Null at 0 so the array lines up with the option numbers.
    QRadioButton** optionMembers[22] = {
        nullptr,   &Option1,  &Option2,  &Option3,  &Option4,  &Option5,  &Option6,  &Option7,
        &Option8,  &Option9,  &Option10, &Option11, &Option12, &Option13, &Option14, &Option15,
        &Option16, &Option17, &Option18, &Option19, &Option20, &Option21};
    for (const auto& g : optionGroups) {
        QRadioButton* row[7] = {};
        for (int i = 0; i < g.count; ++i) {
            const int index = g.index[i];
            auto* o = new QRadioButton(QString::fromLatin1(optionCaptions[index]), frames[g.page]);
            o->setObjectName(QStringLiteral("Option%1").arg(index));
            *optionMembers[index] = o;
            options[index] = o;
            row[i] = o;
            // clicked also catches a click on the button already shown selected,
            // which is a choice too; toggled catches arrow-key selection.
            connect(o, &QRadioButton::clicked, this, [this, index] { Option_Click(index); });
            // setChecked from selectOption also emits toggled; showing screens those calls out, so
            // displaying a read value is not taken for a choice. A mouse click on a new button
            // emits both signals, and the second Option_Click just sets the same code again.
            connect(o, &QRadioButton::toggled, this, [this, index](bool on) {
                if (on && !showing) Option_Click(index);
            });
        }
        // The frame already has its width from the place call above.
        placeInRow(row, g.count, frames[g.page]->width());
    }

    const struct {
        QLineEdit** text;
        QPushButton** stepper;
        int page, textNo, commandNo;
    } numberGroups[] = {
        {&Text2, &Command3, 1, 2, 3},
        {&Text3, &Command4, 2, 3, 4},
        {&Text4, &Command5, 6, 4, 5},
        {&Text5, &Command6, 7, 5, 6},
    };
    for (const auto& n : numberGroups) {
        *n.text =
            textBox(frames[n.page], QStringLiteral("Text%1").arg(n.textNo), 240, 330, 975, 285);
        *n.stepper = button(frames[n.page], QStringLiteral("Command%1").arg(n.commandNo),
                            QStringLiteral("++"), 1335, 300, 615, 345);
        // Four "++" buttons look alike; screen readers tell them apart by name.
        const QString caption = QString::fromLatin1(frameCaptions[n.page]);
        (*n.text)->setAccessibleName(caption);
        (*n.stepper)->setAccessibleName(QStringLiteral("++ ") + caption);
    }

    Label1 = new QLabel(QStringLiteral("PARAMNO"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 240, 5400, 975, 255);
    Text1 = textBox(this, QStringLiteral("Text1"), 1320, 5370, 615, 285);
    Text1->setReadOnly(true); // shows the page; never read
    Text1->setAccessibleName(QStringLiteral("PARAMNO"));
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("++"), 2040, 5340, 615, 345);
    Command2->setAccessibleName(QStringLiteral("++ PARAMNO"));
    Command1 =
        button(this, QStringLiteral("Command1"), QStringLiteral("SAVE"), 8880, 5280, 1125, 495);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // A number typed on a count page is what SAVE writes there: a choice.
    connect(Text2, &QLineEdit::textEdited, this, [this] { chosen(1); });
    // Text4 and Text5 get no such hook: on pages 6 and 7 SAVE writes the held value, which only
    // the steppers change.
    connect(Text3, &QLineEdit::textEdited, this, [this] { chosen(2); });
}

// Returns a reference into state.config, so writes through it outlast the window. Page 7, and any
// number outside 0..6, lands on baudCode.
std::uint8_t& config::held(int page) {
    auto& c = state.config;
    switch (page) {
    case 0:
        return c.rs485Mode;
    case 1:
        return c.dopReadCount;
    case 2:
        return c.dopWriteCount;
    case 3:
        return c.com3Device;
    case 4:
        return c.extensionDevice;
    case 5:
        return c.followMode;
    case 6:
        return c.modbusAddress;
    default:
        return c.baudCode;
    }
}

// Always starts at page 0. clearOptions is true only here, so a code outside 1..4 unchecks every
// RS 485 button instead of leaving an earlier selection showing.
void config::Form_Load() {
    state.config.paramNo = 0;
    Text1->setText(QStringLiteral("0"));
    showPage(0);
    // The read comes before the show, so the page displays what the controller just returned.
    readPage(0);
    showValue(0, true);
}

void config::Command2_Click() {
    // Wraps after the last page: 7 + 1 = 8 goes back to 0.
    int page = state.config.paramNo + 1;
    if (page > pageCount - 1) page = 0;
    state.config.paramNo = static_cast<std::uint8_t>(page);
    Text1->setText(QString::number(page));
    showPage(page);
    readPage(page);
    // false: a code with no button leaves that page's buttons as they were.
    showValue(page, false);
}

void config::showPage(int page) {
    for (int p = 0; p < pageCount; ++p)
        frames[p]->setVisible(p == page);
}

void config::readPage(int page) {
    // The result is stored even when the read fails; readFailed then marks that held value as none
    // of the controller's.
    held(page) = link.readConfigParam(static_cast<std::int16_t>(firstParameter + page));
    state.config.readFailed[page] = link.commFailed;
}

void config::showValue(int page, bool clearOptions) {
    const std::uint8_t value = held(page);
    switch (page) {
    case 1:
        Text2->setText(QString::number(value));
        break;
    case 2:
        Text3->setText(QString::number(value));
        break;
    case 6:
        Text4->setText(QString::number(value));
        break;
    // Codes 1..6 show in the system locale with one decimal, so code 6 shows 115.2, or 115,2 where
    // the comma is the decimal sign.
    case 7:
        // Codes without a speed leave the text as it was.
        if (value >= 1 && value <= 6)
            Text5->setText(QLocale::system().toString(kilobaud[value - 1], 'f', 1));
        break;
    default:
        selectOption(page, value, clearOptions);
        break;
    }
}

void config::selectOption(int page, std::uint8_t code, bool clearIfNone) {
    const OptionGroup* g = groupOfPage(page);
    if (!g) return;
    // Cleared only after every setChecked below, so the constructor's toggled handlers ignore
    // these changes.
    showing = true;
    // Example: page 5 has three buttons, so code 4 checks none of them.
    if (code >= 1 && code <= g->count) {
        options[g->index[code - 1]]->setChecked(true);
    } else if (clearIfNone) {
        // An exclusive group won't let its checked button go otherwise.
        for (int i = 0; i < g->count; ++i) {
            auto* o = options[g->index[i]];
            // Set back to true at once so the buttons stay exclusive for the operator.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
    }
    showing = false;
}

void config::Option_Click(int index) {
    int page = 0;
    int code = 0;
    if (!optionPlace(index, page, code)) return;
    // Example: Option21 gives page 3 and code 7.
    held(page) = static_cast<std::uint8_t>(code);
    chosen(page);
}

void config::chosen(int page) {
    // Touches only the mark; the value itself was set by the caller or sits in the text box.
    state.config.readFailed[page] = false;
}

void config::step(int page, int minimum, int maximum) {
    // The count is kept in an int, so 255 + 1 is 256 and wraps to minimum rather than to 0 in
    // uint8_t. A held value already above maximum, such as 200 on page 1, also wraps to minimum.
    // Example: baud code 6 steps to 1.
    int value = held(page) + 1;
    if (value > maximum) value = minimum;
    held(page) = static_cast<std::uint8_t>(value);
    chosen(page);
    showValue(page, false);
}

void config::Command3_Click() {
    step(1, 0, 4);
}
void config::Command4_Click() {
    step(2, 0, 2);
}
void config::Command5_Click() {
    // Addresses 0..10.
    step(6, 0, 10);
}
void config::Command6_Click() {
    // Codes 1..6, only those with a speed in kilobaud.
    step(7, 1, 6);
}

void config::Command1_Click() {
    const int page = state.config.paramNo;
    const int parameter = firstParameter + page;
    // Checked before anything is parsed, so a failed read blocks SAVE on that page until chosen()
    // clears the mark.
    if (state.config.readFailed[page]) {
        dialogs.message(QStringLiteral("Parameter %1 could not be read from the PLC, so there is "
                                       "no value to save. Choose a value first.")
                            .arg(parameter));
        return;
    }
    std::uint8_t value = held(page);
    // Pages 1 and 2 write the number in their text box, not the held value, which is left
    // unchanged.
    if (page == 1 || page == 2) {
        const double number =
            plc::roundHalfEven(plc::leadingNumber((page == 1 ? Text2 : Text3)->text()));
        // Written as a negated range test so that a NaN result also fails, since every comparison
        // with NaN is false.
        if (!(number >= 0 && number <= 255)) {
            dialogs.message(QStringLiteral("%1 must be a number from 0 to 255. Nothing was saved.")
                                .arg(QString::fromLatin1(frameCaptions[page])));
            return;
        }
        value = static_cast<std::uint8_t>(number);
    }
    // Writes the current page only; the held values of other pages are not sent.
    link.writeConfigParam(static_cast<std::int16_t>(parameter), value);
}
