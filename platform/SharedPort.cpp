/*
 * Finds the first pair of port addresses that reach one port, either by samePort or as two
 * gateways on one TCP port whose hosts share an address. Names are resolved on detached threads,
 * each sharing a Lookup with the waiter, so a resolver that hangs keeps only its own thread.
 * hostsOf starts every lookup before waiting on any and waits against one deadline;
 * firstSharedPort calls it at most once, and only when a gateway pair on one TCP port needs
 * comparing.
 */
#include "platform/SharedPort.h"

#include "platform/Interrupt.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#ifdef Q_OS_UNIX
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace platform {

namespace {

// One name's lookup, shared with the thread that does it: a resolver that never
// answers leaves its thread behind, never the run waiting on it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::vector<sockaddr_storage> found;
};

std::shared_ptr<Lookup> startLookup(const QString& host) {
    auto lookup = std::make_shared<Lookup>();
#ifdef Q_OS_UNIX
    // The thread holds its own shared_ptr, so the Lookup outlives a waiter that has given up and
    // returned.
    std::thread([lookup, name = host.toStdString()] {
        std::vector<sockaddr_storage> found;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) == 0) {
            for (const addrinfo* each = list; each; each = each->ai_next) {
                sockaddr_storage address{};
                // An address longer than sockaddr_storage cannot be copied whole and is dropped.
                if (each->ai_addrlen > sizeof address) continue;
                std::memcpy(&address, each->ai_addr, each->ai_addrlen);
                found.push_back(address);
            }
            ::freeaddrinfo(list);
        }
        // found is filled under the lock before done is set, so a waiter that sees done also sees
        // the full list.
        const std::lock_guard lock(lookup->mutex);
        lookup->found = std::move(found);
        lookup->done = true;
        lookup->ended.notify_all();
    }).detach();
#else
    Q_UNUSED(host);
    // No lookup runs here: done at once with no addresses, so names are compared as typed.
    lookup->done = true;
#endif
    return lookup;
}

// A gateway's host as addresses; empty when its name was not found in time.
struct Host {
    QList<QHostAddress> addresses;
    QString name; // lower case, for hosts with no address
};

bool sameHost(const Host& a, const Host& b) {
    // When either side has no addresses, only the lower-cased names are compared: "Gateway"
    // matches "gateway", but an unresolved name never matches a literal address.
    if (a.addresses.isEmpty() || b.addresses.isEmpty()) return a.name == b.name;
    for (const QHostAddress& x : a.addresses)
        for (const QHostAddress& y : b.addresses)
            if (x.isEqual(y, QHostAddress::ConvertV4MappedToIPv4)) return true;
    return false;
}

std::vector<Host> hostsOf(const std::vector<PortAddress>& ports, int lookupMs) {
    std::vector<Host> hosts(ports.size());
    std::vector<std::shared_ptr<Lookup>> lookups(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (!ports[i].isGateway()) continue;
        hosts[i].name = ports[i].host().toLower();
        QHostAddress literal;
        // A literal address needs no lookup.
        if (literal.setAddress(ports[i].host()))
            hosts[i].addresses = {literal};
        else
            lookups[i] = startLookup(ports[i].host());
    }
    // One deadline covers every lookup, so the whole wait is about lookupMs, not lookupMs per
    // host.
    const QDeadlineTimer deadline(lookupMs);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (!lookups[i]) continue;
        std::unique_lock lock(lookups[i]->mutex);
        while (!lookups[i]->done && !deadline.hasExpired() && !interruptRequested())
            lookups[i]->ended.wait_for(lock, std::chrono::milliseconds(20));
        // A lookup still running at the deadline leaves this host with no addresses.
        if (!lookups[i]->done) continue;
        for (const sockaddr_storage& each : lookups[i]->found)
            hosts[i].addresses << QHostAddress(reinterpret_cast<const sockaddr*>(&each));
    }
    return hosts;
}

} // namespace

std::optional<std::pair<std::size_t, std::size_t>>
firstSharedPort(const std::vector<PortAddress>& ports, int lookupMs) {
    std::vector<Host> hosts;
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = i + 1; j < ports.size(); ++j) {
            if (samePort(ports[i], ports[j])) return std::pair{i, j};
            if (!ports[i].isGateway() || !ports[j].isGateway() ||
                ports[i].tcpPort() != ports[j].tcpPort())
                continue;
            // Lookups start only when the first gateway pair on one TCP port appears, and then for
            // all ports at once.
            if (hosts.empty()) hosts = hostsOf(ports, lookupMs);
            if (sameHost(hosts[i], hosts[j])) return std::pair{i, j};
        }
    return std::nullopt;
}

} // namespace platform
