// The monitor that rides through a lost link, on a scripted port: what it draws,
// what it says of each gap, what goes on the wire while it waits, and how it ends.
#include "engine/MonitorGaps.h"
#include "engine/StlLine.h"
#include "tests/engine/EngineRig.h"

#include <functional>

namespace {

// One line per whole cycle ("cycle 1"), per gap ("gap port lost") and per return.
struct Seen : engine::MonitorValuesListener, engine::MonitorGapListener {
    void valuesCleared() override {}
    void valuesBegin(bool) override { rows.clear(); }
    void valueRow(const QString& row, const engine::MonitorValue& value) override {
        if (value.kind != engine::MonitorSlots::Kind::None) rows << row;
    }
    void valuesEnd() override {
        log << QStringLiteral("cycle ") + rows.join(u' ');
        if (onCycle) onCycle(++cycles);
    }
    void gapBegan(const engine::LinkOutcome& why) override {
        log << QStringLiteral("gap ") + engine::stopWords(why);
        if (onGap) onGap();
    }
    void gapEnded() override { log << QStringLiteral("back"); }

    QStringList rows;
    QStringList log;
    int cycles = 0;
    std::function<void(int cycle)> onCycle;
    std::function<void()> onGap;
};

struct MonitorGaps : EngineRig {
    engine::MonitorSession session;
    Seen seen;
    bool stop = false; // Ctrl-C, as the steps see it

    void SetUp() override {
        EngineRig::SetUp();
        memory[0x2005] = 1; // A I 5: one read a cycle
        engine::classifyLine(QStringLiteral("A I 5"), 0, session.pageSlots, false);
        session.running = true;
    }
    engine::MonitorResult run() {
        return engine::runMonitorThroughGaps(session, link, seen,
                                             {nullptr, [this] { return stop; }}, seen, sleeper);
    }
    // The frames sent so far from `from` on: "R2005" for a read of 0x2005, "B" for a burst.
    QStringList wire(std::size_t from = 0) const {
        QStringList out;
        for (std::size_t i = from; i < port.frames.size(); ++i) {
            const QByteArray& f = port.frames[i];
            out << (f.size() == 5
                        ? QStringLiteral("B")
                        : QStringLiteral("R%1%2")
                              .arg(static_cast<std::uint8_t>(f.at(5)), 2, 16, QChar(u'0'))
                              .arg(static_cast<std::uint8_t>(f.at(4)), 2, 16, QChar(u'0')));
        }
        return out;
    }
    int retryWaits() const {
        return static_cast<int>(
            std::count(sleeper.sleeps.begin(), sleeper.sleeps.end(), engine::monitorRetryMs));
    }
};

const QStringList failedRead = {"R2005", "B", "R2005", "B", "R2005", "B"};

} // namespace

// The controller falls silent after one cycle and answers again during the third
// wait: one gap, told once by the link and once to the face; each try is one
// read's three attempts, 2 s apart; the values go on where they left off.
TEST_F(MonitorGaps, ASilentControllerLeavesOneGapToldOnceAndItsTriesAreSpacedBySleeps) {
    seen.onCycle = [this](int cycle) {
        if (cycle == 1) silent = true;
        if (cycle == 3) session.running = false;
    };
    sleeper.onSleep = [this] {
        if (retryWaits() == 3) silent = false;
    };
    const engine::MonitorResult result = run();
    EXPECT_EQ(result.end, engine::MonitorEnd::Stopped);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(seen.log, (QStringList{"cycle 1", "gap no reply", "back", "cycle 1", "cycle 1"}));
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
    EXPECT_EQ(retryWaits(), 3);
    const QStringList whole = {"R2005"};
    EXPECT_EQ(wire(), whole + failedRead + failedRead + failedRead + whole + whole);
}

// The port goes mid-cycle and can't be opened for two tries: each try opens it
// once and sends nothing, quietly. Once the controller is back, a later failure
// is told again, as the start of a gap of its own.
TEST_F(MonitorGaps, ALostPortIsReopenedAtEachTryQuietlyAndTheNextGapIsToldAgain) {
    platform::OpenResult gone;
    gone.error = platform::OpenError::NoSuchDevice;
    gone.reason = QStringLiteral("no such device");
    std::size_t lostAt = 0;
    seen.onCycle = [&](int cycle) {
        if (cycle == 1) {
            port.writesUntilUnplug = 0; // the next read finds it gone
            port.openFailure = gone;
            lostAt = port.frames.size();
        }
        if (cycle == 2) silent = true;
        if (cycle == 3) session.running = false;
    };
    sleeper.onSleep = [&] {
        if (retryWaits() == 3) port.openFailure.reset();
        if (retryWaits() == 4) silent = false;
    };
    const int opensBefore = port.openCount;
    const engine::MonitorResult result = run();
    EXPECT_EQ(result.end, engine::MonitorEnd::Stopped);
    EXPECT_EQ(seen.log, (QStringList{"cycle 1", "gap port lost", "back", "cycle 1", "gap no reply",
                                     "back", "cycle 1"}));
    EXPECT_EQ(listener.messages, (QStringList{"No Comunication", "No Comunication"}));
    // Three tries open it: two refused, then the one that works.
    EXPECT_EQ(port.openCount - opensBefore, 3);
    const QStringList whole = {"R2005"};
    EXPECT_EQ(wire(lostAt), whole + failedRead + whole);
}

// A word whose reads both fail is one failure to the operator: the link's
// listener hears the first, and the gap is said once.
TEST_F(MonitorGaps, AWordWhoseReadsBothFailIsToldOnce) {
    session.pageSlots = {};
    engine::classifyLine(QStringLiteral("LDW 0"), 0, session.pageSlots, false);
    memory[0x2200] = 5;
    seen.onCycle = [this](int cycle) {
        if (cycle == 1) silent = true;
        if (cycle == 2) session.running = false;
    };
    sleeper.onSleep = [this] {
        if (retryWaits() == 1) silent = false;
    };
    run();
    EXPECT_EQ(seen.log, (QStringList{"cycle 5", "gap no reply", "back", "cycle 5"}));
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
}

// A word whose low byte's read fails while its high byte's answers would show
// the low byte as 0: that cycle is no value the controller holds. It is dropped
// and makes a gap; the next whole cycle ends it at once, without a wait.
TEST_F(MonitorGaps, ACycleWithAFailedReadInsideAWordIsDroppedAsAGap) {
    session.pageSlots = {};
    engine::classifyLine(QStringLiteral("LDW 0"), 0, session.pageSlots, false);
    memory[0x2200] = 5;
    // The second cycle's low byte is lost: its high byte is never read, and the
    // next try, after one wait, reads the word whole.
    port.script = {hex("05"), hex("00"), {}, {}, {}};
    seen.onCycle = [this](int cycle) {
        if (cycle == 2) session.running = false;
    };
    const engine::MonitorResult result = run();
    EXPECT_EQ(result.end, engine::MonitorEnd::Stopped);
    EXPECT_EQ(seen.log, (QStringList{"cycle 5", "gap no reply", "back", "cycle 5"}));
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
    EXPECT_EQ(retryWaits(), 1);
}

// Ctrl-C during the wait between tries, or a stop the face asks for in the gap
// (its recording could not take the gap), ends the run: no try after it.
TEST_F(MonitorGaps, AStopInTheGapEndsTheRunWithNothingMoreSent) {
    const struct {
        const char* what;
        bool byCtrlC;
        engine::MonitorEnd end;
    } cases[] = {
        {"Ctrl-C in the second wait", true, engine::MonitorEnd::OwnerGone},
        {"the face stops as the gap begins", false, engine::MonitorEnd::Stopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        port.frames.clear();
        sleeper.sleeps.clear();
        seen.log.clear();
        stop = silent = false;
        session.running = true;
        seen.onCycle = [this](int) { silent = true; };
        seen.onGap = [&] {
            if (!c.byCtrlC) session.running = false;
        };
        std::size_t framesAtStop = 0;
        sleeper.onSleep = [&] {
            if (c.byCtrlC && retryWaits() == 2 && !stop) {
                stop = true;
                framesAtStop = port.frames.size();
            }
        };
        const engine::MonitorResult result = run();
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(seen.log, (QStringList{"cycle 1", "gap no reply"}));
        EXPECT_EQ(retryWaits(), c.byCtrlC ? 2 : 1);
        if (c.byCtrlC) {
            EXPECT_EQ(port.frames.size(), framesAtStop);
        } else {
            EXPECT_EQ(wire(), QStringList({"R2005"}) + failedRead);
        }
    }
}
