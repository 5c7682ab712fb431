#pragma once

#include <QDateTime>
#include <QString>

namespace engine {

// A cycle's time as recordings and the trend write it, with milliseconds and
// the offset always as digits: 2026-05-04T10:15:30.125+02:00, never "Z", so one
// pattern reads every file.
QString isoTime(const QDateTime& at);

} // namespace engine
