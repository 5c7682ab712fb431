#pragma once

#include "engine/Outcome.h"
#include "engine/Steps.h"
#include "engine/Upload.h"

#include <QByteArray>

namespace engine {

class Link;

struct MemoryRead : LinkOutcome {
    QByteArray bytes; // those read, in order, up to a failure or a stop
    TransferEnd end = TransferEnd::Done;
};

// Reads count bytes from address on, one exchange each, as one command; stops
// at the first that fails. Yields before each byte.
MemoryRead readMemory(Link& link, int address, int count, const Steps& steps);

} // namespace engine
