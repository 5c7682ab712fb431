// The main window's live monitor and listing pages: MONITOR, the LCD and PLC
// options, the value column and the function keys F1 to F6.

#include "engine/ListingPager.h"
#include "engine/PanelKey.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "windows/LcdBox.h"
#include "windows/MainWindow.h"
#include "windows/MonitorWatcher.h"
#include "windows/Placing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace windows {

namespace {
constexpr int keyF1 = 112;
constexpr int keyF2 = 113;
constexpr int keyF3 = 114;
constexpr int keyF4 = 115;
constexpr int keyF5 = 116;
constexpr int keyF6 = 117;
} // namespace

void MainWindow::toggleMonitor() {
    auto& session = services.monitor;
    if (!session.running && !askForPortIfNone()) return;
    session.running = !session.running;
    if (session.running && watcher) watcher->monitorStarted();
    monitorButton->setText(session.running ? QStringLiteral("STOP-M") : QStringLiteral("MONITOR"));
    // When stopping, this only clears the displays; a loop already running
    // finishes its cycle and ends at the top of the next one.
    runMonitorLoop();
}

void MainWindow::runMonitorLoop() {
    const auto end = engine::runMonitor(services.monitor, services.link, services.panelKey,
                                        {this, this}, steps());
    if (end.end == engine::MonitorEnd::LinkGaveUp)
        monitorButton->setText(QStringLiteral("MONITOR"));
}

void MainWindow::syncMonitorMode() {
    using Mode = engine::MonitorSession::Mode;
    auto& mode = services.monitor.mode;
    if (lcd1Option->isChecked()) mode = Mode::Lcd1;
    if (lcd2Option->isChecked()) mode = Mode::Lcd2;
    if (lcd3Option->isChecked()) mode = Mode::Lcd3;
    if (lcd4Option->isChecked()) mode = Mode::Lcd4;
    if (plcModeOption->isChecked()) mode = Mode::Plc;
}

void MainWindow::setMonitorWatcher(MonitorWatcher* w) {
    watcher = w;
    if (!watcher) return;
    QStringList rows;
    for (int i = 0; i < listingList->count(); ++i)
        rows << listingList->item(i)->text();
    watcher->pageShown(services.pager.start(), rows);
}

void MainWindow::valuesCleared() {
    valueList->clear();
    if (watcher) watcher->valuesCleared();
}

void MainWindow::valuesBegin(bool wideColumn) {
    const int listingLeft = twips(wideColumn ? 7400 : 6600);
    const int valueWidth = twips(wideColumn ? 1800 : 975);
    if (listingList->x() != listingLeft) listingList->move(listingLeft, listingList->y());
    if (valueList->width() != valueWidth) valueList->resize(valueWidth, valueList->height());
    if (watcher) watcher->valuesBegin(wideColumn);
}

void MainWindow::valueRow(const QString& row, const engine::MonitorValue& value) {
    valueList->addItem(row);
    if (watcher) watcher->valueRow(row, value);
}

void MainWindow::valuesEnd() {
    // A list lays its items out on a later timer; at the yield it would paint
    // the cleared list and never the rows, so lay them out now.
    valueList->doItemsLayout();
    if (watcher) watcher->valuesEnd();
}

void MainWindow::lcdCleared() {
    setLcdText(lcdBox, QString());
}

void MainWindow::lcdText(const QString& text) {
    setLcdText(lcdBox, text);
}

void MainWindow::listingKey(int keyCode) {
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
        return askProgramName();
    case keyF6:
        return jumpToTypedLine();
    default:
        return;
    }
}

// Shows the page at the pager's start and sets the monitor's pageSlots from it.
void MainWindow::showListingPage() {
    platform::FileProblem problem = platform::FileProblem::None;
    const auto rows = services.pager.readPage(services.files, program, services.monitor.pageSlots,
                                              dw512Check->isChecked(), &problem);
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
    if (watcher) watcher->pageShown(services.pager.start(), *rows);
}

// F6: the whole number typed in "Line No", negative ones included.
void MainWindow::jumpToTypedLine() {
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
