#include "tests/support/FakePort.h"

platform::OpenResult FakePort::open(const QString& dev, int b) {
    ++openCount;
    device = dev;
    baud = b;
    if (openFailure) {
        opened = false;
        auto r = *openFailure;
        r.device = dev;
        return r;
    }
    opened = true;
    partial.clear();
    platform::OpenResult r;
    r.device = dev;
    return r;
}

bool FakePort::write(const QByteArray& bytes) {
    if (!opened) return false;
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
        if (partial.size() >= 3) {
            const auto cmd = static_cast<unsigned char>(partial.at(2));
            expected = cmd == 0 ? 13 : cmd == 10 ? 5 : 9;
        }
        if (partial.size() < expected) continue;
        frames.push_back(partial);
        const bool isBurst = partial.size() == 5;
        if (!isBurst) {
            if (!script.empty()) {
                pending += script.front();
                script.pop_front();
            } else if (answer) {
                pending += answer(partial);
            }
        }
        partial.clear();
    }
    if (deliverOnWrite) deliver();
    return true;
}

int FakePort::waitForInput(int ms) {
    waits.push_back(ms);
    if (!opened) return -1;
    if (!input.isEmpty()) return 0;
    if (pending.isEmpty() || replyLatencyMs > ms) return -1;
    deliver();
    return opened && !input.isEmpty() ? replyLatencyMs : -1;
}

QByteArray FakePort::readAll() {
    if (!opened) return {};
    QByteArray out = input;
    input.clear();
    return out;
}

void FakePort::deliver() {
    if (unplugOnDeliver) {
        opened = false;
        return;
    }
    input += pending;
    pending.clear();
}

void FakeSleeper::sleepMs(int ms) {
    sleeps.push_back(ms);
    if (port) port->deliver();
    if (onSleep) onSleep();
}

QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced));
}
