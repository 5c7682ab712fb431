/*
 * Runs ser2net as a child process that serves one serial device on two loopback TCP ports, one raw
 * and one telnet with RFC 2217. The constructor makes a temporary folder, picks two free ports and
 * calls start, which writes a YAML config there, spawns ser2net in the foreground with its output
 * sent to a log, and polls the kernel's TCP table until both ports listen. A failed start is
 * followed by stop and a fresh pick of ports, for up to three tries. stop sends SIGTERM, moves to
 * SIGKILL after three seconds and reaps the child; restart reuses the same ports and folder.
 */
#include "tests/support/GatewayProcess.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so that ser2net gets the test's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const ser2netPath = "/usr/sbin/ser2net";

// Returns the exception rather than throwing it, so callers write throw failure(...), and every
// message names this helper.
std::runtime_error failure(const std::string& what) {
    return std::runtime_error("GatewayProcess: " + what);
}

// Port 0 leaves the choice to the kernel at bind time; both fields are stored in network byte
// order.
sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port nothing listens on right now; the kernel picks it.
int freePort() {
    // The port is read back with getsockname and the socket is closed again, so the port is free
    // only at the moment of return; the constructor retries because of that window.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        if (fd >= 0) ::close(fd);
        throw failure("no free port");
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

// Whether something listens on the loopback port, read from the kernel's table so
// that no probe connection makes ser2net open (and briefly hold) the device.
bool listening(int port) {
    std::ifstream table("/proc/net/tcp");
    char wanted[16];
    // The table shows the local address as hex address:port, so the port is printed as four
    // uppercase hex digits, e.g. port 8080 becomes 1F90 after the colon.
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    std::string line;
    std::getline(table, line); // header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        // Only the first four whitespace-separated fields are used: slot, local address, remote
        // address and state.
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A") return true;
    }
    return false;
}

} // namespace

bool GatewayProcess::available() {
    // Checks only that the fixed path is executable, not that it runs.
    return ::access(ser2netPath, X_OK) == 0;
}

GatewayProcess::GatewayProcess(std::string device) : device_(std::move(device)) {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR when set and non-empty, else /tmp; mkdtemp replaces the X's in place, which is why
    // the string's own buffer is passed.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamsel-gw-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw failure("mkdtemp failed");
    dir_ = pattern;
    // Another process may take a port between the pick and ser2net's bind: pick again.
    for (int attempt = 0;; ++attempt) {
        rawPort_ = freePort();
        telnetPort_ = freePort();
        try {
            // Attempts 0, 1 and 2 each pick new ports; only the third failure removes the folder
            // and rethrows that last error.
            start(5s);
            return;
        } catch (const std::runtime_error&) {
            // start can throw while ser2net is still running, e.g. when it is not ready in time,
            // so the child is stopped and reaped before the next try.
            stop();
            if (attempt == 2) {
                std::filesystem::remove_all(dir_);
                throw;
            }
        }
    }
}

GatewayProcess::~GatewayProcess() {
    // ser2net is stopped before its folder is removed; the error_code overload keeps the
    // destructor from throwing.
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void GatewayProcess::start(std::chrono::milliseconds readyTimeout) {
    const std::string config = dir_ + "/ser2net.yaml";
    {
        // Truncated on each start, so restart rewrites the same config.
        std::ofstream out(config, std::ios::trunc);
        // Each connection is a YAML anchor named by name; both open the device at 9600 bit/s, no
        // parity, 8 data bits, 1 stop bit, and kickolduser lets a new client take over from one
        // still connected.
        auto connection = [&](const char* name, const std::string& accepter) {
            out << "connection: &" << name << "\n"
                << "  accepter: " << accepter << "\n"
                << "  connector: serialdev," << device_ << ",9600n81,local\n"
                << "  options:\n"
                << "    kickolduser: true\n"
                // Replies go out as they come, not gathered for a few character times.
                << "    chardelay: false\n";
        };
        connection("raw", "tcp,127.0.0.1," + std::to_string(rawPort_));
        connection("rfc2217", "telnet(rfc2217),tcp,127.0.0.1," + std::to_string(telnetPort_));
        // Checked after both writes; the block closes the stream before ser2net reads the file.
        if (!out) throw failure("cannot write " + config);
    }
    const std::string pidFile = dir_ + "/ser2net.pid";
    // -n: stay in the foreground, -u: no UUCP lock files.
    std::vector<std::string> args{ser2netPath, "-n", "-u", "-c", config, "-P", pidFile};
    // Points into args, which must outlive the spawn; the list ends with nullptr.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // An empty mask and default handling of every signal, so the SIGTERM from stop takes effect
    // even when the test runner blocks or ignores signals.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Its chatter (e.g. about mDNS) goes to a log beside the config, not the test's output.
    const std::string log = dir_ + "/ser2net.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The log is opened on stdout first, then stderr is made a copy of it, so both streams append
    // to the same file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        pid_ = -1;
        throw failure(std::string("cannot start ser2net: ") + std::strerror(rc));
    }
    // Ready when both accepters listen (ser2net prints nothing then).
    const auto deadline = Clock::now() + readyTimeout;
    while (!(listening(rawPort_) && listening(telnetPort_))) {
        int status = 0;
        // WNOHANG checks the child without blocking, and a reaped child resets pid_ so that stop
        // does not signal it.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw failure("ser2net exited before it was ready");
        }
        if (Clock::now() >= deadline) throw failure("ser2net not ready in time");
        std::this_thread::sleep_for(10ms);
    }
}

void GatewayProcess::stop() {
    // Does nothing when no child is running, so the constructor's retries and the destructor after
    // an explicit stop are harmless.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + 3s;
    int status = 0;
    // waitpid returns 0 while the child runs; any other result ends the wait.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    pid_ = -1;
}

void GatewayProcess::restart() {
    stop();
    // Unlike the constructor, no new ports are picked and there is no retry if another process
    // took one meanwhile.
    start(std::chrono::seconds(5));
}
