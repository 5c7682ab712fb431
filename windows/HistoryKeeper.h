#pragma once

#include "engine/History.h"
#include "engine/Link.h"

#include <QString>
#include <optional>

namespace platform {
class HistoryLog;
}

namespace windows {

// The windows' lines in the history, one for each command that changes or
// checks a controller's memory.
class HistoryKeeper {
  public:
    // None: this run keeps no history.
    explicit HistoryKeeper(platform::HistoryLog* log) : log(log) {}

    // Adds the command's line, with the port as it is now. Why the history can't
    // be written, the first time only: the operator hears it once a run.
    std::optional<QString> keep(const engine::LinkSettings& settings, const QString& command,
                                engine::HistoryEntry facts, const QString& result);

    // The station the port was chosen by (empty: none). Its lines name it while
    // the link is on that port, from any window.
    void portChosenBy(const QString& station, const QString& port) {
        stationName = station;
        stationPort = port;
    }

  private:
    platform::HistoryLog* log;
    bool told = false;
    QString stationName;
    QString stationPort;
};

} // namespace windows
