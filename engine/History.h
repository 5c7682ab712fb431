#pragma once

#include "engine/MemoryAreas.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The history: a JSON line for every command that changed, or checked, what is
// in a controller, from either face.
namespace engine {

struct HistoryEntry {
    QString time = {};         // isoTime of the command's end
    QString face = {};         // "cli" or "window"
    QString port = {};         // as typed
    QString portResolved = {}; // the device a link or number stood for, or the gateway
    QString command = {};      // "upload", "save", "verify", "eeprom", "start", "stop", "param set"
    QString area = {};         // upload, save and eeprom: "program", "opanel" or "pmetre"
    QString file = {};         // the file read or written; empty: none
    QString sha256 = {};       // of the bytes sent, or saved; empty: none
    std::optional<qint64> bytes = {}; // acknowledged, compared or saved
    QString result = {};              // "ok", "differs", or the JSON error word of the command line
    int doubtful = 0;                 // replies that may have been another frame's
    QString station = {};             // the station the port was chosen by; empty: none
    std::optional<int> parameter = {};   // param set N VALUE: N
    std::optional<int> value = {};       // and VALUE
    QString operand = {};                // write: the operand as written, "W 12"; empty: none
    std::optional<int> address = {};     // its first byte (a word bit's: its word's)
    std::optional<qint64> oldValue = {}; // its value read before the write
    std::optional<qint64> newValue = {}; // the value asked
    std::optional<qint64> readBack = {}; // its value read after the write
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

} // namespace engine

namespace platform {
class PortAddress;
}

namespace engine {

// The entry as the history keeps it, the same for both faces: the time now, the
// face ("cli" or "window"), the port as typed and the device it stood for, the
// station (empty: none), and the file as an absolute path.
HistoryEntry completedEntry(HistoryEntry entry, const QString& face,
                            const platform::PortAddress& port, const QString& station);

// Longest line the history reads back; a longer one is bad and skipped.
constexpr qsizetype longestHistoryLine = 16 * 1024;

// The entry as one line of JSON, its line end included, keys in a fixed order;
// empty texts are null.
QByteArray historyLine(const HistoryEntry& entry);

// A line read back; nullopt when it is no entry (not JSON, no time or command).
std::optional<HistoryEntry> parseHistoryLine(const QByteArray& line);

struct Image;

// What the history keeps of a program file sent or compared: its path, the
// SHA-256 of its bytes (the image without its trailing 0).
HistoryEntry imageFacts(const QString& path, const Image& image);

struct LinkOutcome;

// A command's result for the history: "differs" when its comparison found
// differences, else the outcome's error word, else "ok".
QString resultWord(const LinkOutcome& outcome, bool differs = false);

// The lower-case hex SHA-256 of the bytes.
QString sha256Hex(const QByteArray& bytes);

} // namespace engine
