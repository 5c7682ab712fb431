// ports: what the system says of each serial port, needing none of them.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "platform/PortList.h"

#include <QList>
#include <algorithm>

namespace cli {

int listPorts(const Invocation&) {
    const QList<platform::SerialPortEntry> ports = platform::serialPorts();
    if (ports.isEmpty()) {
        printErrorLine(QStringLiteral("No serial ports found."));
        return exitDone;
    }
    auto known = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    auto hex4 = [](quint16 id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')); };
    QList<QStringList> table;
    for (const auto& port : ports) {
        const QString usb = port.vendorId && port.productId
                                ? hex4(*port.vendorId) + u':' + hex4(*port.productId)
                                : QStringLiteral("-");
        table << QStringList{known(port.device), known(port.description), known(port.manufacturer),
                             usb, known(port.serialNumber)};
    }
    // Columns as wide as their widest entry, the last one left ragged.
    QList<qsizetype> widths(4, 0);
    for (const auto& row : table)
        for (int column = 0; column < 4; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    for (const auto& row : table) {
        QString line;
        for (int column = 0; column < 4; ++column)
            line += row[column].leftJustified(widths[column]) + QStringLiteral("  ");
        printLine(line + row[4]);
    }
    return exitDone;
}

} // namespace cli
