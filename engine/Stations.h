#pragma once

#include "engine/Link.h"
#include "engine/StationsIni.h"
#include "platform/StationsFile.h"

#include <QString>
#include <vector>

namespace engine {

// A controller by name: the link settings its section gives (the defaults for
// those it leaves out) and a note for the operator. A station with a problem
// is named but never used.
struct Station {
    QString name;
    LinkSettings link;
    QString note;
    // Every wrong line, "line 4: baud takes 9600 or 115200, not '19200'; line 6: ..."
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};

// Every station of the file, in name order, good and bad.
struct StationBook {
    QString path;
    bool found = false;
    QString problem; // the file as a whole, with its lines; then there are no stations
    std::vector<Station> stations;

    const Station* named(const QString& name) const;
    std::vector<const Station*> good() const;
};

// A name that can stand in a list ("--station a,b") and at the port prompt
// without being read as a port: a letter, then letters, digits, '.', '-' or '_'.
bool isStationName(const QString& name);

Station readStation(const IniSection& section);
// The file's text read, and each section as a station.
StationBook readStationBook(const platform::StationsBytes& file);

} // namespace engine
