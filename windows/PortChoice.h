#pragma once

#include "engine/Stations.h"
#include "platform/PortAddress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace windows {

// What the operator gave for the port, at the prompt or with tamsel --port: a
// station's name, else a port address.
struct PortChoice {
    platform::PortAddressParse parse; // a station's own port for a station
    std::optional<engine::Station> station;
    QString problem; // why it can't be used, as the prompt says it; empty when it can

    bool ok() const { return problem.isEmpty(); }
    const platform::PortAddress& address() const { return parse.address; }
    // The text to offer again for mending.
    QString typed() const { return parse.typed; }
};

// A station's name wins over a device of the same name: a station names a
// controller on purpose, a bare device name is rarely meant. `stations` is
// called only for a text that can be a station's name: a path, a number or a
// gateway never reads the stations file, so a broken one can't stop it.
PortChoice readPortChoice(const QString& typed,
                          const std::function<engine::StationBook()>& stations);

// The same, for an address already read (a malformed one is told as such).
PortChoice portChoice(const platform::PortAddressParse& parse);

// The good stations' names for the prompt, on one short line: many stations
// end in "and N more" rather than a box as wide as the screen.
QString stationsLine(const engine::StationBook& stations);

} // namespace windows
