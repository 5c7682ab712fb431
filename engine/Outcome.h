#pragma once

#include "engine/LinkDoctor.h"
#include "engine/LinkListener.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace engine {

// How an operation ended on the link; every operation's result carries it.
struct LinkOutcome {
    // Of the exchange that ended the operation early; Ok when none did.
    ExchangeStatus status = ExchangeStatus::Ok;
    // Replies taken though they may belong to another frame.
    int doubtfulReplies = 0;
    // Of those, the ones taken among bytes that are no reply.
    int noisyReplies = 0;
    bool ok() const { return status == ExchangeStatus::Ok; }
};

// An operation of one exchange: its reply byte (0 when the link gave up).
struct ReplyResult : LinkOutcome {
    std::uint8_t reply = 0;
};

// What an outcome tells the operator beyond the operation's own verdict, with
// the advice in the face's words: empty for a clean run, else why values or
// acknowledges may not be the controller's answers. A failed exchange is not
// worded here: the link's listener told it as it happened. `mode` is the reply
// mode the command ran in: Fast reply is not advised when it was on.
QString outcomeWords(const LinkOutcome& outcome, const SettingWords& words, ReplyMode mode);

// What went wrong, in one word for scripts and the history: "no reply", "wrong
// reply", "port lost", "no port", "interrupted", "doubtful replies"; nullopt
// for a clean run. A failed exchange outranks doubt.
std::optional<QString> outcomeError(const LinkOutcome& outcome);

// Why an operation stopped on the link, in a few words for a record: "port lost",
// "no reply", "wrong reply"; empty when it did not stop there.
QString stopWords(const LinkOutcome& outcome);

} // namespace engine
