#pragma once

#include "engine/ConfigParams.h"
#include "engine/Outcome.h"
#include "engine/ParamFile.h"
#include "engine/Steps.h"
#include "engine/Upload.h"

#include <QString>
#include <optional>
#include <vector>

namespace engine {

class Link;

// Told as each parameter is written and as each is read back.
class ParamWriteListener {
  public:
    virtual ~ParamWriteListener() = default;
    virtual void written(const ParamValue& param) = 0;
    virtual void readBack(const ParamValue& expected, std::uint8_t got) = 0;
};

struct ParamWriteResult : LinkOutcome {
    TransferEnd end = TransferEnd::Done;
    int written = 0; // acknowledged writes, in order
    // The write that went out but was not acknowledged: the controller may hold it.
    std::optional<ParamValue> unacknowledged;
    std::vector<ParamValue> readBack;    // the values read back, in the file's order
    std::vector<ParamValue> differences; // of those, the ones unlike what was written
    bool differs() const { return !differences.empty(); }
};

// Writes each value in order, then reads each back and compares, as one
// command; the first exchange that fails ends it. Yields before each exchange.
ParamWriteResult writeParameters(Link& link, const std::vector<ParamValue>& values,
                                 ParamWriteListener& listener, const Steps& steps);

// How far a write got, for a stopped one: "2 of 8 parameters written, 0 read
// back", with the parameter whose acknowledge was lost named as perhaps written.
QString paramWriteProgress(const ParamWriteResult& result, std::size_t total);

struct ParamReadResult : LinkOutcome {
    std::vector<ParamValue> values; // those read, 90 first, up to a failure
    bool complete() const { return ok() && values.size() == pageCount; }
};

// Reads every parameter, 90 to 97, as one command; stops at the first that fails.
ParamReadResult readParameters(Link& link);

} // namespace engine
