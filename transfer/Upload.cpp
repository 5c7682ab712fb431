/*
 * Sends a program image to the PLC in five-byte blocks. The memory area is fixed from the option
 * group and the checkbox before loading. loadImage fills the image and sets programLength. The
 * link's failure flag and retry count are reset and the link is resynced before the first block.
 */
#include "transfer/Upload.h"

#include "console/Console.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "link/Link.h"
#include "platform/Dialogs.h"
#include "transfer/ProgramFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <array>

namespace transfer {

void uploadProgram(Console& c, const QString& name) {
    // The option group and "512 DW" count as they are now, whatever happens meanwhile.
    const MemoryArea area = uploadArea(c.window.selectedArea(), c.window.Check1->isChecked());
    QString problem;
    const QByteArray image = loadImage(c.files, name, area, c.state.programLength, problem);
    if (image.isEmpty()) {
        c.dialogs.message(problem + QStringLiteral(" Nothing was sent to the PLC."));
        return;
    }
    const std::int32_t length = c.state.programLength;

    c.link.commFailed = false;
    c.link.retryCount = 0;
    c.link.resync();

    std::int32_t offset = 0;
    for (;;) {
        // Lets the window repaint and take clicks between blocks. A failure the link reports
        // meanwhile, or during the last writeBlock, ends the upload here.
        QCoreApplication::processEvents();
        if (c.link.commFailed) return;
        // Positions at or past the end of the file go out as 0.
        std::array<std::uint8_t, 5> block{};
        for (std::int32_t k = 0; k < 5 && offset + k < length; ++k)
            block[static_cast<size_t>(k)] = static_cast<std::uint8_t>(image.at(offset + k));
        // Addresses wrap at 16 bits, so base 0xFFFE plus offset 5 gives 3.
        const auto address =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(area.base + offset));
        c.link.writeBlock(address, block.data());
        c.window.Text1->setText(QString::number(offset));
        offset += 5;
        // With length 12, blocks go at offsets 0, 5 and 10, and the last carries two file bytes
        // and three zeros.
        if (offset >= length) return;
    }
}

} // namespace transfer
