/*
 * Shows the controller's configuration parameters one page at a time in group frames, with an
 * overview table to their right. Each page is a row of option buttons, a typed number box, or a
 * read-only baud box with a "++" stepper. values.held keeps each page's current value, and
 * values.readFailed stops SAVE until a value is read or chosen. nextPage and showFirstPage show a
 * page and read it over the link, and save writes one parameter and reads it back. readAll,
 * saveToFile and loadFromFile work on all parameters at once; loadFromFile previews the changes in
 * the table and asks before writing. The showing flag keeps buttons checked by code from counting
 * as the operator's choice.
 */
#include "windows/ConfigWindow.h"

#include "windows/DialogLinkListener.h"

#include "engine/ConfigParams.h"
#include "engine/Link.h"
#include "engine/ParamFileLoad.h"
#include "engine/ParamTable.h"
#include "engine/ParamWrite.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "windows/HistoryKeeper.h"
#include "windows/Placing.h"

#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

namespace windows {

using engine::Kind;
using engine::pageCount;
using engine::pages;

namespace {

// Rows of groups from the top; frames are 735 twips high.
constexpr int rowTop(int row) {
    // Each row starts 855 below the last: a frame's 735 plus 120 between frames. Row 5 therefore
    // starts at 120 + 4275 = 4395.
    return 120 + 855 * row;
}
constexpr int frameHeight = 735;
// Both columns end at the same edge: leftColumn + fullWidth = 240 + 9765 = 10005 = rightColumn +
// halfWidth = 5205 + 4800.
constexpr int fullWidth = 9765;
constexpr int halfWidth = 4800;
constexpr int leftColumn = 240;
constexpr int rightColumn = 5205;
// The overview of all eight, right of the pages.
constexpr int overviewLeft = 10245;
constexpr int overviewWidth = 7950;
// A 240 margin follows the overview, as wide as leftColumn's, giving 18435 in all.
constexpr int windowWidth = overviewLeft + overviewWidth + 240;

// The layout table: per page, its frame's name and place, and the names of its
// option buttons (code 1 first) or of its number box and "++" button.
const struct {
    const char* frame;
    int left, row, width;
    // Unused entries stay 0. Only the first optionCount of them are read.
    std::array<int, 7> options; // OptionN
    // Read only for pages that are not Kind::Options.
    int text, stepper;          // TextN, CommandN
} pageLayout[pageCount] = {
    {"Frame1", leftColumn, 0, fullWidth, {1, 2, 3, 4}, 0, 0},
    {"Frame2", leftColumn, 1, halfWidth, {}, 2, 3},
    {"Frame3", rightColumn, 1, halfWidth, {}, 3, 4},
    {"Frame4", leftColumn, 2, fullWidth, {5, 6, 7, 8, 9, 20, 21}, 0, 0},
    {"Frame5", leftColumn, 3, fullWidth, {10, 11, 12, 13, 14, 15, 16}, 0, 0},
    {"Frame6", leftColumn, 4, fullWidth, {17, 18, 19}, 0, 0},
    {"Frame7", leftColumn, 5, halfWidth, {}, 4, 5},
    {"Frame8", rightColumn, 5, halfWidth, {}, 5, 6},
};

// Left to right in one row, each button as wide as its caption needs plus an
// equal share of the room left over, so the long captions of the seven-button
// groups are not cut.
void placeInRow(QRadioButton* const* row, int count, int frameWidth) {
    // The spare width is shared evenly among the buttons. If twips(120) were 8, a frame 600 wide
    // with three buttons wanting 100 each gives a share of (600 - 16 - 300) / 3 = 94, and the
    // buttons start at 8, 202 and 396.
    const int margin = twips(120);
    int natural = 0;
    for (int i = 0; i < count; ++i)
        natural += row[i]->sizeHint().width();
    // A crowded row gets no share rather than a negative one, so each button keeps at least its
    // natural width.
    const int share = std::max(0, (frameWidth - 2 * margin - natural) / count);
    int x = margin;
    for (int i = 0; i < count; ++i) {
        const int width = row[i]->sizeHint().width() + share;
        // Each button is drawn twips(60) narrower than its slot, which leaves that gap before the
        // next button.
        row[i]->setGeometry(x, twips(330), width - twips(60), twips(255));
        x += width;
    }
}

} // namespace

// Every child widget is parented to the window, so Qt deletes them with it. The page frames and
// their controls are built first from pageLayout and pages; the controls below the pages and the
// overview beside them come after.
ConfigWindow::ConfigWindow(engine::Link& link, engine::Values& values,
                           const ConfigServices& services, QWidget* parent)
    : QWidget(parent), link(link), values(values), dialogs(services.dialogs), services(services),
      paramNoCaption(new QLabel(this)), paramNoBox(new QLineEdit(this)),
      nextPageButton(new QPushButton(this)), saveButton(new QPushButton(this)),
      saveFileButton(new QPushButton(this)), loadFileButton(new QPushButton(this)),
      readAllButton(new QPushButton(this)), overview(new QTableWidget(this)),
      statusLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("PLC CONFIGURATION"));
    // The size is fixed by the layout constants: the page columns plus the overview to their
    // right.
    setFixedSize(twips(windowWidth), twips(5985));

    for (int p = 0; p < pageCount; ++p) {
        const auto& layout = pageLayout[p];
        const auto& page = pages[static_cast<size_t>(p)];
        auto* frame = new QGroupBox(this);
        // The frame takes its object name and place from pageLayout and its title from the page's
        // caption.
        applyLayout({{frame, layout.frame, page.caption, layout.left, rowTop(layout.row),
                      layout.width, frameHeight}});
        pageFrames[static_cast<size_t>(p)] = frame;
        auto& row = optionButtons[static_cast<size_t>(p)];
        for (int i = 0; i < page.optionCount; ++i) {
            // Option codes start at 1, so a held code of 0, or one above optionCount, checks no
            // button in selectOption.
            const int code = i + 1;
            auto* o =
                new QRadioButton(QString::fromLatin1(page.options[static_cast<size_t>(i)]), frame);
            o->setObjectName(
                QStringLiteral("Option%1").arg(layout.options[static_cast<size_t>(i)]));
            row[static_cast<size_t>(i)] = o;
            // clicked also catches a click on the button already shown selected,
            // which is a choice too; toggled catches arrow-key selection.
            connect(o, &QRadioButton::clicked, this, [this, p, code] { optionChosen(p, code); });
            connect(o, &QRadioButton::toggled, this, [this, p, code](bool on) {
                // The showing guard keeps selectOption's own setChecked from being written back as
                // a choice. A click that also toggles calls optionChosen twice with the same code,
                // which sets the same value twice.
                if (on && !showing) optionChosen(p, code);
            });
        }
        if (page.optionCount) placeInRow(row.data(), page.optionCount, frame->width());
        // Option pages get no number box or stepper, so their numberBoxes and steppers entries are
        // never set here.
        if (page.kind == Kind::Options) continue;
        auto* box = new QLineEdit(frame);
        auto* stepper = new QPushButton(frame);
        // Names come from pageLayout; Frame2, for example, gets Text2 and Command3.
        const QByteArray boxName = "Text" + QByteArray::number(layout.text);
        const QByteArray stepperName = "Command" + QByteArray::number(layout.stepper);
        applyLayout({{box, boxName.constData(), nullptr, 240, 330, 975, 285},
                     {stepper, stepperName.constData(), "++", 1335, 300, 615, 345}});
        stepper->setAutoDefault(false);
        // Four "++" buttons look alike; screen readers tell them apart by name.
        const QString caption = QString::fromLatin1(page.caption);
        box->setAccessibleName(caption);
        stepper->setAccessibleName(QStringLiteral("++ ") + caption);
        numberBoxes[static_cast<size_t>(p)] = box;
        steppers[static_cast<size_t>(p)] = stepper;
        connect(stepper, &QPushButton::clicked, this, [this, p] { step(p); });
        // A number typed on a count or address page is what SAVE writes there: a
        // choice. The baud box shows kilobaud and takes no typing: its "++" chooses.
        if (page.typed) connect(box, &QLineEdit::textEdited, this, [this, p] { chosen(p); });
        // Only typed pages accept keys. The baud box changes only through its stepper, and typed
        // text is parsed and checked when SAVE runs.
        box->setReadOnly(!page.typed);
    }

    // The bottom row holds the page counter and its "++", the two file buttons and SAVE. Beside
    // the pages are the overview, the Read all button and the status text.
    applyLayout({
        {paramNoCaption, "Label1", "PARAMNO", 240, 5400, 975, 255},
        {paramNoBox, "Text1", nullptr, 1320, 5370, 615, 285},
        {nextPageButton, "Command2", "++", 2040, 5340, 615, 345},
        {saveFileButton, "SaveToFile", "Save to file", 5040, 5280, 1770, 495},
        {loadFileButton, "LoadFromFile", "Load from file", 6930, 5280, 1830, 495},
        {saveButton, "Command1", "SAVE", 8880, 5280, 1125, 495},
        {overview, "Overview", nullptr, overviewLeft, 180, overviewWidth, 3240},
        {readAllButton, "ReadAll", "Read all", overviewLeft, 5280, 1215, 495},
        {statusLabel, "Status", nullptr, overviewLeft, 3540, overviewWidth, 1620},
    });
    readAllButton->setAutoDefault(false);
    connect(readAllButton, &QPushButton::clicked, this, [this] { readAll(); });
    statusLabel->setWordWrap(true);
    statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusLabel->setAccessibleName(QStringLiteral("Status"));
    overview->setAccessibleName(QStringLiteral("Parameters"));
    overview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    overview->setSelectionMode(QAbstractItemView::NoSelection);
    overview->verticalHeader()->setVisible(false);
    // Eight rows whole without scrolling.
    overview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    overview->verticalHeader()->setDefaultSectionSize(twips(345));
    overview->horizontalHeader()->setStretchLastSection(true);
    // The table starts with every row marked "not read".
    showOverview({});
    saveFileButton->setAutoDefault(false);
    loadFileButton->setAutoDefault(false);
    connect(saveFileButton, &QPushButton::clicked, this, [this] { saveToFile(); });
    connect(loadFileButton, &QPushButton::clicked, this, [this] { loadFromFile(); });
    paramNoBox->setReadOnly(true); // shows the page; never read
    paramNoBox->setAccessibleName(QStringLiteral("PARAMNO"));
    nextPageButton->setAccessibleName(QStringLiteral("++ PARAMNO"));
    nextPageButton->setAutoDefault(false);
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(nextPageButton, &QPushButton::clicked, this, [this] { nextPage(); });
}

// Opens page 0 and reads it. Passing true to showValue unchecks every option if the code read
// matches no button.
void ConfigWindow::showFirstPage() {
    values.paramNo = 0;
    paramNoBox->setText(QStringLiteral("0"));
    showPage(0);
    readPage(0);
    showValue(0, true);
}

void ConfigWindow::nextPage() {
    int page = values.paramNo + 1;
    // Pages wrap, so the last page is followed by page 0.
    if (page > pageCount - 1) page = 0;
    values.paramNo = page;
    paramNoBox->setText(QString::number(page));
    showPage(page);
    readPage(page);
    // Passing false leaves the option row as last shown when the code read matches no button.
    showValue(page, false);
}

void ConfigWindow::showPage(int page) {
    // Exactly one frame is visible: the page's own.
    for (int p = 0; p < pageCount; ++p)
        pageFrames[static_cast<size_t>(p)]->setVisible(p == page);
}

void ConfigWindow::readPage(int page) {
    engine::readPage(link, values, page);
}

void ConfigWindow::showValue(int page, bool clearOptions) {
    const std::uint8_t value = values.held[static_cast<size_t>(page)];
    QLineEdit* box = numberBoxes[static_cast<size_t>(page)];
    // numberBoxes is set only for pages that are not Kind::Options, and only the Number and Baud
    // cases use it.
    switch (pages[static_cast<size_t>(page)].kind) {
    case Kind::Number:
        box->setText(QString::number(value));
        break;
    case Kind::Baud:
        // Codes without a speed leave the text as it was.
        if (value >= 1 && value <= 6)
            box->setText(QLocale::system().toString(engine::kilobaud[value - 1], 'f', 1));
        break;
    case Kind::Options:
        selectOption(page, value, clearOptions);
        break;
    }
}

void ConfigWindow::selectOption(int page, std::uint8_t code, bool clearIfNone) {
    const int count = pages[static_cast<size_t>(page)].optionCount;
    const auto& row = optionButtons[static_cast<size_t>(page)];
    // showing stays set across every setChecked below, so the toggled handlers ignore these
    // changes.
    showing = true;
    if (code >= 1 && code <= count) {
        // Code 1 is the first button of the row.
        row[code - 1]->setChecked(true);
    } else if (clearIfNone) {
        // An exclusive group won't let its checked button go otherwise.
        for (int i = 0; i < count; ++i) {
            auto* o = row[static_cast<size_t>(i)];
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
    }
    showing = false;
}

void ConfigWindow::optionChosen(int page, int code) {
    // The code clicked becomes the held value that SAVE writes.
    values.held[static_cast<size_t>(page)] = static_cast<std::uint8_t>(code);
    chosen(page);
}

void ConfigWindow::chosen(int page) {
    // A value chosen here stands in for one the PLC failed to give, so SAVE stops refusing the
    // page.
    values.readFailed[static_cast<size_t>(page)] = false;
}

void ConfigWindow::step(int page) {
    auto& held = values.held[static_cast<size_t>(page)];
    // engine::stepped gives the page's next value from the current one, and the box is redrawn
    // from it.
    held = engine::stepped(page, held);
    chosen(page);
    showValue(page, false);
}

void ConfigWindow::save() {
    const int page = values.paramNo;
    const auto& description = pages[static_cast<size_t>(page)];
    // Pages map one to one onto parameter numbers, starting at firstParameter.
    const int parameter = engine::firstParameter + page;
    if (values.readFailed[static_cast<size_t>(page)]) {
        dialogs.message(QStringLiteral("Parameter %1 could not be read from the PLC, so there is "
                                       "no value to save. Choose a value first.")
                            .arg(parameter));
        return;
    }
    std::uint8_t value = values.held[static_cast<size_t>(page)];
    // On typed pages the box text is the value, not held; editing the box only clears readFailed.
    if (description.typed) {
        const auto typed = engine::typedCount(numberBoxes[static_cast<size_t>(page)]->text());
        if (!typed) {
            const QString refused =
                QStringLiteral("%1 must be a number from 0 to 255. Nothing was saved.")
                    .arg(QString::fromLatin1(description.caption));
            // Each refusal goes both to the status line and to a message box.
            say(refused);
            dialogs.message(refused);
            return;
        }
        if (!engine::paramAllowed(parameter, *typed)) {
            const QString refused = QStringLiteral("%1. Nothing was saved.")
                                        .arg(engine::paramRefusal(parameter, *typed));
            say(refused);
            dialogs.message(refused);
            return;
        }
        value = *typed;
    }
    const engine::ParamSaveResult saved = engine::saveParameter(link, page, value);
    // Doubts about the replies are told before anything is recorded or shown.
    tellDoubts(dialogs,
               QStringLiteral("Parameter %1 may not have been saved: its acknowledge may be "
                              "another frame's.")
                   .arg(parameter),
               saved, link.settings().replyMode);
    // Only a value actually read back can differ; no read-back counts as no difference.
    const bool differs = saved.readBack && *saved.readBack != value;
    engine::HistoryEntry facts{
        .doubtful = saved.doubtfulReplies, .parameter = parameter, .value = value};
    if (saved.readBack) facts.readBack = *saved.readBack;
    // History records the attempt whether or not it was acknowledged.
    keep(facts, engine::resultWord(saved, differs));

    const QString named =
        QStringLiteral("%1 (%2)").arg(engine::paramName(parameter)).arg(parameter);
    const QString written = engine::paramValueText(parameter, value);
    // An unacknowledged write leaves held and the page as they were.
    if (!saved.acknowledged) {
        say(QStringLiteral("%1 = %2 was not saved: the PLC did not acknowledge it.")
                .arg(named, written));
        return;
    }
    // The page shows what the controller holds now.
    values.held[static_cast<size_t>(page)] = saved.readBack.value_or(value);
    showValue(page, false);
    QString text;
    // Four outcomes are checked in order: read back different, read back equal, no read-back with
    // ok(), and no read-back without it.
    if (differs)
        text = QStringLiteral("%1: %2 written, but %3 read back.")
                   .arg(named, written, engine::paramValueText(parameter, *saved.readBack));
    else if (saved.readBack)
        text = QStringLiteral("Saved %1 = %2, read back.").arg(named, written);
    else if (saved.ok())
        text = QStringLiteral("Saved %1 = %2.").arg(named, written);
    else
        text = QStringLiteral("Saved %1 = %2; reading it back failed.").arg(named, written);
    // A parameter that changes the link adds the engine's notice as a second sentence, with its
    // first letter raised to capital.
    if (engine::changesLink(parameter)) {
        QString notice = engine::linkChangeNotice(parameter, value);
        notice[0] = notice[0].toUpper();
        text += u' ' + notice + u'.';
    }
    say(text);
}

void ConfigWindow::say(const QString& text) {
    // The status line and its tooltip always carry the same text.
    statusLabel->setText(text);
    statusLabel->setToolTip(text);
}

void ConfigWindow::keep(const engine::HistoryEntry& facts, const QString& result) {
    // history.keep returns text only when the operator must be told something, and that text is
    // then shown in a message.
    if (const auto told =
            services.history.keep(link.settings(), QStringLiteral("param set"), facts, result))
        dialogs.message(*told);
}

namespace {

// The lines the operator reads after a load: each parameter written and read back.
class ParamReport : public engine::ParamWriteListener {
  public:
    // Only read-backs make lines; the written event adds nothing.
    void written(const engine::ParamValue&) override {}
    void readBack(const engine::ParamValue& expected, std::uint8_t got) override {
        // Parameter 52 written 3 and read back 3 gives "52: 3"; read back 4, it gives "52: 3
        // written, 4 read back".
        lines << (got == expected.value ? QStringLiteral("%1: %2").arg(expected.number).arg(got)
                                        : QStringLiteral("%1: %2 written, %3 read back")
                                              .arg(expected.number)
                                              .arg(expected.value)
                                              .arg(got));
    }
    QStringList lines;
};

// Both file dialogs offer only .json files.
const QString fileFilter = QStringLiteral("Parameters (*.json)");

} // namespace

// Every parameter afresh from the controller, so the file holds its values and
// no choice left unsaved here; a read gone wrong or in doubt writes no file.
void ConfigWindow::saveToFile() {
    // The path is asked for before any read, so cancelling sends nothing over the link.
    const auto path =
        dialogs.saveFile(platform::programFolder() + QStringLiteral("parameters.json"), fileFilter);
    if (!path) return;
    const engine::ParamReadResult read = engine::readParameters(link);
    // Any missing value or any doubtful reply refuses the whole file.
    if (!read.complete() || read.doubtfulReplies > 0) {
        dialogs.message(
            QStringLiteral("The parameters could not all be read beyond doubt (%1 of %2 read). "
                           "Nothing was saved.")
                .arg(read.values.size())
                .arg(pageCount),
            engine::outcomeWords(read, engine::SettingWords{}, link.settings().replyMode));
        return;
    }
    // A failed write is reported with its path.
    if (!services.files.writeFile(*path, engine::paramFileText(read.values)))
        dialogs.message(QStringLiteral("%1 could not be written. Nothing was saved.").arg(*path));
}

// The file against the controller first; nothing is written unless the operator
// says so after seeing which parameters would change.
void ConfigWindow::loadFromFile() {
    // Cancelling returns before anything is loaded or read.
    const auto path = dialogs.openFile(platform::programFolder(), fileFilter);
    if (!path) return;
    const engine::ParamFileLoad load = engine::loadParamFile(services.files, *path);
    // firstRefused is consulted only for a file that loaded. It gives the first value the
    // parameter rules reject.
    const auto refusedCode = load.ok() ? engine::firstRefused(load.file.values) : std::nullopt;
    if (!load.ok() || refusedCode) {
        // A file refused for its contents is still recorded in history, as bad input.
        keep(load.facts, QStringLiteral("bad input"));
        const QString why = load.ok()
                                ? QStringLiteral("is refused: ") +
                                      engine::paramRefusal(refusedCode->number, refusedCode->value)
                                : load.refusal;
        const QString refused =
            QStringLiteral("%1 %2. Nothing was sent to the PLC.").arg(*path, why);
        say(refused);
        dialogs.message(refused);
        return;
    }
    const engine::ParamFile& file = load.file;

    // The PLC is read afresh, so the preview compares the file with what the PLC holds now.
    const engine::ParamReadResult current = engine::readParameters(link);
    if (!current.complete() || current.doubtfulReplies > 0) {
        // The overview shows what was read, with the missing rows marked "not read".
        showOverview(current.values);
        const QString failed = QStringLiteral("The PLC's parameters could not all be read beyond "
                                              "doubt (%1 of %2 read), so the file was not "
                                              "compared. Nothing was sent to the PLC.")
                                   .arg(current.values.size())
                                   .arg(pageCount);
        say(failed);
        dialogs.message(failed, engine::outcomeWords(current, engine::SettingWords{},
                                                     link.settings().replyMode));
        return;
    }
    // The preview marks in bold each row whose file value differs from the PLC's.
    showPreview(current.values, file.values);
    int changed = 0;
    // current.values is complete here, so p.number - firstParameter finds each file entry's row.
    // Parameters missing from the file are not counted.
    for (const engine::ParamValue& p : file.values)
        if (current.values[static_cast<size_t>(p.number - engine::firstParameter)].value != p.value)
            ++changed;
    say(QStringLiteral("%1: %2 of its %3 parameters differ from the PLC's (marked).")
            .arg(*path)
            .arg(changed)
            .arg(file.values.size()));
    // Nothing is written without the operator's confirmation; declining leaves the PLC and the
    // pages untouched.
    if (!dialogs.confirm(QStringLiteral("Write the %1 parameters of %2 to the PLC? %3 of them "
                                        "change what it holds.")
                             .arg(file.values.size())
                             .arg(*path)
                             .arg(changed),
                         QStringLiteral("Write"))) {
        say(QStringLiteral("Nothing was written: the PLC keeps its parameters."));
        return;
    }

    ParamReport report;
    // writeParameters passes each read-back to report, and its lines become the details of the
    // closing message.
    const engine::ParamWriteResult result =
        engine::writeParameters(link, file.values, report, engine::Steps{});
    // What the controller holds now is what SAVE and the pages start from.
    for (const engine::ParamValue& got : result.readBack) {
        const auto page = static_cast<size_t>(got.number - engine::firstParameter);
        values.held[page] = got.value;
        // A value read back counts as read, so SAVE accepts that page again.
        values.readFailed[page] = false;
    }
    // The page on show is redrawn with true, so its options are unchecked if the new code matches
    // no button.
    showValue(values.paramNo, true);
    // Fills the Result column over the preview; the PLC column keeps the values from before the
    // write.
    showResults(file.values, result);
    // One history entry is kept per parameter, each with its own result word.
    for (const engine::HistoryEntry& line :
         engine::paramFileEntries(load.facts, file.values, result))
        keep(line, line.result);
    QStringList notices;
    // Only the first result.written file entries reached the PLC, so only their link notices
    // apply.
    for (int i = 0; i < result.written; ++i) {
        const engine::ParamValue& p = file.values[static_cast<size_t>(i)];
        if (engine::changesLink(p.number)) notices << engine::linkChangeNotice(p.number, p.value);
    }
    // With 8 written, 8 read back and 1 differing, this reads "8 of 8 parameters written, 8 read
    // back, 1 differ."
    const QString summary =
        QStringLiteral("%1 of %2 parameters written, %3 read back%4.")
            .arg(result.written)
            .arg(file.values.size())
            .arg(result.readBack.size())
            .arg(result.differs() ? QStringLiteral(", %1 differ").arg(result.differences.size())
                                  : QString());
    // The first notice is capitalised so it can start a sentence after the summary.
    if (!notices.isEmpty()) notices[0][0] = notices[0][0].toUpper();
    say(notices.isEmpty() ? summary : summary + u' ' + notices.join(QStringLiteral("; ")) + u'.');
    const QString details = report.lines.join(u'\n');
    // Only one closing report is shown: a failed transfer first, then differences, then doubts.
    if (result.end == engine::TransferEnd::Failed)
        dialogs.message(QStringLiteral("Load from file stopped: %1.")
                            .arg(engine::paramWriteProgress(result, file.values.size())),
                        details);
    else if (result.differs())
        dialogs.message(QStringLiteral("%1 of %2 parameters read back differ from the file.")
                            .arg(result.differences.size())
                            .arg(file.values.size()),
                        details);
    else
        tellDoubts(dialogs,
                   QStringLiteral("The parameters may not have been written: acknowledges or "
                                  "values read back may be other frames'."),
                   result, link.settings().replyMode);
}

void ConfigWindow::readAll() {
    // Every parameter is read into the overview; a partial read shows what arrived and marks the
    // rest "not read".
    const engine::ParamReadResult read = engine::readParameters(link);
    showOverview(read.values);
    // The status line reports an incomplete read over doubtful replies, while tellDoubts runs in
    // every case.
    if (!read.complete())
        say(QStringLiteral("%1 of %2 parameters read: the PLC stopped answering.")
                .arg(read.values.size())
                .arg(pageCount));
    else if (read.doubtfulReplies > 0)
        say(QStringLiteral("All %1 parameters read, but some values may be other frames'.")
                .arg(pageCount));
    else
        say(QStringLiteral("All %1 parameters read.").arg(pageCount));
    tellDoubts(dialogs, QStringLiteral("Some values may not be the PLC's:"), read,
               link.settings().replyMode);
}

namespace {

QTableWidgetItem* cell(const QString& text, bool marked = false) {
    // Marked cells are bold. The table takes ownership of each item given to setItem.
    auto* item = new QTableWidgetItem(text);
    if (marked) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

void ConfigWindow::showOverview(const std::vector<engine::ParamValue>& read) {
    // clear drops the items and the header labels, so both are set anew; showPreview and
    // showResults use the same table.
    overview->clear();
    overview->setRowCount(pageCount);
    overview->setColumnCount(4);
    overview->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"),
                                         QStringLiteral("Value"), QStringLiteral("Meaning")});
    for (int row = 0; row < pageCount; ++row) {
        const int number = engine::firstParameter + row;
        overview->setItem(row, 0, cell(QString::number(number)));
        overview->setItem(row, 1, cell(engine::paramName(number)));
        // Rows past the end of read show "-" and "not read", so five values read leaves every row
        // from 5 on unread.
        const bool got = static_cast<size_t>(row) < read.size();
        const int value = got ? read[static_cast<size_t>(row)].value : 0;
        overview->setItem(row, 2, cell(got ? QString::number(value) : QStringLiteral("-")));
        overview->setItem(
            row, 3, cell(got ? engine::paramMeaning(number, value) : QStringLiteral("not read")));
    }
    overview->resizeColumnsToContents();
}

void ConfigWindow::showPreview(const std::vector<engine::ParamValue>& current,
                               const std::vector<engine::ParamValue>& file) {
    overview->clear();
    overview->setRowCount(pageCount);
    overview->setColumnCount(5);
    overview->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"),
                                         QStringLiteral("PLC"), QStringLiteral("File"),
                                         QStringLiteral("Change")});
    for (int row = 0; row < pageCount; ++row) {
        const int number = engine::firstParameter + row;
        // current must hold every page's value in page order; loadFromFile calls this only after a
        // complete read.
        const std::uint8_t now = current[static_cast<size_t>(row)].value;
        const auto inFile = std::find_if(file.begin(), file.end(),
                                         [number](const auto& p) { return p.number == number; });
        // Parameters missing from the file are never marked.
        const bool changed = inFile != file.end() && inFile->value != now;
        overview->setItem(row, 0, cell(QString::number(number), changed));
        overview->setItem(row, 1, cell(engine::paramName(number), changed));
        overview->setItem(row, 2, cell(engine::paramValueText(number, now), changed));
        overview->setItem(row, 3,
                          cell(inFile == file.end() ? QStringLiteral("not in file")
                                                    : engine::paramValueText(number, inFile->value),
                               changed));
        overview->setItem(row, 4,
                          cell(inFile == file.end() ? QString()
                               : changed            ? QStringLiteral("changed")
                                                    : QStringLiteral("same"),
                               changed));
    }
    overview->resizeColumnsToContents();
}

void ConfigWindow::showResults(const std::vector<engine::ParamValue>& file,
                               const engine::ParamWriteResult& result) {
    // Only the headers of columns 2 and 4 are replaced; the rows of column 2 keep the values read
    // before writing.
    overview->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("PLC before")));
    overview->setHorizontalHeaderItem(4, new QTableWidgetItem(QStringLiteral("Result")));
    for (size_t i = 0; i < file.size(); ++i) {
        const engine::ParamValue& p = file[i];
        // Rows follow parameter numbers, so a file listing its parameters in any order fills the
        // right rows.
        const int row = p.number - engine::firstParameter;
        const auto back = std::find_if(result.readBack.begin(), result.readBack.end(),
                                       [&p](const auto& r) { return r.number == p.number; });
        QString text;
        // Results are checked in order: read back (ok, or the value read), written without a
        // read-back, the one unacknowledged write ("perhaps"), and otherwise not written.
        if (back != result.readBack.end())
            text = back->value == p.value ? QStringLiteral("ok")
                                          : QStringLiteral("read %1").arg(back->value);
        else if (static_cast<int>(i) < result.written)
            text = QStringLiteral("written");
        else if (result.unacknowledged && result.unacknowledged->number == p.number)
            text = QStringLiteral("perhaps");
        else
            text = QStringLiteral("not written");
        // A row is marked unless the value read back equals the file's.
        overview->setItem(row, 4,
                          cell(text, back == result.readBack.end() || back->value != p.value));
    }
    overview->resizeColumnsToContents();
}

} // namespace windows
