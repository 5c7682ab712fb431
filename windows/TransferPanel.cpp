#include "windows/TransferPanel.h"

#include "windows/Placing.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace windows {

TransferPanel::TransferPanel(QWidget* window)
    : caption(new QLabel(window)), progressBox(new QLineEdit(window)), note(new QLabel(window)),
      addressCaption(new QLabel(window)), addressList(new QListWidget(window)),
      computerCaption(new QLabel(window)), computerList(new QListWidget(window)),
      plcCaption(new QLabel(window)), plcList(new QListWidget(window)) {
    applyLayout({
        {caption, "Label1", "Upload-Verify", 360, 240, 1215, 255},
        {progressBox, "Text1", nullptr, 360, 720, 975, 285},
        // Not in the layout tables: free room under the progress box.
        {note, "TransferNote", nullptr, 360, 1080, 1440, 900},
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
    // Boxes and lists without a caption of their own still need a name for screen readers.
    progressBox->setAccessibleName(QStringLiteral("Upload-Verify progress"));
    addressList->setAccessibleName(QStringLiteral("Adress"));
    computerList->setAccessibleName(QStringLiteral("Computer"));
    plcList->setAccessibleName(QStringLiteral("PLC"));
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
    progressBox->setText(QString::number(offset));
}

void TransferPanel::difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) {
    addressList->addItem(QString::number(offset));
    computerList->addItem(QString::number(computer));
    plcList->addItem(QString::number(plc));
}

void TransferPanel::byteCompared(std::int32_t offset) {
    progressBox->setText(QString::number(offset));
}

// The bytes read so far.
void TransferPanel::byteRead(std::int32_t offset) {
    progressBox->setText(QString::number(offset + 1));
}

} // namespace windows
