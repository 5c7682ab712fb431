/*
 * Shapes what the controller wants to answer into the bytes that go out, applying the fault
 * options in turn. A frame with no reply changes no counter, and after hang-up nothing is sent.
 * due_ counts every frame that wanted a reply and drives the every-Nth faults, while answered_
 * counts only the answers actually built.
 */
#include "sim/ReplyPolicy.h"

namespace sim {

Answer ReplyPolicy::shape(const Outcome& outcome) {
    Answer answer{{}, outcome.note};
    if (!outcome.reply) return answer;
    if (hangupDue()) {
        answer.note += ", after hang-up";
        return answer;
    }
    // Dropped and silent frames still count here, so with dropEvery 3 the third, sixth and ninth
    // frames wanting a reply go unanswered.
    ++due_;
    if (faults_.silent) {
        answer.note += ", silent";
        return answer;
    }
    if (faults_.dropEvery > 0 && due_ % faults_.dropEvery == 0) {
        answer.note += ", dropped";
        return answer;
    }
    answer.bytes.assign(static_cast<std::size_t>(faults_.garbage), kGarbageByte);
    // Only an acknowledgement is swapped for the wrong reply.
    const bool wrong = outcome.ack && faults_.wrongReply;
    answer.bytes.push_back(wrong ? *faults_.wrongReply : *outcome.reply);
    answer.bytes.insert(answer.bytes.end(), static_cast<std::size_t>(faults_.trailing),
                        kGarbageByte);
    const bool stray = faults_.strayEvery > 0 && due_ % faults_.strayEvery == 0;
    if (stray) answer.bytes.push_back(kGarbageByte);
    if (wrong) answer.note += ", wrong reply";
    if (faults_.garbage > 0) answer.note += ", garbage first";
    if (faults_.trailing > 0) answer.note += ", garbage after";
    if (stray) answer.note += ", a stray byte after";
    if (faults_.lateMs > 0) answer.note += ", late";
    // holding_ stops a second hold from starting until released() is called.
    if (faults_.holdEvery > 0 && due_ % faults_.holdEvery == 0 && !holding_) {
        answer.held = holding_ = true;
        answer.note += ", held for the next frame";
    }
    ++answered_;
    return answer;
}

} // namespace sim
