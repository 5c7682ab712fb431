// ports: what the system says of each serial port, needing none of them.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Json.h"
#include "platform/PortList.h"
#include "platform/Terminal.h"

#include <QList>
#include <algorithm>

namespace cli {

namespace {

std::optional<QString> said(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> hexId(std::optional<quint16> id) {
    if (!id) return std::nullopt;
    return QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0'));
}

// One object for a port; null where the system does not say. New facts about
// a port join as fields of their own.
QString portJson(const platform::SerialPortEntry& port) {
    return JsonObject()
        .add("device", port.device)
        .add("byId", said(port.stableName))
        .add("description", said(port.description))
        .add("manufacturer", said(port.manufacturer))
        .add("vendorId", hexId(port.vendorId))
        .add("productId", hexId(port.productId))
        .add("serialNumber", said(port.serialNumber))
        .text();
}

} // namespace

int listPorts(const Invocation& inv) {
    const QList<platform::SerialPortEntry> ports = platform::serialPorts();
    if (inv.json) {
        QStringList entries;
        for (const auto& port : ports)
            entries << portJson(port);
        printLine(JsonObject().addRaw("ports", jsonArray(entries)).text());
        return exitDone;
    }
    if (ports.isEmpty()) {
        printErrorLine(QStringLiteral("No serial ports found."));
        return exitDone;
    }
    auto known = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    auto hex4 = [](quint16 id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')); };
    QList<QStringList> table;
    // The header names the columns on a terminal only: scripts reading the pipe
    // get the rows alone, as before.
    if (platform::stdoutIsTerminal())
        table << QStringList{QStringLiteral("device"),      QStringLiteral("by-id"),
                             QStringLiteral("description"), QStringLiteral("manufacturer"),
                             QStringLiteral("usb"),         QStringLiteral("serial")};
    for (const auto& port : ports) {
        const QString usb = port.vendorId && port.productId
                                ? hex4(*port.vendorId) + u':' + hex4(*port.productId)
                                : QStringLiteral("-");
        // The stable name beside the kernel's: it is the one to give with --port.
        table << QStringList{known(port.device),
                             known(port.stableName),
                             known(port.description),
                             known(port.manufacturer),
                             usb,
                             known(port.serialNumber)};
    }
    // Columns as wide as their widest entry, the last one left ragged.
    // Shown escaped before the widths are taken, so that the columns line up.
    for (auto& row : table)
        for (QString& cell : row)
            cell = escapedText(cell);
    const int last = 5;
    QList<qsizetype> widths(last, 0);
    for (const auto& row : table)
        for (int column = 0; column < last; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    for (const auto& row : table) {
        QString line;
        for (int column = 0; column < last; ++column)
            line += row[column].leftJustified(widths[column]) + QStringLiteral("  ");
        printTableLine(line + row[last]);
    }
    return exitDone;
}

} // namespace cli
