#include "engine/MonitorGaps.h"

#include "engine/Link.h"
#include "platform/Sleeper.h"

#include <optional>

namespace engine {

namespace {

// Stands between the link and the face's listeners. In a gap the tries fail
// quietly; the first whole cycle ends it. A cycle in which a read failed is no
// whole cycle: it is dropped, and is a gap's start.
class GapWatch : public MonitorValuesListener, public LinkListener {
  public:
    GapWatch(Link& link, MonitorValuesListener& values, MonitorGapListener& gaps)
        : link(link), told(link.currentListener()), values(values), gaps(gaps) {
        link.setListener(this);
    }
    ~GapWatch() override { link.setListener(told); }
    GapWatch(const GapWatch&) = delete;
    GapWatch& operator=(const GapWatch&) = delete;

    // Only the failure that breaks a cycle is told, and none in a gap: a word's
    // second read failing after its first says nothing new.
    void exchangeFailed(const LinkFailure& failure) override {
        if (!inGap && !broken && told) told->exchangeFailed(failure);
        if (!broken) broken = failure.status;
    }
    void portUnavailable(const platform::OpenResult& result) override {
        if (!inGap && !broken && told) told->portUnavailable(result);
        if (!broken) broken = ExchangeStatus::NoPortOpen;
    }

    void valuesCleared() override { values.valuesCleared(); }
    void valuesBegin(bool wide) override {
        broken.reset();
        values.valuesBegin(wide);
    }
    void valueRow(const QString& row, const MonitorValue& value) override {
        values.valueRow(row, value);
    }
    void valuesEnd() override {
        if (broken) {
            begin(LinkOutcome{*broken});
            return;
        }
        if (inGap) {
            inGap = false;
            gaps.gapEnded();
        }
        values.valuesEnd();
    }

    void begin(const LinkOutcome& why) {
        if (inGap) return;
        inGap = true;
        gaps.gapBegan(why);
    }

  private:
    bool inGap = false;
    std::optional<ExchangeStatus> broken; // this cycle's first failed exchange
    Link& link;
    LinkListener* const told;
    MonitorValuesListener& values;
    MonitorGapListener& gaps;
};

bool ridesThrough(ExchangeStatus status) {
    switch (status) {
    case ExchangeStatus::NoReply:
    case ExchangeStatus::WrongReply:
    case ExchangeStatus::PortLost:
    case ExchangeStatus::NoPortOpen:
        return true;
    case ExchangeStatus::Ok:
    case ExchangeStatus::Closed:
    case ExchangeStatus::Interrupted:
        break;
    }
    return false;
}

} // namespace

MonitorResult runMonitorThroughGaps(MonitorSession& session, Link& link,
                                    MonitorValuesListener& values, const Steps& steps,
                                    MonitorGapListener& gaps, platform::Sleeper& sleeper,
                                    int retryMs) {
    GapWatch watch(link, values, gaps);
    const PanelKey noKey;
    int doubtful = 0;
    int noisy = 0;
    for (;;) {
        MonitorResult result = runMonitor(session, link, noKey, {&watch, nullptr}, steps);
        doubtful += result.doubtfulReplies;
        noisy += result.noisyReplies;
        result.doubtfulReplies = doubtful;
        result.noisyReplies = noisy;
        if (result.end != MonitorEnd::LinkGaveUp || !ridesThrough(result.status)) return result;
        // Here a lost link is no stop; one the face asks for in the gap is seen
        // at the top of the next try.
        session.running = true;
        watch.begin(result);
        sleeper.sleepMs(retryMs);
        if (steps.gone()) {
            result.end = MonitorEnd::OwnerGone;
            return result;
        }
    }
}

} // namespace engine
