#include "engine/MonitorGaps.h"

#include "engine/Link.h"
#include "platform/Sleeper.h"

namespace engine {

namespace {

// Passes the rows on. In a gap the link's listener is set aside, so that the
// tries fail quietly; the first whole cycle ends the gap and gives it back.
class GapWatch : public MonitorValuesListener {
  public:
    GapWatch(Link& link, MonitorValuesListener& values, MonitorGapListener& gaps)
        : link(link), told(link.currentListener()), values(values), gaps(gaps) {}
    ~GapWatch() override { link.setListener(told); }
    GapWatch(const GapWatch&) = delete;
    GapWatch& operator=(const GapWatch&) = delete;

    void valuesCleared() override { values.valuesCleared(); }
    void valuesBegin(bool wide) override { values.valuesBegin(wide); }
    void valueRow(const QString& row, const MonitorValue& value) override {
        values.valueRow(row, value);
    }
    void valuesEnd() override {
        if (inGap) {
            inGap = false;
            link.setListener(told);
            gaps.gapEnded();
        }
        values.valuesEnd();
    }

    void begin(const LinkOutcome& why) {
        if (inGap) return;
        inGap = true;
        link.setListener(nullptr);
        gaps.gapBegan(why);
    }

  private:
    bool inGap = false;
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
