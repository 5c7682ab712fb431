/*
 * Starts the controller simulator as a child, waits for its READY line on a pipe to learn the
 * pseudo-terminal behind the link, and later reads its trace file. The constructor makes a
 * temporary folder for the link and trace and spawns the simulator with signals reset; on any
 * start failure it stops the child and removes the folder before rethrowing. settledTrace asks
 * with SIGUSR2 for a numbered completion mark and polls the trace until it appears, while
 * traceLines hides such marks. waitForExit reaps the child and keeps its exit code, and stop goes
 * through it from SIGTERM to SIGKILL.
 */
#include "tests/support/SimProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::runtime_error failure(const std::string& what) {
    return std::runtime_error("SimProcess: " + what);
}

// Reads one line from fd, giving up at the deadline.
std::string readLine(int fd, Clock::time_point deadline) {
    // Reads one byte at a time so nothing past the newline is consumed, and the newline is not
    // kept.
    std::string line;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) throw failure("no READY line in time (got '" + line + "')");
        pollfd pfd{fd, POLLIN, 0};
        // A timeout or failed poll loops back to the deadline check, which throws with what was
        // read so far.
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        // End of file means the simulator closed stdout, usually by exiting before READY.
        if (n == 0) throw failure("simulator closed its output before READY ('" + line + "')");
        if (n < 0) {
            if (errno == EINTR) continue;
            throw failure(std::string("reading simulator output: ") + std::strerror(errno));
        }
        if (c == '\n') return line;
        line += c;
    }
}

} // namespace

SimProcess::SimProcess(std::vector<std::string> extraArgs, std::chrono::milliseconds readyTimeout) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamsel-sim-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw failure("mkdtemp failed");
    dir_ = pattern;
    linkPath_ = dir_ + "/tty";
    tracePath_ = dir_ + "/trace.txt";
    // A caller's own --link (e.g. a second simulator on the same path) wins.
    for (size_t i = 0; i + 1 < extraArgs.size(); ++i)
        if (extraArgs[i] == "--link") linkPath_ = extraArgs[i + 1];

    // linkPath_ takes the last --link among the extras; the extras follow the default pair on the
    // command line.
    std::vector<std::string> args{TAMSEL_SIM_PATH, "--link", linkPath_, "--trace", tracePath_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // Both ends are close-on-exec; the copy made by dup2 onto stdout does not carry the flag, so
    // the child keeps only its stdout.
    if (::pipe2(out, O_CLOEXEC) != 0) throw failure("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // A test runner may block or ignore signals; the simulator needs them as default.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    // The parent's write end is already closed, so the read end sees end of file if the simulator
    // exits before READY.
    if (rc != 0) {
        ::close(out[0]);
        pid_ = -1;
        std::filesystem::remove_all(dir_);
        throw failure(std::string("cannot start ") + TAMSEL_SIM_PATH + ": " + std::strerror(rc));
    }

    try {
        const std::string line = readLine(out[0], Clock::now() + readyTimeout);
        const std::string prefix = "READY " + linkPath_ + " ";
        // The line must read "READY <link> <device>", e.g. "READY /tmp/x/tty /dev/pts/7" gives
        // devicePath_ "/dev/pts/7".
        if (line.rfind(prefix, 0) != 0) throw failure("unexpected first line '" + line + "'");
        devicePath_ = line.substr(prefix.size());
    } catch (...) {
        ::close(out[0]);
        // A constructor that throws never runs the destructor, so the child and folder are cleaned
        // up here.
        stop();
        std::filesystem::remove_all(dir_);
        throw;
    }
    // The simulator prints nothing after READY; its errors go to the inherited stderr.
    ::close(out[0]);
}

SimProcess::~SimProcess() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

namespace {
// Trace lines starting with this text are completion marks, not traffic.
const std::string completeMark = "note trace complete ";

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

std::vector<std::string> SimProcess::traceLines() const {
    std::vector<std::string> lines = readLines(tracePath_);
    std::erase_if(lines, [](const std::string& l) { return l.rfind(completeMark, 0) == 0; });
    return lines;
}

std::vector<std::string> SimProcess::settledTrace(std::chrono::milliseconds timeout) const {
    // Each call waits for a new number, e.g. the third call for "note trace complete 3", so a mark
    // from an earlier call cannot end this wait; settles_ is mutable so this const method can
    // count.
    const std::string mark = completeMark + std::to_string(++settles_);
    signal(SIGUSR2);
    const auto deadline = Clock::now() + timeout;
    do {
        const auto lines = readLines(tracePath_);
        // The file is read again so that the result drops every mark.
        if (std::find(lines.begin(), lines.end(), mark) != lines.end()) return traceLines();
        std::this_thread::sleep_for(2ms);
    } while (Clock::now() < deadline);
    throw std::runtime_error("the simulator did not mark its trace complete");
}

std::string SimProcess::waitForTrace(const std::string& text,
                                     std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    // Re-reads the whole trace every 5 ms and returns the first matching line in file order;
    // do-while makes one look even with a zero timeout.
    do {
        for (const auto& line : traceLines())
            if (line.find(text) != std::string::npos) return line;
        std::this_thread::sleep_for(5ms);
    } while (Clock::now() < deadline);
    return {};
}

void SimProcess::signal(int sig) const {
    // Does nothing once pid_ is cleared, so a reused pid is never signalled.
    if (pid_ > 0) ::kill(pid_, sig);
}

bool SimProcess::waitForExit(std::chrono::milliseconds timeout) {
    // The child stays a zombie until reaped here, so its pid cannot be reused meanwhile.
    const auto deadline = Clock::now() + timeout;
    while (pid_ > 0) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        // ECHILD, when the child is no longer there to reap, is treated as exited with code -1.
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            // Only a normal exit gives a code; a child ended by a signal leaves -1.
            exitCode_ = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
            return true;
        }
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

void SimProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // The SIGKILL and the longer wait follow only when SIGTERM did not end it within three
    // seconds.
    if (waitForExit(3s)) return;
    ::kill(pid_, SIGKILL);
    waitForExit(10s);
}
