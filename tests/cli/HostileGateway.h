#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A gateway that misbehaves, on 127.0.0.1 at a free port, served by a thread of
// the test: it takes one connection and keeps what it is sent, and may answer
// with a flood that never ends.
class HostileGateway {
  public:
    enum class Behaviour {
        Silent,                // takes the connection, answers nothing
        Flood,                 // sends 0x55 as fast as it can be taken
        EndlessSubnegotiation, // opens a telnet subnegotiation and never ends it
        FullBacklog,           // listens but never accepts, its backlog full
        WrongSpeed,            // confirms 9600 bit/s whatever speed it is asked for
    };
    explicit HostileGateway(Behaviour behaviour);
    ~HostileGateway();
    HostileGateway(const HostileGateway&) = delete;
    HostileGateway& operator=(const HostileGateway&) = delete;

    QString url(const char* scheme) const;
    int port() const { return port_; }
    // What the program sent, as it came.
    QByteArray received() const;
    // Until at least count bytes came, or the time is up.
    bool waitForReceived(int count, std::chrono::milliseconds within) const;
    long long bytesSent() const { return sent; }

  private:
    void serve();

    const Behaviour behaviour;
    int listener = -1;
    int port_ = 0;
    std::vector<int> fillers; // connections that fill the backlog
    std::atomic<bool> stopping{false};
    std::atomic<long long> sent{0};
    mutable std::mutex lock;
    QByteArray got;
    std::thread thread;
};
