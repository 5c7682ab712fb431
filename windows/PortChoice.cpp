/*
 * Turns the operator's port text into a PortChoice, trying a station's name before a port address,
 * and builds the prompt's short list of good stations.
 */
#include "windows/PortChoice.h"

namespace windows {

namespace {
constexpr int namesAtMost = 8;
constexpr qsizetype lineAtMost = 60;
} // namespace

PortChoice portChoice(const platform::PortAddressParse& parse) {
    PortChoice choice;
    choice.parse = parse;
    if (!parse.ok()) choice.problem = QStringLiteral("Not a port address: %1").arg(parse.problem);
    return choice;
}

PortChoice readPortChoice(const QString& typed,
                          const std::function<engine::StationBook()>& stations) {
    const QString name = typed.trimmed();
    // Text that can't be a station's name is parsed as an address without reading the stations
    // file.
    if (!engine::isStationName(name)) return portChoice(platform::parsePortAddress(typed));
    const engine::StationBook book = stations();
    PortChoice choice;
    choice.parse.typed = name;
    // It may name a station of the file: which one can't be told.
    if (!book.problem.isEmpty()) {
        choice.problem =
            QStringLiteral("The stations file %1 can't be used: %2").arg(book.path, book.problem);
        return choice;
    }
    const engine::Station* station = book.named(name);
    // A name the book lacks falls back to a port address, such as a device of that name.
    if (!station) return portChoice(platform::parsePortAddress(typed));
    if (!station->ok()) {
        choice.problem = QStringLiteral("Station %1 can't be used: %2 (in %3)")
                             .arg(station->name, station->problem, book.path);
        return choice;
    }
    // The trimmed name stays as the typed text, so remembering it offers the station again.
    choice.parse.address = station->link.port;
    choice.station = *station;
    return choice;
}

QString stationsLine(const engine::StationBook& stations) {
    const std::vector<const engine::Station*> good = stations.good();
    if (good.empty()) return {};
    QString line = QStringLiteral("or a station: ");
    std::size_t shown = 0;
    for (const engine::Station* station : good) {
        const bool first = shown == 0;
        // The first name always goes in; later ones stop at eight names, or when the line plus the
        // name passes 60 characters. With ten short names, eight are shown, then " and 2 more".
        if (!first && (shown == namesAtMost || line.size() + station->name.size() > lineAtMost))
            break;
        line += (first ? QString() : QStringLiteral(", ")) + station->name;
        ++shown;
    }
    if (shown < good.size()) line += QStringLiteral(" and %1 more").arg(good.size() - shown);
    return line;
}

} // namespace windows
