// tamsel-sim: plays the controller on a pseudo-terminal for end-to-end tests and demos.

#include "sim/Controller.h"
#include "sim/FrameParser.h"
#include "sim/Options.h"
#include "sim/ReplyPolicy.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kTickPeriod = 100ms;
// A silence this long ends whatever partial frame is pending, so bursts and junk show up
// in the trace even when nothing follows them.
constexpr auto kIdleGap = 100ms;
// On hang-up, how long the last answer may wait to be read before the line goes dead.
constexpr auto kHangupDrainLimit = 2s;
constexpr auto kHangupSettle = 20ms;

unsigned bitsPerSecond(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 9600;
    }
}

struct Pending {
    Clock::time_point due;
    sim::Bytes bytes;
};

class Simulator {
  public:
    Simulator(const sim::Options& options, sim::Controller& controller)
        : options_(options), controller_(controller), policy_(options.faults) {}

    ~Simulator() {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }

    bool open(std::string& error);
    int run();

  private:
    void readInput();
    void settle();
    void handleFrame(const sim::Frame& frame, Clock::time_point lastByte);
    void traceDiscarded(const sim::Bytes& junk);
    void trace(const std::string& line);
    Clock::duration wireTime(std::size_t bytes) const;
    unsigned lineSpeed() const;
    void hangUp();
    void removeLink();

    const sim::Options& options_;
    sim::Controller& controller_;
    sim::ReplyPolicy policy_;
    sim::FrameParser parser_;
    std::deque<Pending> pending_;
    sim::Bytes held_; // an answer held for the next frame
    std::ofstream trace_;
    std::string device_;
    int master_ = -1;
    int slave_ = -1;
    Clock::time_point lastInput_;
    unsigned tracedSpeed_ = 0;
    int settles_ = 0;
};

bool Simulator::open(std::string& error) {
    char name[256] = {};
    termios tio{};
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    if (::openpty(&master_, &slave_, name, &tio, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    device_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // Replace an old link, but never a real file someone put there.
    struct stat st {};
    if (::lstat(options_.link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = options_.link + " exists and is not a symlink";
            return false;
        }
        ::unlink(options_.link.c_str());
    }
    if (::symlink(device_.c_str(), options_.link.c_str()) != 0) {
        error = "symlink " + options_.link + ": " + std::strerror(errno);
        return false;
    }
    if (!options_.trace.empty()) {
        trace_.open(options_.trace, std::ios::out | std::ios::trunc);
        if (!trace_) {
            error = "cannot write trace file " + options_.trace;
            removeLink();
            return false;
        }
    }
    return true;
}

void Simulator::trace(const std::string& line) {
    if (!trace_.is_open()) return;
    trace_ << line << '\n';
    trace_.flush();
}

unsigned Simulator::lineSpeed() const {
    termios tio{};
    // The client sets the speed on its own descriptor; the tty's settings are shared.
    if (::tcgetattr(slave_, &tio) == 0) return bitsPerSecond(::cfgetospeed(&tio));
    return 9600;
}

Clock::duration Simulator::wireTime(std::size_t bytes) const {
    return std::chrono::microseconds(bytes * 10 * 1000000 / lineSpeed());
}

void Simulator::traceDiscarded(const sim::Bytes& junk) {
    for (const auto& run : sim::splitDiscarded(junk))
        trace("ignored " + sim::toHex(run.bytes) + " -> no reply (" + run.label + ")");
}

void Simulator::handleFrame(const sim::Frame& frame, Clock::time_point lastByte) {
    traceDiscarded(parser_.takeDiscarded());
    if (options_.traceSpeed && lineSpeed() != tracedSpeed_) {
        tracedSpeed_ = lineSpeed();
        trace("note speed " + std::to_string(tracedSpeed_));
    }
    const sim::Answer answer = policy_.shape(controller_.execute(frame));
    const std::string reply = answer.bytes.empty() ? "no reply" : sim::toHex(answer.bytes);
    trace("frame " + sim::toHex(frame.bytes) + " -> " + reply + " (" + answer.note + ")");
    const auto lineEnd = lastByte + wireTime(frame.bytes.size());
    auto queue = [this](Clock::time_point due, const sim::Bytes& bytes) {
        if (!pending_.empty()) due = std::max(due, pending_.back().due);
        pending_.push_back({due, bytes});
    };
    if (!held_.empty()) {
        // As late as it can be and still come first: as this frame leaves the line.
        queue(lineEnd, held_);
        trace("note held answer " + sim::toHex(held_) + " sent");
        held_.clear();
        policy_.released();
    }
    if (answer.bytes.empty()) return;
    if (answer.held) {
        held_ = answer.bytes;
        return;
    }
    queue(lineEnd + std::chrono::microseconds(options_.turnaroundUs) +
              std::chrono::milliseconds(policy_.lateMs()),
          answer.bytes);
}

void Simulator::readInput() {
    std::uint8_t buf[512];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0) {
        // EIO means no side holds the device open; the slave we keep should prevent it,
        // but never spin on it.
        if (errno != EAGAIN && errno != EINTR) std::this_thread::sleep_for(50ms);
        return;
    }
    if (options_.echo) {
        if (n > 0 && ::write(master_, buf, static_cast<std::size_t>(n)) < 0 && errno != EAGAIN)
            trace(std::string("note write failed: ") + std::strerror(errno));
        return;
    }
    const auto now = Clock::now();
    lastInput_ = now;
    for (ssize_t i = 0; i < n; ++i)
        if (auto frame = parser_.push(buf[i])) handleFrame(*frame, now);
}

// Whoever drives the line says it has finished: what it wrote is read (the
// last bytes may still be on their way through the terminal layer, so until the
// line has been quiet for 50 ms), a partial frame is told as the idle gap would
// tell it, and a numbered line marks the trace complete up to here, so a test
// need not guess how long to wait.
void Simulator::settle() {
    const auto limit = Clock::now() + 2s; // a client still writing can't keep us here
    pollfd fd{master_, POLLIN, 0};
    while (Clock::now() < limit && ::poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN))
        readInput();
    if (!parser_.idle()) traceDiscarded(parser_.flush());
    trace("note trace complete " + std::to_string(++settles_));
}

void Simulator::removeLink() {
    // Leave the link alone if another simulator has taken it over meanwhile.
    char target[256] = {};
    const ssize_t n = ::readlink(options_.link.c_str(), target, sizeof target - 1);
    if (n > 0 && device_ == std::string(target, static_cast<std::size_t>(n)))
        ::unlink(options_.link.c_str());
}

void Simulator::hangUp() {
    // Let the client read the last answer first, as a cable pulled right after it. The
    // answer takes a moment to reach the slave's queue, so it cannot be counted at once.
    std::this_thread::sleep_for(kHangupSettle);
    const auto limit = Clock::now() + kHangupDrainLimit;
    int waiting = 0;
    while (Clock::now() < limit && ::ioctl(slave_, TIOCINQ, &waiting) == 0 && waiting > 0)
        std::this_thread::sleep_for(2ms);
    trace("note hang-up");
    removeLink();
    ::close(master_);
    ::close(slave_);
    master_ = slave_ = -1;
}

int Simulator::run() {
    // Signals come in as readable data beside the device, so none is lost between the
    // checks and the wait.
    sigset_t handled;
    sigemptyset(&handled);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
        sigaddset(&handled, sig);
    ::sigprocmask(SIG_BLOCK, &handled, nullptr);
    const int signals = ::signalfd(-1, &handled, SFD_CLOEXEC);
    if (signals < 0) {
        std::cerr << "tamsel-sim: signalfd: " << std::strerror(errno) << '\n';
        removeLink();
        return 1;
    }

    std::cout << "READY " << options_.link << ' ' << device_ << std::endl;

    auto nextTick = Clock::now() + kTickPeriod;
    bool stop = false;
    while (!stop) {
        auto now = Clock::now();
        while (!pending_.empty() && pending_.front().due <= now) {
            const sim::Bytes& bytes = pending_.front().bytes;
            if (::write(master_, bytes.data(), bytes.size()) < 0 && errno != EAGAIN)
                trace(std::string("note write failed: ") + std::strerror(errno));
            pending_.pop_front();
            if (pending_.empty() && policy_.hangupDue()) {
                ::close(signals);
                hangUp();
                return 0;
            }
        }
        if (now >= nextTick) {
            controller_.tick();
            nextTick = now + kTickPeriod;
        }
        if (!parser_.idle() && now - lastInput_ >= kIdleGap) traceDiscarded(parser_.flush());

        auto wake = nextTick;
        if (!pending_.empty()) wake = std::min(wake, pending_.front().due);
        if (!parser_.idle()) wake = std::min(wake, lastInput_ + kIdleGap);
        // Microsecond waits: at 115200 bit/s a frame is on the line for under a millisecond.
        const auto wait = std::chrono::ceil<std::chrono::microseconds>(
            std::max(Clock::duration::zero(), wake - now));
        const timespec timeout{static_cast<time_t>(wait.count() / 1000000),
                               static_cast<long>(wait.count() % 1000000) * 1000};

        pollfd fds[2] = {{master_, POLLIN, 0}, {signals, POLLIN, 0}};
        if (::ppoll(fds, 2, &timeout, nullptr) <= 0) continue;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signals, &info, sizeof info) == sizeof info) {
                if (info.ssi_signo == SIGUSR1) {
                    policy_.toggleSilent();
                    trace(std::string("note silent ") + (policy_.silent() ? "on" : "off"));
                } else if (info.ssi_signo == SIGUSR2) {
                    settle();
                } else {
                    stop = true;
                }
            }
        }
        if (fds[0].revents & POLLIN)
            readInput();
        else if (fds[0].revents)
            std::this_thread::sleep_for(50ms);
    }
    ::close(signals);
    trace("note stopped by signal");
    removeLink();
    return 0;
}

bool loadFile(sim::Controller& controller, std::uint16_t address, const std::string& path,
              std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    const sim::Bytes data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (address + data.size() > 0x10000) {
        error = path + " does not fit in memory at its address";
        return false;
    }
    for (std::size_t i = 0; i < data.size(); ++i)
        controller.poke(static_cast<std::uint16_t>(address + i), data[i]);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = sim::parseOptions({argv + 1, argv + argc}, error);
    if (!options) {
        std::cerr << "tamsel-sim: " << error << "\nTry 'tamsel-sim --help'.\n";
        return 2;
    }
    if (options->help) {
        std::cout << sim::usageText();
        return 0;
    }
    if (options->version) {
        std::cout << "tamsel-sim " TAMSEL_VERSION "\n";
        return 0;
    }

    sim::Controller controller;
    controller.setErrorStatus(options->errorStatus);
    controller.setRunning(options->run);
    for (const auto& [address, path] : options->loads)
        if (!loadFile(controller, address, path, error)) {
            std::cerr << "tamsel-sim: " << error << '\n';
            return 2;
        }
    for (const auto& [address, value] : options->sets)
        controller.poke(address, value);
    for (const std::uint16_t address : options->countedWords)
        controller.countWord(address);
    for (const std::uint16_t address : options->toggles)
        controller.toggleOnRead(address);

    std::signal(SIGPIPE, SIG_IGN);
    Simulator simulator(*options, controller);
    if (!simulator.open(error)) {
        std::cerr << "tamsel-sim: " << error << '\n';
        return 1;
    }
    const int code = simulator.run();
    if (!options->dump.empty()) {
        std::ofstream out(options->dump, std::ios::binary | std::ios::trunc);
        for (std::uint32_t address = 0; address < 0x10000; ++address)
            out.put(static_cast<char>(controller.peek(static_cast<std::uint16_t>(address))));
        if (!out.flush()) {
            std::cerr << "tamsel-sim: cannot write memory to " << options->dump << '\n';
            return 1;
        }
    }
    return code;
}
