#include "windows/HistoryKeeper.h"

#include "engine/IsoTime.h"
#include "platform/History.h"

#include <QDateTime>

namespace windows {

std::optional<QString> HistoryKeeper::keep(const engine::LinkSettings& settings,
                                           const QString& command, engine::HistoryEntry facts,
                                           const QString& result) {
    if (!log) return std::nullopt;
    facts.time = engine::isoTime(QDateTime::currentDateTime());
    facts.face = QStringLiteral("window");
    facts.port = settings.port.typed();
    facts.portResolved = platform::resolvedPort(settings.port);
    facts.command = command;
    facts.file = platform::absoluteFile(facts.file);
    facts.result = result;
    if (!stationName.isEmpty() && facts.port == stationPort) facts.station = stationName;
    const auto problem = log->append(engine::historyLine(facts));
    if (!problem || told) return std::nullopt;
    told = true;
    return QStringLiteral("The history was not written: %1.").arg(*problem);
}

} // namespace windows
