#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// One JSON object, written by hand so that its keys keep the order scripts are
// told, on one line: {"key": value, ...}.
class JsonObject {
  public:
    JsonObject& add(const char* key, const QString& text);
    JsonObject& add(const char* key, const char* text) { return add(key, QString::fromUtf8(text)); }
    JsonObject& add(const char* key, qint64 number);
    JsonObject& add(const char* key, int number) { return add(key, static_cast<qint64>(number)); }
    JsonObject& add(const char* key, bool flag);
    // null when absent
    JsonObject& add(const char* key, const std::optional<QString>& text);
    // An array or an object already written.
    JsonObject& addRaw(const char* key, const QString& json);
    QString text() const;

  private:
    QStringList fields;
};

// A JSON string, quoted and escaped.
QString jsonString(const QString& text);
// [a, b, ...] of values already written.
QString jsonArray(const QStringList& values);

} // namespace cli
