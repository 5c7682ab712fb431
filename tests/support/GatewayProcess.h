#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

// ser2net for one test: it serves one serial device on 127.0.0.1 through two
// accepters, a raw TCP one (socket://) and a telnet one with the COM port option
// (rfc2217://), each on a free port. The constructor returns once both listen; it throws
// std::runtime_error when ser2net is missing or does not get ready in time. The destructor stops it
// by pid and removes its folder.
class GatewayProcess {
  public:
    explicit GatewayProcess(std::string device);
    ~GatewayProcess();

    GatewayProcess(const GatewayProcess&) = delete;
    GatewayProcess& operator=(const GatewayProcess&) = delete;

    std::string socketUrl() const { return "socket://127.0.0.1:" + std::to_string(rawPort_); }
    std::string rfc2217Url() const { return "rfc2217://127.0.0.1:" + std::to_string(telnetPort_); }
    pid_t pid() const { return pid_; }

    // SIGTERM, then SIGKILL if ser2net has not exited within a few seconds.
    void stop();
    // Starts it again on the same ports, as after a restart of the gateway.
    void restart();

    // Whether ser2net is installed where the tests look for it.
    static bool available();

  private:
    void start(std::chrono::milliseconds readyTimeout);

    std::string device_;
    std::string dir_;
    int rawPort_ = 0;
    int telnetPort_ = 0;
    pid_t pid_ = -1;
};
