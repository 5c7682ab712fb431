/*
 * Builds JSON text by hand: strings escaped as JSON needs, and arrays and objects joined from
 * values that are already JSON. JsonObject collects "key": value fields in the order they are
 * added. Each add returns the object so calls can chain, and text() wraps the fields in braces.
 */
#include "cli/Json.h"

namespace cli {

QString jsonString(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\')
            quoted += QLatin1Char('\\') + c;
        else if (u == u'\n')
            quoted += QStringLiteral("\\n");
        else if (u == u'\t')
            quoted += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7F)
            quoted += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + u'"';
}

QString jsonArray(const QStringList& values) {
    return u'[' + values.join(QStringLiteral(", ")) + u']';
}

JsonObject& JsonObject::addRaw(const char* key, const QString& json) {
    // The key goes in unescaped, so it must be a plain name, and `json` must already be JSON text.
    fields << QStringLiteral("\"%1\": %2").arg(QLatin1String(key), json);
    return *this;
}

JsonObject& JsonObject::add(const char* key, const QString& text) {
    return addRaw(key, jsonString(text));
}

JsonObject& JsonObject::add(const char* key, qint64 number) {
    return addRaw(key, QString::number(number));
}

JsonObject& JsonObject::add(const char* key, bool flag) {
    return addRaw(key, flag ? QStringLiteral("true") : QStringLiteral("false"));
}

JsonObject& JsonObject::add(const char* key, const std::optional<QString>& text) {
    // An empty optional becomes null, which is how an Ending with no error shows in its "error"
    // field.
    return addRaw(key, text ? jsonString(*text) : QStringLiteral("null"));
}

QString JsonObject::text() const {
    return u'{' + fields.join(QStringLiteral(", ")) + u'}';
}

} // namespace cli
