/*
 * Writes one history line per command: the command and result go into the facts, which are
 * completed with the port and, while the link is on the port a station chose, that station's name.
 */
#include "windows/HistoryKeeper.h"

#include "engine/IsoTime.h"
#include "platform/History.h"

#include <QDateTime>

namespace windows {

std::optional<QString> HistoryKeeper::keep(const engine::LinkSettings& settings,
                                           const QString& command, engine::HistoryEntry facts,
                                           const QString& result) {
    if (!log) return std::nullopt;
    facts.command = command;
    facts.result = result;
    facts = engine::completedEntry(
        facts, QStringLiteral("window"), settings.port,
        !stationName.isEmpty() && settings.port.typed() == stationPort ? stationName : QString());
    const auto problem = log->append(engine::historyLine(facts));
    // Only the first failing append gives back a note; later failures return nothing.
    if (!problem || told) return std::nullopt;
    told = true;
    return QStringLiteral("The history was not written: %1.").arg(*problem);
}

} // namespace windows
