/*
 * Reads a run of controller memory one byte exchange at a time inside a single link command. It
 * collects bytes until the count is reached, the operator stops, or an exchange fails, then copies
 * the command's outcome into the result.
 */
#include "engine/MemoryRead.h"

#include "engine/Link.h"

namespace engine {

MemoryRead readMemory(Link& link, int address, int count, const Steps& steps) {
    MemoryRead result;
    const auto command = link.beginCommand();
    ExchangeStatus status = ExchangeStatus::Ok;
    for (int i = 0; i < count; ++i) {
        if (!steps.between()) {
            result.end = TransferEnd::Stopped;
            break;
        }
        // The address wraps at 16 bits, so 0xFFFF + 1 reads 0x0000, passed as the signed value the
        // link takes.
        const auto at = static_cast<std::int16_t>(static_cast<std::uint16_t>(address + i));
        const Exchange read = link.readByte(at);
        if (!read.ok()) {
            status = read.status;
            // A failure while the operator has gone counts as a stop, not a link failure.
            result.end = steps.gone() ? TransferEnd::Stopped : TransferEnd::Failed;
            break;
        }
        result.bytes.append(static_cast<char>(read.reply));
    }
    // The outcome carries the failing exchange's status, or Ok when every byte came or the run was
    // stopped between bytes.
    static_cast<LinkOutcome&>(result) = command.outcome(status);
    return result;
}

} // namespace engine
