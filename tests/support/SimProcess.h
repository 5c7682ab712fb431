#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs the controller simulator (tamsel-sim) for one test, with its own device link and
// trace file in a fresh temporary folder.
//
// The constructor returns once the simulator has printed its READY line, so the link can
// be opened at once; it throws std::runtime_error when the simulator does not start or
// does not get ready in time. The destructor stops the process and removes the folder.
// Passing "--link PATH" among the extra arguments puts the device link there instead.
class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> extraArgs = {},
                        std::chrono::milliseconds readyTimeout = std::chrono::seconds(5));
    ~SimProcess();

    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The symlink to open as the serial port.
    const std::string& linkPath() const { return linkPath_; }
    // The pseudo-terminal device the link points to.
    const std::string& devicePath() const { return devicePath_; }
    const std::string& tracePath() const { return tracePath_; }
    pid_t pid() const { return pid_; }

    // The trace so far, one entry per line, without the lines that mark it complete.
    std::vector<std::string> traceLines() const;
    // For a client that has finished: the simulator reads all that waits, tells a
    // partial frame and marks its trace complete; this returns the trace then.
    // Throws std::runtime_error when no mark comes within the timeout.
    std::vector<std::string>
    settledTrace(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits until some trace line contains text; returns that line, or "" on timeout.
    std::string waitForTrace(const std::string& text,
                             std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;

    // Sends a signal to the simulator, e.g. SIGUSR1 to toggle its silent mode.
    void signal(int sig) const;

    // Waits until the process has exited on its own (e.g. after --hangup-after).
    bool waitForExit(std::chrono::milliseconds timeout);
    bool exited() const { return pid_ <= 0; }
    // The exit code once exited normally; -1 while running or after a signal.
    int exitCode() const { return exitCode_; }

    // SIGTERM, then SIGKILL if the simulator has not exited within a few seconds.
    void stop();

  private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    mutable int settles_ = 0; // marks asked for so far
    std::string dir_;
    std::string linkPath_;
    std::string devicePath_;
    std::string tracePath_;
};
