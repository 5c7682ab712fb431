/*
 * Tests sim::parseOptions, which turns an argument list into Options or returns nothing and fills
 * an error message, and sim::usageText. One test sets every option at once and checks every field,
 * including the fault settings. Another feeds one bad input per case and expects an exact message
 * that names the option and the offending text. The last checks that the usage text mentions every
 * option, both signals and the phrase about unanswered frames.
 */
#include "sim/Options.h"

#include <gtest/gtest.h>

namespace {

// Copies the message out only when the caller passes a place for it, so most tests can ignore
// errors.
std::optional<sim::Options> parse(std::vector<std::string> args, std::string* error = nullptr) {
    std::string e;
    auto o = sim::parseOptions(args, e);
    if (error) *error = e;
    return o;
}

// Numbers are accepted in hex (0x12) or decimal (100); flags such as --run and --silent take no
// value, and each repeated --set or --toggle adds one entry.
TEST(Options, ReadsEveryOption) {
    const auto o = parse({"--link",         "/tmp/x", "--trace",         "t.txt",
                          "--dump",         "m.bin",  "--run",           "--error-status",
                          "0x12",           "--set",  "0x2050=1",        "--set",
                          "100=0xFF",       "--load", "0xA000:a.lcd",    "--silent",
                          "--wrong-reply",  "0x5A",   "--drop-every",    "3",
                          "--late",         "40",     "--garbage",       "2",
                          "--hangup-after", "5",      "--turnaround-us", "150",
                          "--toggle",       "0x2006", "--toggle",        "0x2005",
                          "--hold-every",   "7",      "--version"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->link, "/tmp/x");
    EXPECT_EQ(o->trace, "t.txt");
    EXPECT_EQ(o->dump, "m.bin");
    EXPECT_TRUE(o->run);
    EXPECT_EQ(o->errorStatus, 0x12);
    using Set = std::pair<std::uint16_t, std::uint8_t>;
    // Each --set is split at '=': "100=0xFF" gives address 100 in decimal and byte 0xFF.
    EXPECT_EQ(o->sets, (std::vector<Set>{{0x2050, 1}, {100, 0xFF}}));
    ASSERT_EQ(o->loads.size(), 1u);
    // --load splits at ':' into an address and a file name.
    EXPECT_EQ(o->loads[0].first, 0xA000);
    EXPECT_EQ(o->loads[0].second, "a.lcd");
    EXPECT_TRUE(o->faults.silent);
    EXPECT_EQ(o->faults.wrongReply, 0x5A);
    EXPECT_EQ(o->faults.dropEvery, 3);
    EXPECT_EQ(o->faults.lateMs, 40);
    EXPECT_EQ(o->faults.garbage, 2);
    EXPECT_EQ(o->faults.hangupAfter, 5);
    EXPECT_EQ(o->faults.holdEvery, 7);
    EXPECT_EQ(o->turnaroundUs, 150);
    // Toggles keep the order given, 0x2006 before 0x2005, without sorting.
    EXPECT_EQ(o->toggles, (std::vector<std::uint16_t>{0x2006, 0x2005}));
    EXPECT_TRUE(o->version);
}

// An error status must fit 0 to 255, so 256 and -1 fail; an address past 0xFFFF fails the
// ADDR=BYTE shape check, while a bad byte has its own message. A missing trailing value and an
// empty path are each named.
TEST(Options, RejectsBadInputNamingWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--error-status", "256"}, "--error-status: bad number '256'"},
        {{"--error-status", "-1"}, "--error-status: bad number '-1'"},
        {{"--set", "0x10000=1"}, "--set: expected ADDR=BYTE, got '0x10000=1'"},
        {{"--set", "0x2050"}, "--set: expected ADDR=BYTE, got '0x2050'"},
        {{"--set", "5=x"}, "--set: bad byte 'x'"},
        {{"--load", "0xA000"}, "--load: expected ADDR:FILE, got '0xA000'"},
        {{"--late"}, "--late needs a value"},
        {{"--garbage", "2x"}, "--garbage: bad number '2x'"},
        {{"--link", ""}, "--link needs a path"},
        {{"--toggle"}, "--toggle needs a value"},
        {{"--bogus"}, "unknown option '--bogus'"},
    };
    // The first argument names the failing case in the output.
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.args[0];
        EXPECT_EQ(error, c.error) << c.args[0];
    }
}

TEST(Options, UsageNamesEveryOption) {
    const std::string usage = sim::usageText();
    for (const char* name : {"--link",          "--trace",
                             "--dump",          "--run",
                             "--error-status",  "--set",
                             "--load",          "--silent",
                             "--wrong-reply",   "--drop-every",
                             "--late",          "--garbage",
                             "--hangup-after",  "--hold-every",
                             "--turnaround-us", "--toggle",
                             "--version",       "SIGUSR1",
                             "SIGUSR2",         "bad checksum or an unknown command"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

} // namespace
