#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace platform {

// One [section] of the stations file: its name and its entries as written.
struct StationSection {
    QString name;
    QList<std::pair<QString, QString>> entries; // key, value
};

// The stations file as read: where it is, whether it is there, and its sections
// (or what kept it from being read).
struct StationsText {
    QString path;
    bool found = false;
    QString problem; // the file as a whole: unreadable, malformed, too large
    QList<StationSection> sections;
};

// $XDG_CONFIG_HOME/tamsel/stations.ini (~/.config/tamsel/stations.ini when unset).
QString stationsFilePath();

// Reads an INI file of stations; a missing file is no stations, not a problem.
StationsText readStationsFile(const QString& path);

// Where the windows get the stations from: the file, or a fake in tests.
class StationsFile {
  public:
    virtual ~StationsFile() = default;
    virtual StationsText read() = 0;
};

class ConfigStationsFile : public StationsFile {
  public:
    StationsText read() override { return readStationsFile(stationsFilePath()); }
};

} // namespace platform
