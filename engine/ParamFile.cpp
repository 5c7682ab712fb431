/*
 * Turns the bytes of a parameters file into an ordered list of parameter numbers and values, or
 * into one sentence naming the first thing wrong, and writes such a list back as text.
 * readParamFile runs its checks in a fixed order: JSON syntax, a top-level object, keys repeated
 * in the raw text, the status fields a read records, then each entry of "parameters". The first
 * failed check returns at once, so a refusal names only one fault. The helpers in the anonymous
 * namespace keep those checks short: a ranged whole-number test, a quoted copy of an offending
 * value, and a scan for repeated keys.
 */
#include "engine/ParamFile.h"

#include "engine/ConfigParams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <array>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Gives an empty value list, so a caller that ignores ok() still has nothing to send; every caller
// passes a non-empty problem, which is what makes ok() false.
ParamFile refused(const QString& problem) {
    return {{}, problem};
}

// A whole number in range, or nullopt; JSON numbers are doubles.
std::optional<int> wholeIn(const QJsonValue& value, int low, int high) {
    // Strings such as "2", booleans, null and missing fields all fail here.
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // The range is tested on the double, before the cast, so a huge number never overflows int.
    // For example, 90.5 fails the floor test and 98 fails the upper bound when it is 97.
    if (number != std::floor(number) || number < low || number > high) return std::nullopt;
    return static_cast<int>(number);
}

// Quotes a value as JSON for a refusal message; "missing" stands for a key that is absent.
QString shown(const QJsonValue& value) {
    if (value.isUndefined()) return QStringLiteral("missing");
    // Wrapping the value in a one-element array lets a bare string or number be serialized. mid
    // then strips the brackets, so "x" comes out as "x" with its quotes; left(40) keeps a huge
    // value from flooding the message.
    QJsonArray one{value};
    const QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2)).left(40);
}

// The first key that an object of this well-formed JSON text holds twice, in
// the text's order; nullopt when none does. A JSON reader keeps one of the two
// without a word, and which value the operator meant is anyone's guess.
std::optional<QString> keyGivenTwice(const QByteArray& json) {
    // One Level is kept per open bracket; keys are collected only for objects.
    struct Level {
        bool object = false;
        bool atKey = false; // the next string is a key
        QStringList keys;
    };
    std::vector<Level> levels;
    // This is called only after fromJson accepted the text, so strings are closed and brackets
    // balance.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            qsizetype end = i + 1;
            // Escapes are skipped two bytes at a time, so an escaped quote does not end the
            // string.
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            // A string is a key when it is the first in an object or follows a comma there; after
            // a key, atKey stays false until the next comma, so values are not taken for keys.
            if (!levels.empty() && levels.back().object && levels.back().atKey) {
                const QJsonDocument one =
                    QJsonDocument::fromJson('[' + json.mid(i, end - i + 1) + ']');
                const QString key = one.array().at(0).toString();
                if (levels.back().keys.contains(key)) return key;
                levels.back().keys << key;
                levels.back().atKey = false;
            }
            // This lands on the closing quote, and the loop's ++i steps past it.
            i = end;
        } else if (c == '{' || c == '[') {
            // An object starts by expecting a key; an array never expects one.
            levels.push_back({c == '{', c == '{', {}});
        } else if ((c == '}' || c == ']') && !levels.empty()) {
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            levels.back().atKey = true;
        }
    }
    return std::nullopt;
}

} // namespace

ParamFile readParamFile(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refused(
            QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return refused(QStringLiteral("not a JSON object as param get all --json prints"));
    // Runs only after parsing succeeded, because the scan assumes well-formed text. It also runs
    // before any value is read, because QJsonObject keeps only one of two equal keys.
    if (const auto key = keyGivenTwice(bytes))
        return refused(QStringLiteral("the key \"%1\" is given twice in one object").arg(*key));
    const QJsonObject object = document.object();
    // "complete" may be absent; if present it must be the boolean true, so the string "true" is
    // refused.
    if (object.contains(QLatin1String("complete")) &&
        object.value(QLatin1String("complete")) != QJsonValue(true))
        return refused(QStringLiteral("it records a read that did not complete"));
    if (object.contains(QLatin1String("doubtful")) &&
        object.value(QLatin1String("doubtful")) != QJsonValue(0))
        return refused(QStringLiteral("it records replies that may be other frames'"));
    // "error" may be absent or null; anything else is quoted in the refusal.
    if (object.contains(QLatin1String("error")) && !object.value(QLatin1String("error")).isNull())
        return refused(QStringLiteral("it records an error, %1")
                           .arg(shown(object.value(QLatin1String("error")))));
    const QJsonValue list = object.value(QLatin1String("parameters"));
    if (!list.isArray()) return refused(QStringLiteral("no \"parameters\" array"));
    const QJsonArray entries = list.toArray();
    if (entries.isEmpty()) return refused(QStringLiteral("the \"parameters\" array is empty"));
    ParamFile file;
    // Holds one flag per parameter, indexed by number minus firstParameter. wholeIn has already
    // kept the number within the page range, so the index is in bounds; with firstParameter 90,
    // parameter 93 lands on index 3.
    std::array<bool, pageCount> seen{};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString where = QStringLiteral("parameters[%1]").arg(i);
        if (!entries[i].isObject())
            return refused(
                QStringLiteral("%1 is not an object {\"number\": N, \"value\": V}").arg(where));
        const QJsonObject entry = entries[i].toObject();
        const QJsonValue numberValue = entry.value(QLatin1String("number"));
        const auto number = wholeIn(numberValue, firstParameter, firstParameter + pageCount - 1);
        if (!number)
            return refused(QStringLiteral("%1: the number is %2, not a parameter 90..97")
                               .arg(where, shown(numberValue)));
        const QJsonValue valueValue = entry.value(QLatin1String("value"));
        // The 0..255 range keeps the uint8_t cast below from ever truncating.
        const auto value = wholeIn(valueValue, 0, 255);
        if (!value)
            return refused(QStringLiteral("%1: parameter %2's value is %3, not 0..255")
                               .arg(where)
                               .arg(*number)
                               .arg(shown(valueValue)));
        bool& once = seen[static_cast<size_t>(*number - firstParameter)];
        if (once)
            return refused(
                QStringLiteral("%1: parameter %2 is given twice").arg(where).arg(*number));
        once = true;
        // The file's order is kept, because the values are later written in this order.
        file.values.push_back({*number, static_cast<std::uint8_t>(*value)});
    }
    return file;
}

// The values are formatted without any check. For {90,2},{97,6} this gives one line:
// {"parameters": [{"number": 90, "value": 2}, {"number": 97, "value": 6}], "complete": true,
// "doubtful": 0, "error": null}, followed by a newline.
QByteArray paramFileText(const std::vector<ParamValue>& values) {
    QStringList entries;
    for (const ParamValue& p : values)
        entries << QStringLiteral("{\"number\": %1, \"value\": %2}").arg(p.number).arg(p.value);
    return QStringLiteral(
               "{\"parameters\": [%1], \"complete\": true, \"doubtful\": 0, \"error\": null}\n")
        .arg(entries.join(QStringLiteral(", ")))
        .toUtf8();
}

} // namespace engine
