#pragma once

#include <QString>

namespace transfer {

// What "PC ++" makes of the delay box text: 10 ms more, and back to 30 past 100.
// A text that holds no number counts as 0; a fraction counts as its nearest whole
// number, as the link reads it.
QString raisedReplyDelay(const QString& text);

} // namespace transfer
