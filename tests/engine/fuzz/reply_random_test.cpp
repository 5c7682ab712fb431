// A bounded, repeatable run of the reply checks: random replies and arrival
// times for runs of exchanges, from replies in time to a silent controller.
#include "tests/engine/fuzz/ReplyChecks.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

TEST(RandomReplies, TheLinkJudgesTwentyThousandRunsAsTheModelOfTheLineDoes) {
    std::mt19937 rng(20261212);
    int failures = 0;
    for (int n = 0; n < 20000 && failures < 10; ++n) {
        // Short runs often, long ones sometimes; bytes biased towards the
        // acknowledge, empty replies and replies in time.
        std::vector<std::uint8_t> bytes(
            std::uniform_int_distribution<int>(1, n % 10 ? 40 : 400)(rng));
        for (auto& b : bytes) {
            const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
            b = pick < 3   ? 0xA5
                : pick < 6 ? static_cast<std::uint8_t>(pick - 3)
                           : static_cast<std::uint8_t>(rng());
        }
        const std::string fault = replycheck::checkReplies(bytes.data(), bytes.size());
        if (!fault.empty()) {
            ADD_FAILURE() << fault << " in run " << n;
            ++failures;
        }
    }
}
