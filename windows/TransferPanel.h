#pragma once

#include "engine/DifferenceWords.h"
#include "engine/Save.h"
#include "engine/Steps.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "windows/CommandNesting.h"

#include <QElapsedTimer>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QShortcut;
class QWidget;

namespace windows {

class StatusLine;

// Upload, verify and save as the main window shows them: the progress box with
// the time left and a Stop button beside it, a note under it, and the three
// lists of differences (address, computer, PLC).
class TransferPanel : public engine::UploadListener,
                      public engine::VerifyListener,
                      public engine::SaveListener {
  public:
    // The controls go on `window`, at their places in its layout table.
    explicit TransferPanel(QWidget* window);

    // One transfer on show, for its length: the box counts against `total` with
    // the time left, the status line says the same now and then, and Stop (or
    // Escape) ends the transfer at its next step. At its end the box keeps the
    // count it reached, and the status line is the window's again.
    class [[nodiscard]] Shown {
      public:
        Shown(TransferPanel& panel, Command command, std::int64_t total, std::int32_t areaBase,
              StatusLine& statusLine);
        ~Shown();
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;

        // The count the transfer ended with, where its last step told less (an
        // upload's last block is told before it goes).
        void reached(std::int64_t done) const { panel.onShow->done = done; }
        // The window's steps, ended at the operator's Stop as well.
        engine::Steps steps(const engine::Steps& window) const;

      private:
        TransferPanel& panel;
    };
    Shown show(Command command, std::int64_t total, std::int32_t areaBase, StatusLine& statusLine) {
        return Shown(*this, command, total, areaBase, statusLine);
    }

    // A note, not a box: a box would hold up the running transfer.
    void setNote(const QString& text);
    void clearNote();
    void clearDifferences();

    void sendingBlock(std::int32_t offset) override;
    void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) override;
    void byteCompared(std::int32_t offset) override;
    void byteRead(std::int32_t offset) override;

  private:
    void showDone(std::int64_t done);
    void askStop();

    struct OnShow {
        Command command;
        std::int64_t total;
        StatusLine& statusLine;
        QElapsedTimer clock;
        std::int64_t done = 0;
        std::optional<qint64> toldAtMs; // when the status line last had the figures
        bool stopAsked = false;
    };
    std::optional<OnShow> onShow;
    std::int32_t areaBase = 0; // of the area the lists' offsets are in

    QLabel* caption;
    QLabel* progressBox;
    QPushButton* stopButton;
    QShortcut* escape;
    QLabel* note;
    QLabel* addressCaption;
    QListWidget* addressList;
    QLabel* computerCaption;
    QListWidget* computerList;
    QLabel* plcCaption;
    QListWidget* plcList;
};

} // namespace windows
