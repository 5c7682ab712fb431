/*
 * Compares the PLC's program area with the loaded image one byte at a time. The three lists are
 * cleared first, and loadImage supplies the image and programLength. Each address from base to
 * base plus length is then read, and every mismatch adds its offset, the expected byte and the
 * byte read to List1, List2 and List3.
 */
#include "transfer/Verify.h"

#include "console/Console.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "link/Link.h"
#include "platform/Dialogs.h"
#include "transfer/ProgramFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

namespace transfer {

std::optional<bool> verifyProgram(Console& c, const QString& name) {
    const MemoryArea area = programArea(c.window.Check1->isChecked());
    c.link.commFailed = false;
    c.link.retryCount = 0;
    c.window.List1->clear();
    c.window.List2->clear();
    c.window.List3->clear();

    QString problem;
    const QByteArray image = loadImage(c.files, name, area, c.state.programLength, problem);
    if (image.isEmpty()) {
        c.dialogs.message(problem + QStringLiteral(" Nothing was compared."));
        return std::nullopt;
    }
    const std::int32_t length = c.state.programLength;

    c.link.resync();

    bool verdict = true;
    std::int32_t offset = 0;
    for (;;) {
        QCoreApplication::processEvents();
        // A link failure, during event processing or during the read, ends the check as false
        // rather than nullopt, even if no mismatch was seen.
        if (c.link.commFailed) return false;
        // Position L holds the trailing 0 of the image.
        const auto expected = static_cast<std::uint8_t>(image.at(offset));
        const auto address =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(area.base + offset));
        const std::uint8_t got = c.link.readByte(address);
        if (c.link.commFailed) return false;
        if (got != expected) {
            verdict = false;
            c.window.List1->addItem(QString::number(offset));
            c.window.List2->addItem(QString::number(expected));
            c.window.List3->addItem(QString::number(got));
        }
        c.window.Text1->setText(QString::number(offset));
        ++offset;
        // Offsets 0 through length are read, so length 4 reads five bytes; the last is the
        // trailing 0.
        if (offset == length + 1) return verdict;
    }
}

} // namespace transfer
