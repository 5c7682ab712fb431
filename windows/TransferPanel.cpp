#include "windows/TransferPanel.h"

#include "engine/TimeLeft.h"
#include "windows/Placing.h"
#include "windows/StatusLine.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

namespace windows {

namespace {
// Often enough to follow, seldom enough to read: the box has every step.
constexpr qint64 statusEveryMs = 1000;
} // namespace

TransferPanel::TransferPanel(QWidget* window)
    : caption(new QLabel(window)), progressBox(new QLabel(window)),
      stopButton(new QPushButton(window)), escape(new QShortcut(Qt::Key_Escape, window)),
      note(new QLabel(window)), addressCaption(new QLabel(window)),
      addressList(new QListWidget(window)), computerCaption(new QLabel(window)),
      computerList(new QListWidget(window)), plcCaption(new QLabel(window)),
      plcList(new QListWidget(window)) {
    applyLayout({
        {caption, "Label1", "Upload-Verify", 360, 240, 1215, 255},
        // Down to the lists and three lines deep: the count, the percent and the
        // time left fit without a cut.
        {progressBox, "Text1", nullptr, 360, 720, 1545, 645},
        // Not in the layout tables: the room under the progress box.
        {stopButton, "TransferStop", "Stop", 360, 1425, 975, 345},
        {note, "TransferNote", nullptr, 360, 1830, 1545, 900},
        // "Adress" is the caption operators know; kept as it is.
        {addressCaption, "Label2", "Adress", 1920, 240, 855, 255},
        {addressList, "List1", nullptr, 1920, 720, 735, 2985},
        {computerCaption, "Label3", "Computer", 3120, 240, 855, 255},
        {computerList, "List2", nullptr, 3120, 720, 735, 2985},
        {plcCaption, "Label4", "PLC", 4320, 240, 735, 255},
        {plcList, "List3", nullptr, 4320, 720, 735, 2985},
    });
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* label : {caption, note, addressCaption, computerCaption, plcCaption})
        label->setWordWrap(true);
    // A box as before, that wraps its lines.
    progressBox->setFrameShape(QFrame::StyledPanel);
    progressBox->setFrameShadow(QFrame::Sunken);
    progressBox->setBackgroundRole(QPalette::Base);
    progressBox->setAutoFillBackground(true);
    progressBox->setMargin(2);
    progressBox->setWordWrap(true);
    progressBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progressBox->setTextFormat(Qt::PlainText);
    progressBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Shown while a transfer runs; Escape does the same then, and only then. Not
    // the button's own shortcut: that clicks after an animation, steps later.
    escape->setEnabled(false);
    QObject::connect(escape, &QShortcut::activated, stopButton, [this] { askStop(); });
    stopButton->setToolTip(QStringLiteral("Stop the transfer at its next step (Esc)"));
    stopButton->hide();
    QObject::connect(stopButton, &QPushButton::clicked, stopButton, [this] { askStop(); });
    // Boxes and lists without a caption of their own still need a name for screen readers.
    progressBox->setAccessibleName(QStringLiteral("Upload-Verify progress"));
    addressList->setAccessibleName(QStringLiteral("Adress"));
    computerList->setAccessibleName(QStringLiteral("Computer"));
    plcList->setAccessibleName(QStringLiteral("PLC"));
}

TransferPanel::Shown::Shown(TransferPanel& panel, Command command, std::int64_t total,
                            std::int32_t areaBase, StatusLine& statusLine)
    : panel(panel) {
    panel.onShow.emplace(OnShow{command, total, statusLine, {}, 0, std::nullopt, false});
    panel.onShow->clock.start();
    panel.areaBase = areaBase;
    panel.stopButton->setEnabled(true);
    panel.stopButton->show();
    panel.escape->setEnabled(true);
    panel.showDone(0);
}

TransferPanel::Shown::~Shown() {
    panel.stopButton->hide();
    panel.escape->setEnabled(false);
    if (!panel.onShow) return;
    // What was reached stays; a time left would be stale.
    panel.progressBox->setText(
        QStringLiteral("%1\n%2%")
            .arg(engine::bytesOfTotalText(panel.onShow->done, panel.onShow->total))
            .arg(engine::percentDone(panel.onShow->done, panel.onShow->total)));
    panel.onShow->statusLine.endProgress();
    panel.onShow.reset();
}

engine::Steps TransferPanel::Shown::steps(const engine::Steps& window) const {
    TransferPanel* shown = &panel;
    return {window.yield, [window, shown] {
                return window.gone() || (shown->onShow && shown->onShow->stopAsked);
            }};
}

void TransferPanel::askStop() {
    if (!onShow) return;
    onShow->stopAsked = true;
    stopButton->setEnabled(false);
    onShow->statusLine.showProgress(
        QStringLiteral("%1 stopping at the next step").arg(commandName(onShow->command)));
}

void TransferPanel::showDone(std::int64_t done) {
    if (!onShow) {
        // Told outside a transfer on show: the count alone.
        progressBox->setText(QString::number(done));
        return;
    }
    onShow->done = done;
    const qint64 now = onShow->clock.elapsed();
    progressBox->setText(
        QStringLiteral("%1\n%2").arg(engine::bytesOfTotalText(done, onShow->total),
                                     engine::percentAndTimeLeftText(done, onShow->total, now)));
    if (onShow->stopAsked) return;
    if (onShow->toldAtMs && now - *onShow->toldAtMs < statusEveryMs) return;
    onShow->toldAtMs = now;
    onShow->statusLine.showProgress(QStringLiteral("%1 %2").arg(
        commandName(onShow->command), engine::progressText(done, onShow->total, now)));
}

void TransferPanel::setNote(const QString& text) {
    note->setText(text);
}

void TransferPanel::clearNote() {
    note->clear();
}

void TransferPanel::clearDifferences() {
    addressList->clear();
    computerList->clear();
    plcList->clear();
}

// Shown as the block goes out: a failure told meanwhile names the same figure.
void TransferPanel::sendingBlock(std::int32_t offset) {
    showDone(offset);
}

void TransferPanel::difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) {
    const std::int32_t address = areaBase + offset;
    const QString tip = engine::differenceTip(address, offset, computer, plc);
    for (auto [list, text] : {std::pair{addressList, QString::number(offset)},
                              std::pair{computerList, QString::number(computer)},
                              std::pair{plcList, QString::number(plc)}}) {
        auto* row = new QListWidgetItem(text, list);
        row->setToolTip(tip);
    }
}

// The bytes compared so far, this one included.
void TransferPanel::byteCompared(std::int32_t offset) {
    showDone(offset + 1);
}

// The bytes read so far.
void TransferPanel::byteRead(std::int32_t offset) {
    showDone(offset + 1);
}

} // namespace windows
