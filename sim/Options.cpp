/*
 * Turns the simulator's arguments into an Options value and holds its usage text. parseOptions
 * walks the arguments once. An option that takes a value consumes the next argument, and numbers
 * go through a strict strtoul wrapper with a maximum for each option. The first problem stops the
 * walk and leaves its message in error. A repeated flag or path option replaces the earlier value,
 * while --set, --load, --count-word and --toggle append.
 */
#include "sim/Options.h"

#include <cerrno>
#include <cstdlib>

namespace sim {

namespace {

// Accepts decimal, 0x-hex and 0-octal like the C library does, but nothing trailing.
std::optional<unsigned long> parseNumber(const std::string& text, unsigned long max) {
    // Signs are refused here because strtoul would accept them and turn -1 into the largest
    // unsigned value. The empty check matters too: strtoul on "" gives 0 with end at the
    // terminator, which the test below would accept.
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    // Base 0 reads a leading 0x as hex and a leading 0 as octal, so "010" is 8.
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // errno catches overflow (ERANGE). end must reach the terminator, so "12abc" or "5 " fails,
    // while leading spaces, which strtoul skips, still pass.
    if (errno != 0 || *end != '\0' || value > max) return std::nullopt;
    return value;
}

} // namespace

// Options that are not given keep their defaults. On failure nothing is returned and error names
// the option at fault.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // value consumes the next argument by advancing i, so the loop's own ++i then moves past
        // it. At the end of args it sets error and returns nothing.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        // number sets its own error only for a bad number; when the value is missing, value has
        // already set one.
        auto number = [&](unsigned long max) -> std::optional<unsigned long> {
            const auto text = value();
            if (!text) return std::nullopt;
            const auto n = parseNumber(*text, max);
            if (!n) error = name + ": bad number '" + *text + "'";
            return n;
        };

        // Flags take no value, and repeating one changes nothing.
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--run") {
            o.run = true;
        } else if (name == "--trace-speed") {
            o.traceSpeed = true;
        } else if (name == "--echo") {
            o.echo = true;
        } else if (name == "--silent") {
            o.faults.silent = true;
        } else if (name == "--link" || name == "--trace" || name == "--dump") {
            // An empty path is refused, but any other text is kept without checking it.
            const auto text = value();
            if (!text) return std::nullopt;
            if (text->empty()) {
                error = name + " needs a path";
                return std::nullopt;
            }
            (name == "--link" ? o.link : name == "--trace" ? o.trace : o.dump) = *text;
        } else if (name == "--error-status" || name == "--wrong-reply") {
            // Both options take a byte, so the maximum is 0xFF: --error-status 0x10 gives 16, and
            // 256 is reported as a bad number.
            const auto n = number(0xFF);
            if (!n) return std::nullopt;
            if (name == "--error-status")
                o.errorStatus = static_cast<std::uint8_t>(*n);
            else
                o.faults.wrongReply = static_cast<std::uint8_t>(*n);
        } else if (name == "--turnaround-us") {
            // The cap of 1000000 microseconds, one second, keeps the int cast from overflowing.
            const auto n = number(1000000);
            if (!n) return std::nullopt;
            o.turnaroundUs = static_cast<int>(*n);
        } else if (name == "--drop-every" || name == "--late" || name == "--garbage" ||
                   name == "--trailing" || name == "--hangup-after" || name == "--hold-every" ||
                   name == "--stray-every") {
            // These seven options share the 100000 cap, and 0 is accepted like any other number;
            // exactly one of the ifs below matches.
            const auto n = number(100000);
            if (!n) return std::nullopt;
            const int v = static_cast<int>(*n);
            if (name == "--drop-every") o.faults.dropEvery = v;
            if (name == "--late") o.faults.lateMs = v;
            if (name == "--garbage") o.faults.garbage = v;
            if (name == "--trailing") o.faults.trailing = v;
            if (name == "--hangup-after") o.faults.hangupAfter = v;
            if (name == "--hold-every") o.faults.holdEvery = v;
            if (name == "--stray-every") o.faults.strayEvery = v;
        } else if (name == "--count-word") {
            // The cap is 0xFFFE because a counted word also uses the byte above its address; at
            // 0xFFFF the high byte would wrap around to 0x0000.
            const auto n = number(0xFFFE);
            if (!n) return std::nullopt;
            o.countedWords.push_back(static_cast<std::uint16_t>(*n));
        } else if (name == "--toggle") {
            // A toggle touches only one byte, so any address up to 0xFFFF is allowed; repeats are
            // appended.
            const auto n = number(0xFFFF);
            if (!n) return std::nullopt;
            o.toggles.push_back(static_cast<std::uint16_t>(*n));
        } else if (name == "--set" || name == "--load") {
            const auto text = value();
            if (!text) return std::nullopt;
            // The text is split at the first separator, so a loaded path may itself contain
            // colons: "0x100:a:b" loads file "a:b" at 0x100.
            const char separator = name == "--set" ? '=' : ':';
            const auto at = text->find(separator);
            // With no separator, or with a bad address before it, address stays empty and the
            // single error below reports the expected form.
            const auto address =
                at == std::string::npos ? std::nullopt : parseNumber(text->substr(0, at), 0xFFFF);
            const std::string rest = at == std::string::npos ? "" : text->substr(at + 1);
            // An empty part after the separator is refused too, as in "0x10=" or "0x10:".
            if (!address || rest.empty()) {
                error = name + ": expected " + (separator == '=' ? "ADDR=BYTE" : "ADDR:FILE") +
                        ", got '" + *text + "'";
                return std::nullopt;
            }
            const auto addr = static_cast<std::uint16_t>(*address);
            if (name == "--load") {
                // The file is only named here; parsing neither opens nor checks it.
                o.loads.emplace_back(addr, rest);
            } else {
                // The byte goes through the same parser with a maximum of 0xFF, so "0x1FF" or
                // "300" fails with its own message.
                const auto byte = parseNumber(rest, 0xFF);
                if (!byte) {
                    error = name + ": bad byte '" + rest + "'";
                    return std::nullopt;
                }
                o.sets.emplace_back(addr, static_cast<std::uint8_t>(*byte));
            }
        } else {
            // Anything else, including a stray value such as a bare number, counts as an unknown
            // option.
            error = "unknown option '" + name + "'";
            return std::nullopt;
        }
    }
    return o;
}

// A raw string literal, printed exactly as laid out, blank lines and indentation included.
std::string usageText() {
    return R"(Usage: tamsel-sim [options]

Plays the controller on a pseudo-terminal. Prints one line "READY <link> <device>" on
standard output once the device is ready, then answers command frames until SIGTERM or
SIGINT (which remove the link and exit with code 0). SIGUSR2 reads what comes until
the line has been quiet for 50 ms, tells a partial frame at once and traces "note trace
complete N" (N counts from 1), so a client that has finished knows when the trace holds
all it sent.

Every good frame is answered with one byte, no sooner than the frame's time on the line
at the speed the client set (10 bits per byte) plus a turnaround (default 1 ms).
Frames with a bad checksum or an unknown command get no reply; nor do the
resynchronisation burst, EEPROM commits of an area above 2, and parameter numbers
outside 90..97.

Options:
  --link PATH          symlink to the device, replacing an old one (default /tmp/tamsel-sim)
  --trace FILE         one line per frame, burst or junk received, with the reply
  --dump FILE          on exit, write all 65,536 bytes of memory to FILE
  --run                start in the run state (default: stopped)
  --error-status N     answer to the error status command (default 0)
  --turnaround-us N    think time after a frame before the answer (default 1000)
  --set ADDR=BYTE      preset one memory byte; repeatable (numbers: decimal or 0x hex)
  --load ADDR:FILE     copy a file into memory at ADDR; repeatable
  --count-word ADDR    the word at ADDR (little-endian) goes up by one before each
                       read of its low byte; repeatable
  --trace-speed        trace "note speed N" when a frame comes at another speed than
                       the one before (the first frame's speed included)
  --echo               be a loopback plug instead: send every byte received straight
                       back, and nothing else
  --toggle ADDR        bit 0 at ADDR flips after each read of ADDR; repeatable
  --help               this text
  --version            the version

Faults:
  --silent             execute frames but never reply (SIGUSR1 toggles this at run time)
  --wrong-reply BYTE   send BYTE instead of the acknowledge 0xA5
  --drop-every N       execute but do not answer every Nth frame that is due an answer
  --late MS            answer MS milliseconds later than normal
  --garbage N          send N bytes 0x5A before each answer
  --trailing N         send N bytes 0x5A after each answer
  --stray-every N      send one byte 0x5A after every Nth answer
  --hangup-after N     after answering N frames, close the device, remove the link, exit 0
  --hold-every N       hold every Nth answer until the next frame has come (the client's
                       retry after its wait ran out), send it then, as that frame's line
                       time ends, and answer the new frame a turnaround later: two
                       answers after the retry, the first one owed by the frame before

Memory that changes while running (every 100 ms):
  0x2050               bit 0 toggles (output O 0)
  0x20A0..0x20A7       a running light: exactly one byte is 1, the next one each step
  0x2200..0x2201       word 0, little-endian, counts up by one each step
  0x3B70..0x3BEF       the four LCD screens (32 bytes each) are the simulator's own:
                       screen 1 shows the run state and the last panel key (command 8),
                       screen 2 the counter word, screens 3 and 4 fixed text.
All other memory starts at 0 and changes only when a client or --set/--load writes it.

Parameters 90..97 start as 2 4 2 1 4 1 1 1.
)";
}

} // namespace sim
