/*
 * Keeps the operator's watch list as canonical operand texts, shows them in a two-column table,
 * and gives the monitor session the ones that parse under the current "512 DW" setting, but only
 * while the window is visible. Every add, rename, remove, program change or layout change rebuilds
 * the table through fillTable, which then calls syncSession. Adds, removes and accepted renames
 * are also written to the program's list file by keepList. Monitor reports go to the follower
 * first, then fill the value cells through rows, which maps each read operand's index to its table
 * row.
 */
#include "windows/WatchWindow.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "platform/WatchLists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace windows {

namespace {

// The most bytes readFile is asked for from a watch list file: 64 KiB.
constexpr qint64 longestList = 64 * 1024;
// The operand text is editable in place; fillTable makes every value cell read-only.
constexpr int nameColumn = 0;
constexpr int valueColumn = 1;

} // namespace

WatchWindow::WatchWindow(WatchWindowServices services, QWidget* parent)
    : QWidget(parent), services(std::move(services)), table(new QTableWidget(0, 2, this)),
      nameBox(new QLineEdit(this)), addButton(new QPushButton(QStringLiteral("Add"), this)),
      removeButton(new QPushButton(QStringLiteral("Remove"), this)), note(new QLabel(this)) {
    setObjectName(QStringLiteral("WatchWindow"));
    setWindowTitle(QStringLiteral("WATCH"));
    table->setObjectName(QStringLiteral("WatchTable"));
    table->setAccessibleName(QStringLiteral("Watched operands"));
    table->setHorizontalHeaderLabels({QStringLiteral("Operand"), QStringLiteral("Value")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->setToolTip(QStringLiteral("Double-click an operand to rename it, a value to write it"));
    nameBox->setObjectName(QStringLiteral("WatchName"));
    nameBox->setAccessibleName(QStringLiteral("Operand to add"));
    nameBox->setPlaceholderText(QStringLiteral("W 12, I 5, W 12.3, D 12, 0x2218:word"));
    addButton->setObjectName(QStringLiteral("WatchAdd"));
    removeButton->setObjectName(QStringLiteral("WatchRemove"));
    note->setObjectName(QStringLiteral("WatchNote"));
    note->setWordWrap(true);

    auto* entry = new QHBoxLayout;
    entry->addWidget(nameBox, 1);
    entry->addWidget(addButton);
    entry->addWidget(removeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    layout->addLayout(entry);
    layout->addWidget(note);
    // Ten rows show whole beside the main window, with the entry row and the note.
    resize(320, 480);

    // The box is cleared only when the operand is accepted, so refused text stays there to be
    // corrected.
    connect(addButton, &QPushButton::clicked, this, [this] {
        if (addOperand(nameBox->text())) nameBox->clear();
    });
    connect(nameBox, &QLineEdit::returnPressed, addButton, &QPushButton::click);
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (table->currentRow() >= 0) removeOperand(table->currentRow());
    });
    connect(table, &QTableWidget::cellChanged, this, &WatchWindow::nameEdited);
    // This parses with the current setting only, so an operand kept for the other setting can't be
    // written. The value cell's text, or an empty string if there is no cell, is offered to
    // modify.
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != valueColumn || row < 0 || row >= texts.size()) return;
        const auto parsed = engine::parseOperand(texts.at(row), this->services.dw512());
        if (!parsed.ok()) {
            this->services.dialogs.message(
                QStringLiteral("%1 can't be written: %2.").arg(texts.at(row), parsed.problem));
            return;
        }
        const QTableWidgetItem* value = table->item(row, valueColumn);
        this->services.modify(parsed.operand, value ? value->text() : QString());
    });
}

// Empties the session's list so the monitor reads none of this window's operands after it is gone.
WatchWindow::~WatchWindow() {
    services.monitor.watched.clear();
}

// The current setting is tried first, then the other one. A refusal reports the current setting's
// problem, and canonical comes from whichever parse succeeded.
QString WatchWindow::refusal(const QString& text, QString* canonical) const {
    const bool dw512 = services.dw512();
    auto parsed = engine::parseOperand(text, dw512);
    // An operand of the other setting is kept: it is read once "512 DW" matches.
    if (!parsed.ok()) {
        const auto other = engine::parseOperand(text, !dw512);
        if (!other.ok()) return QStringLiteral("%1 is no operand: %2.").arg(text, parsed.problem);
        parsed = other;
    }
    if (canonical) *canonical = parsed.operand.text();
    return {};
}

bool WatchWindow::addOperand(const QString& text) {
    // The count is checked before parsing, so once the table is full even valid text is refused.
    if (texts.size() >= engine::mostWatched) {
        services.dialogs.message(
            QStringLiteral("The watch table holds at most %1 operands.").arg(engine::mostWatched));
        return false;
    }
    QString canonical;
    if (const QString why = refusal(text.trimmed(), &canonical); !why.isEmpty()) {
        services.dialogs.message(why);
        return false;
    }
    texts << canonical;
    fillTable();
    keepList();
    return true;
}

bool WatchWindow::renameOperand(int row, const QString& text) {
    if (row < 0 || row >= texts.size()) return false;
    QString canonical;
    const QString why = refusal(text.trimmed(), &canonical);
    if (why.isEmpty()) texts[row] = canonical;
    // The table is rebuilt even on refusal so the edited cell shows the old name again instead of
    // the rejected text.
    fillTable();
    if (!why.isEmpty()) {
        services.dialogs.message(why);
        return false;
    }
    keepList();
    return true;
}

void WatchWindow::removeOperand(int row) {
    if (row < 0 || row >= texts.size()) return;
    texts.removeAt(row);
    fillTable();
    keepList();
}

void WatchWindow::nameEdited(int row, int column) {
    // filling stops the cellChanged signals raised by fillTable's own setItem calls from coming
    // back here as renames.
    if (filling || column != nameColumn || row < 0 || row >= texts.size()) return;
    const QString typed = table->item(row, column)->text();
    if (typed == texts.at(row)) return;
    renameOperand(row, typed);
}

void WatchWindow::fillTable() {
    filling = true;
    table->setRowCount(static_cast<int>(texts.size()));
    const bool dw512 = services.dw512();
    for (int row = 0; row < texts.size(); ++row) {
        auto* name = new QTableWidgetItem(texts.at(row));
        auto* value = new QTableWidgetItem;
        // A double-click on a value cell then reaches the write handler instead of opening an
        // editor.
        value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        const auto parsed = engine::parseOperand(texts.at(row), dw512);
        // An operand of the other setting shows "-" with the parse problem as its tooltip.
        // watchCleared relies on that tooltip to leave these cells alone.
        if (!parsed.ok()) {
            value->setText(QStringLiteral("-"));
            value->setToolTip(parsed.problem);
        }
        table->setItem(row, nameColumn, name);
        table->setItem(row, valueColumn, value);
    }
    filling = false;
    syncSession();
}

// The operands the monitor reads: those of the current setting, while the window shows.
void WatchWindow::syncSession() {
    // Values still arriving for the cycle under way are dropped until the next watchBegin, because
    // rows no longer matches that cycle's operands.
    editedSinceBegin = true;
    auto& watched = services.monitor.watched;
    watched.clear();
    rows.clear();
    // While hidden, watched stays empty and the monitor reads nothing for this window.
    if (!isVisible()) return;
    const bool dw512 = services.dw512();
    for (int row = 0; row < texts.size(); ++row) {
        const auto parsed = engine::parseOperand(texts.at(row), dw512);
        // Example: with three texts whose second fails under the current setting, watched gets two
        // operands and rows becomes {0, 2}, so watchValue index 1 fills row 2.
        if (!parsed.ok()) continue;
        watched.push_back(parsed.operand);
        rows.push_back(row);
    }
}

void WatchWindow::layoutChanged() {
    fillTable();
}

void WatchWindow::programChanged(const QString& name) {
    // The same name keeps the shown list only if it has entries, so an empty list is loaded again.
    if (name == program && !texts.isEmpty()) return;
    program = name;
    listPath = platform::watchListPath(name);
    listKept = true;
    texts.clear();
    note->setText(listPath.isEmpty()
                      ? QStringLiteral("No program name: this list is kept for this run only.")
                      : QStringLiteral("Kept in %1").arg(platform::shownPath(listPath)));
    if (!listPath.isEmpty()) {
        const platform::FileBytes file = services.files.readFile(listPath, longestList);
        // A missing file just gives an empty list. Any other problem clears listKept so keepList
        // won't overwrite the file, and whatever bytes came back are still parsed.
        if (file.problem != platform::FileProblem::None &&
            file.problem != platform::FileProblem::Missing) {
            listKept = false;
            services.dialogs.message(
                QStringLiteral("The watch list %1 could not be read; it is left as it is and "
                               "this list is kept for this run only.")
                    .arg(platform::shownPath(listPath)));
        }
        QStringList refused;
        for (const QString& line : QString::fromUtf8(file.bytes).split(u'\n')) {
            const QString text = line.trimmed();
            if (text.isEmpty()) continue;
            QString canonical;
            // Lines beyond the mostWatched accepted ones are refused, together with lines that are
            // no operand for either setting.
            if (texts.size() < engine::mostWatched && refusal(text, &canonical).isEmpty())
                texts << canonical;
            else
                refused << text;
        }
        if (!refused.isEmpty())
            services.dialogs.message(
                QStringLiteral("The watch list %1 has lines that are no operand, or more than %2; "
                               "they are left out: %3")
                    .arg(platform::shownPath(listPath))
                    .arg(engine::mostWatched)
                    .arg(refused.join(QStringLiteral(", "))));
    }
    fillTable();
}

void WatchWindow::keepList() {
    if (listPath.isEmpty() || !listKept) return;
    // An empty list writes an empty file; otherwise each operand takes its own line, and the last
    // line also ends in a newline.
    const QByteArray bytes = texts.isEmpty() ? QByteArray() : (texts.join(u'\n') + u'\n').toUtf8();
    // The folder is made first, and the write is skipped if that fails.
    if (!platform::makeFolderFor(listPath) || !services.files.writeFile(listPath, bytes))
        services.dialogs.message(
            QStringLiteral("The watch list could not be kept in %1; it lasts this run only.")
                .arg(platform::shownPath(listPath)));
}

void WatchWindow::watchCleared() {
    // Only cells with an empty tooltip held read values, so the "-" marks of unparsed operands
    // stay.
    for (int row = 0; row < table->rowCount(); ++row)
        if (QTableWidgetItem* value = table->item(row, valueColumn);
            value && value->toolTip().isEmpty())
            value->setText(QString());
    if (follower) follower->watchCleared();
}

void WatchWindow::watchBegin(const std::vector<engine::Operand>& operands) {
    // A new cycle reads the list as syncSession last set it, so rows matches the incoming indexes
    // again.
    editedSinceBegin = false;
    if (follower) follower->watchBegin(operands);
}

void WatchWindow::watchValue(int index, const QString& row, const engine::MonitorValue& value) {
    // The follower gets every value, including those this table drops.
    if (follower) follower->watchValue(index, row, value);
    // Values of a list edited since the cycle began belong to rows that moved.
    if (editedSinceBegin || index < 0 || index >= std::ssize(rows)) return;
    if (QTableWidgetItem* value = table->item(rows[static_cast<std::size_t>(index)], valueColumn))
        value->setText(row);
}

void WatchWindow::watchEnd() {
    if (follower) follower->watchEnd();
}

void WatchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing hands the current operands to the monitor.
    syncSession();
}

void WatchWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding empties the monitor's list, since syncSession skips filling it while the window is
    // not visible.
    syncSession();
}

} // namespace windows
