#include "engine/SettledRead.h"

#include "engine/Link.h"

namespace engine {

namespace {

struct OneByte {
    Exchange got;
    int reReads = 0;
    bool doubtful = false;
    bool earlierDoubted = false; // the first read's frame found bytes waiting
};

// Reads the byte until a read has no doubt, or maxReReads more reads.
OneByte readOne(Link& link, CommandScope& command, std::int32_t address) {
    OneByte byte;
    const auto at = static_cast<std::int16_t>(static_cast<std::uint16_t>(address));
    const auto first = command.doubtMark();
    for (;;) {
        const auto before = command.doubtMark();
        byte.got = link.readByte(at);
        byte.doubtful = command.doubtfulReplies() > before.doubtful;
        // A re-read's own waiting bytes speak of a read already doubted.
        if (byte.reReads == 0) byte.earlierDoubted = command.earlierReplyDoubtedSince(before);
        if (!byte.got.ok() || !byte.doubtful || byte.reReads == maxReReads) {
            // Settled, the caller takes the doubt back once it knows the byte
            // before; doubtful still, only the read taken counts.
            if (byte.doubtful) command.takeBackDoubt(first, before);
            return byte;
        }
        ++byte.reReads;
    }
}

} // namespace

SettledRead readSettled(Link& link, CommandScope& command, std::int32_t address, bool hasPrevious) {
    const auto mark = command.doubtMark();
    const OneByte byte = readOne(link, command, address);
    SettledRead read;
    read.got = byte.got;
    read.reReads = byte.reReads;
    read.doubtful = byte.doubtful;
    if (!read.got.ok() || read.doubtful) return read;
    if (byte.earlierDoubted && hasPrevious) {
        const OneByte previous = readOne(link, command, address - 1);
        read.reReads += 1 + previous.reReads;
        if (!previous.got.ok()) {
            read.got = previous.got;
            return read;
        }
        // Bytes waiting before this read speak of the value just taken: no
        // further going back, the doubt stays.
        read.doubtful = previous.doubtful || previous.earlierDoubted;
        if (read.doubtful) return read;
        read.previous = previous.got.reply;
    }
    command.takeBackDoubt(mark);
    return read;
}

} // namespace engine
