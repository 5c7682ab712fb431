#pragma once

#include <QString>

namespace platform {

// A field of a CSV record, as the recordings and the trend write them: one with
// a comma, a quote or a line break is quoted, its quotes doubled.
QString csvField(const QString& text);

} // namespace platform
