#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The parameters file: the object `param get all --json` prints,
//   {"parameters": [{"number": 90, "value": 2}, ...], "complete": true,
//    "doubtful": 0, "error": null}
// read back to be written, or written by the CONFIG window.
namespace engine {

struct ParamValue {
    int number; // 90..97
    std::uint8_t value;
    friend bool operator==(const ParamValue&, const ParamValue&) = default;
};

// Largest file read: the full object is under 400 bytes; room for blanks.
constexpr qint64 largestParamFile = 64 * 1024;

struct ParamFile {
    std::vector<ParamValue> values; // in the file's order
    QString problem;                // empty when the file can be written as it is
    bool ok() const { return problem.isEmpty(); }
};

// Checks everything before a byte is sent: well-formed JSON, a "parameters"
// array of {"number", "value"} objects with known numbers, each at most once,
// whole values 0..255. A file that records a read gone wrong ("complete" false,
// "doubtful" above 0, an "error") is refused: its values may not be the
// controller's.
ParamFile readParamFile(const QByteArray& bytes);

// The object for these values, as a clean `param get all --json` prints it, with
// its line end.
QByteArray paramFileText(const std::vector<ParamValue>& values);

} // namespace engine
