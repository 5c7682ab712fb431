/*
 * Runs a TCP listener on the loopback address, at a port the kernel picks, that acts as a
 * misbehaving network gateway for CLI tests. The constructor binds and reads the port back. For
 * FullBacklog it only fills the listen queue; every other behaviour gets a thread running serve.
 * serve accepts one connection, stores what it reads into got under the mutex, and answers as the
 * behaviour says. The destructor raises stopping, which serve checks after each 20 ms poll, then
 * joins the thread and closes the sockets. The test thread reads sent and got while serve runs,
 * through the atomic counter and the mutex.
 */
#include "tests/cli/HostileGateway.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in loopback(int port) {
    // Port 0 lets bind choose a free port; the constructor reads back which one with getsockname.
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return where;
}
} // namespace

HostileGateway::HostileGateway(Behaviour behaviour) : behaviour(behaviour) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where = loopback(0);
    socklen_t length = sizeof where;
    // Any failing step throws before a thread exists, so no test runs against a listener that was
    // never set up.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&where), length) != 0 ||
        ::listen(listener, behaviour == Behaviour::FullBacklog ? 0 : 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0)
        throw std::runtime_error("no listening socket");
    port_ = ntohs(where.sin_port);
    if (behaviour == Behaviour::FullBacklog) {
        // A backlog of 0 takes one connection; the rest wait for a SYN-ACK that
        // never comes, as the program's own connect will.
        for (int i = 0; i < 3; ++i) {
            // The socket is non-blocking, so connect returns at once instead of waiting on the
            // full queue. Its result is not checked, and the socket is kept in fillers until the
            // destructor.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const sockaddr_in to = loopback(port_);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            fillers.push_back(fd);
        }
        // FullBacklog starts no thread, so nothing ever accepts.
        return;
    }
    thread = std::thread([this] { serve(); });
}

HostileGateway::~HostileGateway() {
    // stopping is set before the join: serve sees it within one 20 ms poll, whether it is still
    // waiting to accept or already serving a connection.
    stopping = true;
    if (thread.joinable()) thread.join();
    for (const int fd : fillers)
        ::close(fd);
    ::close(listener);
}

QString HostileGateway::url(const char* scheme) const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(port_);
}

QByteArray HostileGateway::received() const {
    const std::lock_guard<std::mutex> guard(lock);
    // The copy is taken under the lock, so the caller never sees got while serve is appending to
    // it.
    return got;
}

bool HostileGateway::waitForReceived(int count, std::chrono::milliseconds within) const {
    const auto end = std::chrono::steady_clock::now() + within;
    // Checks every 5 ms. Each check copies got, so count is compared against every byte stored so
    // far, up to the storage cap in serve.
    while (std::chrono::steady_clock::now() < end) {
        if (received().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void HostileGateway::serve() {
    int connection = -1;
    while (!stopping && connection < 0) {
        pollfd p{listener, POLLIN, 0};
        // The 20 ms poll timeout lets the accept wait notice stopping even when the program never
        // connects.
        if (::poll(&p, 1, 20) > 0) connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (connection < 0) return;
    // Only Flood and EndlessSubnegotiation send a stream. Silent and WrongSpeed never ask to
    // write, and FullBacklog never reaches serve.
    const bool floods = behaviour != Behaviour::Silent && behaviour != Behaviour::WrongSpeed;
    bool confirmed = false;
    // Each send offers 64 KiB of 0x55; EndlessSubnegotiation refills the buffer with 0x42 just
    // below.
    QByteArray flood(64 * 1024, '\x55');
    if (behaviour == Behaviour::EndlessSubnegotiation) {
        // IAC SB COM-PORT, a speed answer's code, then bytes that never end it.
        flood.fill('\x42');
        const char opening[] = {'\xFF', '\xFA', '\x2C', '\x65'};
        if (::send(connection, opening, sizeof opening, MSG_NOSIGNAL) > 0) sent += sizeof opening;
    }
    char buffer[4096];
    while (!stopping) {
        // POLLOUT is asked for only when flooding, because an idle writable socket would otherwise
        // wake poll at once on every pass.
        pollfd p{connection, static_cast<short>(POLLIN | (floods ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        if (p.revents & POLLIN) {
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            // Zero means the peer closed and a negative value is a read error; either one ends the
            // connection.
            if (n <= 0) break;
            {
                const std::lock_guard<std::mutex> guard(lock);
                // Storing stops once got reaches 1 MiB. The last append may take it up to 4095
                // bytes past that, and reading goes on so the program's writes are still drained.
                if (got.size() < 1024 * 1024) got.append(buffer, n);
            }
            // Once asked anything: IAC SB COM-PORT, the speed's answer, 9600, IAC SE.
            const char slow[] = {'\xFF', '\xFA', '\x2C', '\x65', '\x00',
                                 '\x00', '\x25', '\x80', '\xFF', '\xF0'};
            // confirmed makes this answer go out once, after the first bytes read, whatever those
            // bytes were.
            if (behaviour == Behaviour::WrongSpeed && !confirmed &&
                ::send(connection, slow, sizeof slow, MSG_NOSIGNAL) > 0) {
                sent += sizeof slow;
                confirmed = true;
            }
        }
        if (p.revents & POLLOUT) {
            // MSG_DONTWAIT keeps a full send buffer from blocking the loop, and a partial send
            // counts only the bytes taken. MSG_NOSIGNAL turns a closed peer into an error return
            // instead of SIGPIPE.
            const ssize_t n =
                ::send(connection, flood.constData(), static_cast<size_t>(flood.size()),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            // EAGAIN only means the buffer is full for now; any other error ends the connection.
            if (n < 0 && errno != EAGAIN) break;
            if (n > 0) sent += n;
        }
        // This is checked after reading, so data that arrived together with a hangup is still
        // stored first.
        if (p.revents & (POLLERR | POLLHUP)) break;
    }
    ::close(connection);
}
