/*
 * Simulates a serial port for tests on a microsecond clock that is shared with FakeSleeper. Writes
 * are cut into frames by length: 13 bytes when byte 2 is 0, 5 when it is 10, and 9 otherwise.
 * Every non-5-byte frame queues a reply, taken from script first and from the answer callback
 * second. Replies wait in pending until deliver() moves them to input, either on write when
 * deliverOnWrite is set, on waitForInput when the arrival time fits the wait, or on a sleep.
 */
#include "tests/support/FakePort.h"

platform::OpenResult FakePort::open(const platform::PortAddress& address, int b) {
    ++openCount;
    device = address.isGateway() ? address.name() : address.device();
    baud = b;
    if (onOpen) onOpen();
    if (openFailure) {
        opened = false;
        auto r = *openFailure;
        r.port = address;
        return r;
    }
    opened = true;
    partial.clear();
    platform::OpenResult r;
    r.port = address;
    r.note = openNote;
    return r;
}

bool FakePort::write(const QByteArray& bytes) {
    if (!opened) return false;
    // Once the countdown reaches 0, this write fails and closes the port. The count becomes -1 so
    // that later writes are not counted down.
    if (writesUntilUnplug == 0) {
        opened = false;
        writesUntilUnplug = -1;
        return false;
    }
    if (writesUntilUnplug > 0) --writesUntilUnplug;
    calls << QStringLiteral("write %1").arg(bytes.size());
    writes.push_back(bytes);
    wire += bytes;
    for (char c : bytes) {
        partial += c;
        int expected = 9;
        // Until byte 2 has arrived, a 9-byte frame is assumed.
        if (partial.size() >= 3) {
            const auto cmd = static_cast<unsigned char>(partial.at(2));
            expected = cmd == 0 ? 13 : cmd == 10 ? 5 : 9;
        }
        if (partial.size() < expected) continue;
        frames.push_back(partial);
        lastFrameLength = static_cast<int>(partial.size());
        // A 5-byte frame is a burst, which is recorded but never answered.
        const bool isBurst = partial.size() == 5;
        if (!isBurst) {
            if (!script.empty()) {
                inFlight(script.front());
                script.pop_front();
            } else if (answer) {
                inFlight(answer(partial));
            }
        }
        partial.clear();
    }
    if (deliverOnWrite && !pending.empty()) {
        // As soon as the line allows.
        clockUs += replyTimeUs(lastFrameLength);
        deliver();
    }
    return true;
}

// Counts one extra byte on top of the frame. A 9-byte frame at 9600 bit/s gives 10 × 10 ×
// 1,000,000 / 9600 = 10416 µs. A baud of 0 or less falls back to 9600.
qint64 FakePort::replyTimeUs(int frameLength) const {
    const int bitsPerSecond = baud > 0 ? baud : 9600;
    return (frameLength + 1) * 10 * qint64{1000000} / bitsPerSecond;
}

int FakePort::waitForInput(int ms) {
    waits.push_back(ms);
    if (!opened) return -1;
    if (!input.isEmpty()) return 0;
    // A non-negative replyAtUs overrides the computed line time plus replyLatencyMs.
    const qint64 arrivesUs =
        replyAtUs >= 0 ? replyAtUs : replyTimeUs(lastFrameLength) + replyLatencyMs * qint64{1000};
    // When no reply is pending or it would land after the wait, the whole wait passes on the clock
    // and the call times out.
    if (pending.empty() || arrivesUs > ms * qint64{1000}) {
        clockUs += ms * qint64{1000};
        return -1;
    }
    clockUs += arrivesUs;
    // The wait ends at the first reply's first byte; a later one is still on its way.
    deliver(1);
    // With a 9-byte frame at 9600 bit/s and no latency, this returns 10. If deliver unplugged the
    // port instead, it returns -1.
    return opened && !input.isEmpty() ? static_cast<int>(arrivesUs / 1000) : -1;
}

QByteArray FakePort::readAll() {
    if (!opened) return {};
    QByteArray out = input;
    input.clear();
    if (onRead && !out.isEmpty()) onRead(out);
    return out;
}

// An empty reply is dropped, so it leaves the frame unanswered.
void FakePort::inFlight(const QByteArray& reply) {
    if (!reply.isEmpty()) pending.push_back(reply);
}

void FakePort::deliver(std::size_t replies) {
    if (unplugOnDeliver) {
        opened = false;
        return;
    }
    for (; replies > 0 && !pending.empty(); --replies) {
        input += pending.front();
        pending.pop_front();
    }
}

void FakeSleeper::sleepMs(int ms) {
    sleeps.push_back(ms);
    (port ? port->clockUs : ownClockUs) += ms * qint64{1000};
    if (port && deliver) port->deliver();
    if (onSleep) onSleep();
}

// QByteArray::fromHex skips the spaces, so "A5 53" gives two bytes.
QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced));
}
