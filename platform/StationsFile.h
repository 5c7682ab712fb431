#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The stations file as found: where it is, whether it is there, and its bytes
// (or what kept them from being read). Reading its text is the engine's.
struct StationsBytes {
    QString path;
    bool found = false;
    QString problem; // the file as a whole: not a file, unreadable, too large
    QByteArray bytes;
};

// A stations file is a few lines an operator wrote; anything larger is not one.
constexpr qint64 largestStationsFile = 256 * 1024;

// $XDG_CONFIG_HOME/tamsel/stations.ini (~/.config/tamsel/stations.ini when unset).
QString stationsFilePath();

// Reads the file, at most largestStationsFile bytes; a missing file is no
// stations, not a problem.
StationsBytes readStationsFile(const QString& path);

// Where the windows get the stations from: the file, or a fake in tests.
class StationsFile {
  public:
    virtual ~StationsFile() = default;
    virtual StationsBytes read() = 0;
};

class ConfigStationsFile : public StationsFile {
  public:
    StationsBytes read() override { return readStationsFile(stationsFilePath()); }
};

} // namespace platform
