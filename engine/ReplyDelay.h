#pragma once

#include <QString>

namespace engine {

// What "PC ++" makes of the delay box text: 10 ms more, and back to 30 past 100.
// A text that holds no number counts as 0; a fraction is kept ("45.5" gives
// "55.5", "90.4" gives "30" since 100.4 is past 100).
QString raisedReplyDelay(const QString& text);

} // namespace engine
