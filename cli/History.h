#pragma once

#include "cli/Ending.h"
#include "cli/Invocation.h"

namespace platform {
class HistoryLog;
}

namespace cli {

// The most of the history file the history command reads: its end.
constexpr qint64 historyTailBytes = 8 * 1024 * 1024;

// Adds the command's line to the history, and the line of the check that
// followed it; a history that can't be written is said once on standard error
// and changes nothing else.
void keepInHistory(platform::HistoryLog& log, const QString& command, const Invocation& inv,
                   const Ran& ran);

} // namespace cli
