// The driver's low-latency mode, through a fake driver.
#include "platform/LowLatency.h"

#include <gtest/gtest.h>
#include <vector>

using platform::LowLatency;

namespace {

// read returns `flags`; write records the value and stores it, unless `refuses` is set.
struct FakeDriver {
    std::optional<int> flags = 0x10;
    bool refuses = false;
    std::vector<int> written;

    LowLatency::Driver driver() {
        // The reader ignores the descriptor; std::nullopt from it stands for a driver without the
        // call.
        return {[this](int) { return flags; },
                [this](int, int value) {
                    // A refusing driver records nothing and leaves `flags` unchanged.
                    if (refuses) return false;
                    written.push_back(value);
                    flags = value;
                    return true;
                }};
    }
};

} // namespace

TEST(LowLatency, IsAskedForAtOpenAndGivenBackAtCloseOnlyWhenItWasOurs) {
    const int low = LowLatency::flag();
    // flag() of 0 means no low-latency bit on this system.
    if (low == 0) GTEST_SKIP() << "no low-latency mode on this system";
    const struct {
        const char* what;
        std::optional<int> before;
        bool refuses;
        std::vector<int> written;
        std::optional<int> after;
    } cases[] = {
        {"off: on, then off again", 0x10, false, {0x10 | low, 0x10}, 0x10},
        {"already on: left alone", 0x10 | low, false, {}, 0x10 | low},
        {"refused: nothing to give back", 0x10, true, {}, 0x10},
        {"no such driver call (a pty)", std::nullopt, false, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeDriver fake;
        fake.flags = c.before;
        fake.refuses = c.refuses;
        LowLatency lowLatency(fake.driver());
        // Descriptor 3 is passed to both driver calls and ignored by the fake.
        lowLatency.engage(3);
        lowLatency.restore(3);
        lowLatency.restore(3); // a second close gives back nothing more
        // Each value engage and restore passed to the setter, in order.
        EXPECT_EQ(fake.written, c.written) << c.what;
        EXPECT_EQ(fake.flags, c.after) << c.what;
    }
}

TEST(LowLatency, GivesBackOnlyItsOwnBit) {
    const int low = LowLatency::flag();
    if (low == 0) GTEST_SKIP() << "no low-latency mode on this system";
    FakeDriver fake;
    LowLatency lowLatency(fake.driver());
    lowLatency.engage(3);
    *fake.flags |= 0x1000; // someone else's change while the port was open
    lowLatency.restore(3);
    // restore clears only the low-latency bit: 0x10 | low | 0x1000 becomes 0x1010.
    EXPECT_EQ(fake.flags, 0x1010);
}
