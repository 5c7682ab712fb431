#pragma once

#include "engine/Save.h"
#include "engine/Upload.h"
#include "engine/Verify.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace windows {

// Upload, verify and save as the main window shows them: the progress box, a
// note under it, and the three lists of differences (address, computer, PLC).
class TransferPanel : public engine::UploadListener,
                      public engine::VerifyListener,
                      public engine::SaveListener {
  public:
    // The controls go on `window`, at their places in its layout table.
    explicit TransferPanel(QWidget* window);

    // A note, not a box: a box would hold up the running transfer.
    void setNote(const QString& text);
    void clearNote();
    void clearDifferences();

    void sendingBlock(std::int32_t offset) override;
    void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) override;
    void byteCompared(std::int32_t offset) override;
    void byteRead(std::int32_t offset) override;

  private:
    QLabel* caption;
    QLineEdit* progressBox;
    QLabel* note;
    QLabel* addressCaption;
    QListWidget* addressList;
    QLabel* computerCaption;
    QListWidget* computerList;
    QLabel* plcCaption;
    QListWidget* plcList;
};

} // namespace windows
