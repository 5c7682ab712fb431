/*
 * Text without a comma, quote or line break is returned unchanged; a"b becomes "a""b" inside
 * quotes.
 */
#include "platform/CsvField.h"

namespace platform {

QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace platform
