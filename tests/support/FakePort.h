#pragma once

#include "platform/SerialPort.h"
#include "platform/Sleeper.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// A scripted controller behind a fake serial port. Each complete frame written
// takes the next scripted reply; the reply "arrives" at the next sleep, as on a
// real line, so a clear of the input right after the write does not lose it.
class FakePort : public platform::SerialPort {
  public:
    platform::OpenResult open(const platform::PortAddress& address, int baud) override;
    void close() override {
        if (opened && onClose) onClose();
        opened = false;
    }
    bool isOpen() const override { return opened; }
    bool write(const QByteArray& bytes) override;
    int bytesWaiting() override { return opened ? static_cast<int>(input.size()) : 0; }
    // The reply arrives after replyLatencyMs: within the wait, it is delivered at
    // once; beyond it, nothing comes now and it is waiting at the next look.
    int waitForInput(int ms) override;
    QByteArray readAll() override;
    void clearInput() override {
        calls << QStringLiteral("clear");
        input.clear();
    }
    void setLowLatency(bool on) override { lowLatency = on; }
    std::optional<bool> lowLatency; // as last asked

    // Called by FakeSleeper: whatever the controller sent is now waiting (or the
    // first replies only).
    void deliver(std::size_t replies = SIZE_MAX);
    // A reply on its way, arriving as the frames' replies do, after those before it.
    void inFlight(const QByteArray& reply);
    // After each read that took bytes, with what it took.
    std::function<void(const QByteArray& taken)> onRead;

    // Everything written, in order, and each write call on its own.
    QByteArray wire;
    std::vector<QByteArray> writes;
    std::vector<QByteArray> frames; // complete frames and bursts, split by command length
    QStringList calls;              // "write N" and "clear", in order

    // One entry per frame, used in order; an empty entry is silence. When the
    // script runs out, answer() decides (default: silence).
    std::deque<QByteArray> script;
    std::function<QByteArray(const QByteArray& frame)> answer;

    // Open outcome for the next open calls; device (a gateway: its address) and
    // baud of the last one.
    std::optional<platform::OpenResult> openFailure;
    QString openNote; // what a successful open says besides
    QString device;
    int baud = 0;
    int openCount = 0;
    std::function<void()> onClose; // when an open port is closed
    std::function<void()> onOpen;  // at each open, before its outcome

    // How long the controller takes to answer, for waitForInput; and a controller
    // so quick that its reply is waiting as soon as the frame is written.
    int replyLatencyMs = 0;
    bool deliverOnWrite = false;
    std::vector<int> waits; // each waitForInput's limit
    // The fake time in microseconds: sleeps and waits move it on; a reply comes
    // no sooner than the frame and the reply byte take on the line at the speed
    // opened, plus replyLatencyMs.
    qint64 clockUs = 0;
    // When set, the reply comes this many microseconds after its frame was
    // written, however soon that is: noise, or an echo.
    qint64 replyAtUs = -1;
    qint64 replyTimeUs(int frameLength) const;
    // Bytes waiting before anything was written: stale input.
    void preload(const QByteArray& stale) { input += stale; }

    // Pull the plug after this many more write calls (the write fails).
    int writesUntilUnplug = -1;
    // When set, reads after a sleep find the device gone.
    bool unplugOnDeliver = false;

  private:
    bool opened = false;
    int lastFrameLength = 9;
    std::deque<QByteArray> pending; // replies on their way, each arriving whole
    QByteArray input;
    QByteArray partial;
};

class FakeSleeper : public platform::Sleeper {
  public:
    // With deliver false the port's clock runs on at each sleep, but what is in
    // flight arrives only when the test says so.
    explicit FakeSleeper(FakePort* port = nullptr, bool deliver = true)
        : port(port), deliver(deliver) {}
    void sleepMs(int ms) override;
    qint64 nowUs() override { return port ? port->clockUs : ownClockUs; }
    std::vector<int> sleeps;
    std::function<void()> onSleep;

  private:
    FakePort* port;
    bool deliver;
    qint64 ownClockUs = 0;
};

// Bytes written as a test literal: hex("04 00 04 00").
QByteArray hex(const char* spaced);
