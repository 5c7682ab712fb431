#include "windows/MonitorPanel.h"

#include "engine/ListingPager.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "windows/LcdBox.h"
#include "windows/MonitorWatcher.h"
#include "windows/Placing.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <utility>

namespace windows {

namespace {

constexpr int keyF1 = 112;
constexpr int keyF2 = 113;
constexpr int keyF3 = 114;
constexpr int keyF4 = 115;
constexpr int keyF5 = 116;
constexpr int keyF6 = 117;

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

int windowsKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

} // namespace

MonitorPanel::MonitorPanel(QWidget* window, MonitorPanelServices services)
    : window(window), services(std::move(services)), lcdBox(new QPlainTextEdit(window)),
      modeFrame(new QGroupBox(window)), lcd1Option(new QRadioButton(modeFrame)),
      lcd2Option(new QRadioButton(modeFrame)), lcd3Option(new QRadioButton(modeFrame)),
      lcd4Option(new QRadioButton(modeFrame)), plcModeOption(new QRadioButton(modeFrame)),
      scrollKeysCaption(new QLabel(window)), lineNumberBox(new QLineEdit(window)),
      valueList(new QListWidget(window)), listingList(new QListWidget(window)) {
    applyLayout({
        {lcdBox, "Text5", nullptr, 6600, 600, 2535, 495},
        {modeFrame, "Frame1", nullptr, 9840, 240, 1335, 1335},
        {lcd1Option, "Option6", "LCD1", 240, 120, 855, 195},
        {lcd2Option, "Option7", "LCD2", 240, 360, 855, 195},
        {lcd3Option, "Option8", "LCD3", 240, 600, 855, 195},
        {lcd4Option, "Option9", "LCD4", 240, 840, 855, 195},
        {plcModeOption, "Option4", "PLC", 240, 1080, 975, 195},
        {scrollKeysCaption, "Label6", "Scroll Keys - F1,F2,F3,F4,(F6)", 6480, 1320, 2175, 255},
        {lineNumberBox, "Text2", "Line No", 8880, 1320, 855, 285},
        {valueList, "List9", nullptr, 5520, 1680, 975, 4380},
        {listingList, "List7", nullptr, 6600, 1680, 6615, 4380},
    });
    scrollKeysCaption->setWordWrap(true);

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

    lineNumberBox->setAccessibleName(QStringLiteral("Line No"));
    lcdBox->setAccessibleName(QStringLiteral("LCD screen"));
    listingList->setAccessibleName(QStringLiteral("STL listing"));
    valueList->setAccessibleName(QStringLiteral("Monitor values"));
    modeFrame->setAccessibleName(QStringLiteral("Monitor mode"));

    // A click on the listing widens or narrows the value column at the next cycle.
    connect(listingList, &QListWidget::itemClicked, this, [this] {
        this->services.monitor.wideValueColumn = !this->services.monitor.wideValueColumn;
    });
    // Double-click or Enter on a value writes its row's operand.
    connect(valueList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (this->services.modifyRow) this->services.modifyRow(valueList->row(item), item->text());
    });
    for (QRadioButton* mode : {lcd1Option, lcd2Option, lcd3Option, lcd4Option, plcModeOption})
        connect(mode, &QRadioButton::toggled, this, [this] { syncMonitorMode(); });
    // Function keys act whichever control has the focus. The same filter sees
    // the value list's mouse releases; a second filter on its viewport would
    // see each twice.
    qApp->installEventFilter(this);
}

MonitorPanel::~MonitorPanel() {
    qApp->removeEventFilter(this);
}

void MonitorPanel::choosePlcMode() {
    plcModeOption->setChecked(true);
}

QRect MonitorPanel::area() const {
    QRect area;
    for (const QWidget* part :
         {static_cast<const QWidget*>(lcdBox), static_cast<const QWidget*>(valueList),
          static_cast<const QWidget*>(listingList)})
        area |= QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    return area;
}

bool MonitorPanel::eventFilter(QObject* watched, QEvent* event) {
    // A modal dialog (a file or a message box) runs inside the monitor's yield:
    // no cycle runs until it is closed.
    if (watched == window && event->type() == QEvent::WindowBlocked && services.monitor.running &&
        follower)
        follower->monitorPaused();
    if (watched == valueList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Any button toggles the number base of the values.
        services.monitor.hexDisplay = !services.monitor.hexDisplay;
        return false;
    }
    if (watched == valueList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = valueList->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item && services.modifyRow) {
            services.modifyRow(valueList->row(item), item->text());
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = windowsKeyCode(key->key());
        if (widget && widget->window() == window && code >= keyF1 && code <= keyF6) {
            // Holding a key down repeats releases; only the real one counts.
            if (!key->isAutoRepeat()) listingKey(code);
            return true; // consumed here, so the parents don't see it again
        }
    }
    return QObject::eventFilter(watched, event);
}

void MonitorPanel::syncMonitorMode() {
    using Mode = engine::MonitorSession::Mode;
    auto& mode = services.monitor.mode;
    if (lcd1Option->isChecked()) mode = Mode::Lcd1;
    if (lcd2Option->isChecked()) mode = Mode::Lcd2;
    if (lcd3Option->isChecked()) mode = Mode::Lcd3;
    if (lcd4Option->isChecked()) mode = Mode::Lcd4;
    if (plcModeOption->isChecked()) mode = Mode::Plc;
}

void MonitorPanel::setWatcher(MonitorWatcher* watcher) {
    follower = watcher;
    if (!follower) return;
    QStringList rows;
    for (int i = 0; i < listingList->count(); ++i)
        rows << listingList->item(i)->text();
    follower->pageShown(services.pager.start(), rows);
}

void MonitorPanel::monitorStarted() {
    if (follower) follower->monitorStarted();
}

void MonitorPanel::linkGaveUp(const engine::LinkOutcome& why) {
    const QBrush old = valueList->palette().brush(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < valueList->count(); ++i)
        valueList->item(i)->setForeground(old);
    answersOwed = true;
    if (follower) follower->linkGaveUp(why);
}

void MonitorPanel::wholeCycle() {
    if (std::exchange(answersOwed, false) && services.answersAgain) services.answersAgain();
}

void MonitorPanel::valuesCleared() {
    valueList->clear();
    if (follower) follower->valuesCleared();
}

void MonitorPanel::valuesBegin(bool wideColumn) {
    const int listingLeft = twips(wideColumn ? 7400 : 6600);
    const int valueWidth = twips(wideColumn ? 1800 : 975);
    if (listingList->x() != listingLeft) listingList->move(listingLeft, listingList->y());
    if (valueList->width() != valueWidth) valueList->resize(valueWidth, valueList->height());
    if (follower) follower->valuesBegin(wideColumn);
}

void MonitorPanel::valueRow(const QString& row, const engine::MonitorValue& value) {
    valueList->addItem(row);
    if (follower) follower->valueRow(row, value);
}

void MonitorPanel::valuesEnd() {
    // A list lays its items out on a later timer; at the yield it would paint
    // the cleared list and never the rows, so lay them out now.
    valueList->doItemsLayout();
    wholeCycle();
    if (follower) follower->valuesEnd();
}

void MonitorPanel::lcdCleared() {
    lcdRowsShown = 0;
    setLcdText(lcdBox, QString());
}

// A screen comes a row at a time: first the top row, then both.
void MonitorPanel::lcdText(const QString& text) {
    setLcdText(lcdBox, text);
    if (++lcdRowsShown == 2) wholeCycle();
}

void MonitorPanel::watchCleared() {
    if (watchList) watchList->watchCleared();
}

void MonitorPanel::watchBegin(const std::vector<engine::Operand>& operands) {
    if (watchList) watchList->watchBegin(operands);
}

void MonitorPanel::watchValue(int index, const QString& row, const engine::MonitorValue& value) {
    if (watchList) watchList->watchValue(index, row, value);
}

void MonitorPanel::watchEnd() {
    if (watchList) watchList->watchEnd();
}

void MonitorPanel::listingKey(int keyCode) {
    auto& pager = services.pager;
    switch (keyCode) {
    case keyF1:
        pager.moveBy(-1);
        return showListingPage();
    case keyF2:
        pager.moveBy(1);
        return showListingPage();
    case keyF3:
        pager.moveBy(-engine::pageLines);
        return showListingPage();
    case keyF4:
        pager.moveBy(engine::pageLines);
        return showListingPage();
    case keyF5:
        return services.askProgramName();
    case keyF6:
        return jumpToTypedLine();
    default:
        return;
    }
}

// Shows the page at the pager's start and sets the monitor's pageSlots from it.
void MonitorPanel::showListingPage() {
    platform::FileProblem problem = platform::FileProblem::None;
    const QString program = services.program();
    const auto rows = services.pager.readPage(services.files, program, services.monitor.pageSlots,
                                              services.dw512(), &problem);
    if (!rows) {
        // The page on show and the monitor's pageSlots stay as they were.
        const QString path = engine::listingPath(program);
        services.dialogs.message(
            problem == platform::FileProblem::NotRegular
                ? QStringLiteral("The listing file %1 is not a regular file.").arg(path)
                : QStringLiteral("The listing file %1 could not be opened.").arg(path));
        return;
    }
    listingList->clear();
    listingList->addItems(*rows);
    listingList->doItemsLayout(); // painted as it is, even at a monitor yield
    if (follower) follower->pageShown(services.pager.start(), *rows);
}

// F6: the whole number typed in "Line No", negative ones included.
void MonitorPanel::jumpToTypedLine() {
    const auto line = engine::typedLineNumber(lineNumberBox->text());
    if (!line) {
        services.dialogs.message(
            QStringLiteral(
                "Type a line number from -32768 to %1 in the Line No box, then press F6.")
                .arg(engine::lastPageStart));
        return;
    }
    services.pager.jumpTo(*line);
    showListingPage();
}

} // namespace windows
