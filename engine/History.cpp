/*
 * Writes and reads the history's JSON lines and fills in the entries that go into them.
 * historyLine builds each line by hand so the keys keep a fixed order and empty texts become null.
 * parseHistoryLine goes the other way. It rejects lines that are too long, are not JSON objects,
 * or lack a time or command. Every number is range-checked before it is converted, and a number
 * out of range is dropped. imageFacts, resultWord and completedEntry fill in the file, result and
 * time, face and port fields before a line is written.
 */
#include "engine/History.h"

#include "engine/IsoTime.h"
#include "engine/Outcome.h"
#include "engine/ProgramFiles.h"
#include "platform/History.h"
#include "platform/PortAddress.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>
#include <limits>

namespace engine {

namespace {

QString quoted(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("null");
    // Wrapping the text in a one-element array lets Qt do the JSON escaping; the surrounding
    // brackets are then cut off, leaving only the quoted string.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString numberOrNull(const std::optional<int>& number) {
    return number ? QString::number(*number) : QStringLiteral("null");
}

QString numberOrNull(const std::optional<qint64>& number) {
    return number ? QString::number(*number) : QStringLiteral("null");
}

// A small whole number, or none: anything else is no number of ours.
std::optional<int> byteOf(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // A value of 3.5 or -1 gives no number at all, because a fraction or a value out of range is
    // never truncated into a byte.
    if (!(number >= 0 && number <= 255) || number != std::floor(number)) return std::nullopt;
    return static_cast<int>(number);
}

// A whole number from low to high, or none: anything else is no number of ours.
std::optional<qint64> wholeOf(const QJsonObject& object, const char* key, qint64 low, qint64 high) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high)) ||
        number != std::floor(number))
        return std::nullopt;
    return static_cast<qint64>(number);
}

// An operand's value: a signed double word's at most.
std::optional<qint64> operandValueOf(const QJsonObject& object, const char* key) {
    return wholeOf(object, key, std::numeric_limits<qint32>::min(),
                   std::numeric_limits<qint32>::max());
}

QString textOf(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

} // namespace

QByteArray historyLine(const HistoryEntry& e) {
    const QStringList fields = {
        QStringLiteral("\"time\": ") + quoted(e.time),
        QStringLiteral("\"face\": ") + quoted(e.face),
        QStringLiteral("\"port\": ") + quoted(e.port),
        QStringLiteral("\"portResolved\": ") + quoted(e.portResolved),
        QStringLiteral("\"command\": ") + quoted(e.command),
        QStringLiteral("\"area\": ") + quoted(e.area),
        QStringLiteral("\"file\": ") + quoted(e.file),
        QStringLiteral("\"sha256\": ") + quoted(e.sha256),
        QStringLiteral("\"bytes\": ") +
            (e.bytes ? QString::number(*e.bytes) : QStringLiteral("null")),
        QStringLiteral("\"result\": ") + quoted(e.result),
        QStringLiteral("\"doubtful\": ") + QString::number(e.doubtful),
        // Newer fields after the older ones, so that no reader of those is moved.
        QStringLiteral("\"station\": ") + quoted(e.station),
        QStringLiteral("\"parameter\": ") + numberOrNull(e.parameter),
        QStringLiteral("\"value\": ") + numberOrNull(e.value),
        QStringLiteral("\"operand\": ") + quoted(e.operand),
        QStringLiteral("\"address\": ") + numberOrNull(e.address),
        QStringLiteral("\"oldValue\": ") + numberOrNull(e.oldValue),
        QStringLiteral("\"newValue\": ") + numberOrNull(e.newValue),
        QStringLiteral("\"readBack\": ") + numberOrNull(e.readBack),
    };
    // Joined by hand in field order: turning this into a QJsonObject would re-sort the keys
    // alphabetically.
    return (u'{' + fields.join(QStringLiteral(", ")) + QStringLiteral("}\n")).toUtf8();
}

std::optional<HistoryEntry> parseHistoryLine(const QByteArray& line) {
    // The length is checked before parsing, so an overlong line never reaches the JSON parser.
    if (line.size() > longestHistoryLine) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject o = document.object();
    HistoryEntry e;
    e.time = textOf(o, "time");
    e.command = textOf(o, "command");
    if (e.time.isEmpty() || e.command.isEmpty()) return std::nullopt;
    e.face = textOf(o, "face");
    e.port = textOf(o, "port");
    e.portResolved = textOf(o, "portResolved");
    e.area = textOf(o, "area");
    e.file = textOf(o, "file");
    e.sha256 = textOf(o, "sha256");
    e.result = textOf(o, "result");
    // Counts no program writes past 2^53; anything else there is no entry of ours,
    // and a double out of range must never reach the conversion.
    const QJsonValue bytes = o.value(QLatin1String("bytes"));
    if (bytes.isDouble()) {
        const double count = bytes.toDouble();
        // 2^53 is the largest count a double still holds exactly; the negated test also turns away
        // NaN. A bad count rejects the whole line, whereas a bad parameter or value only leaves
        // that field empty.
        if (!(count >= 0 && count <= 9007199254740992.0) || count != std::floor(count))
            return std::nullopt;
        e.bytes = static_cast<qint64>(count);
    }
    // A missing or non-numeric doubtful field reads as 0.
    e.doubtful = o.value(QLatin1String("doubtful")).toInt();
    e.station = textOf(o, "station");
    e.parameter = byteOf(o, "parameter");
    e.value = byteOf(o, "value");
    e.operand = textOf(o, "operand");
    // Only addresses 0..0x7FFF are kept; any other value leaves the address empty.
    if (const auto address = wholeOf(o, "address", 0, 0x7FFF))
        e.address = static_cast<int>(*address);
    e.oldValue = operandValueOf(o, "oldValue");
    e.newValue = operandValueOf(o, "newValue");
    e.readBack = operandValueOf(o, "readBack");
    return e;
}

HistoryEntry imageFacts(const QString& path, const Image& image) {
    HistoryEntry facts;
    facts.file = path;
    // Only the first image.length bytes are hashed, and a failed image gets no hash, which later
    // writes as null.
    if (image.ok()) facts.sha256 = sha256Hex(image.bytes.left(image.length));
    return facts;
}

QString resultWord(const LinkOutcome& outcome, bool differs) {
    // An error word is checked first, so a command that both failed and found differences is
    // recorded with its error.
    if (const auto error = outcomeError(outcome)) return *error;
    return differs ? QStringLiteral("differs") : QStringLiteral("ok");
}

HistoryEntry completedEntry(HistoryEntry entry, const QString& face,
                            const platform::PortAddress& port, const QString& station) {
    // Time, face, port and station are set last, overwriting whatever the caller put there; the
    // file becomes absolute so it still names the same file from another directory.
    entry.time = isoTime(QDateTime::currentDateTime());
    entry.face = face;
    entry.port = port.typed();
    entry.portResolved = platform::resolvedPort(port);
    entry.file = platform::absoluteFile(entry.file);
    entry.station = station;
    return entry;
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace engine
