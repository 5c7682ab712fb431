// watch: operands polled as the monitor polls a listing page, a line per cycle.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/MonitorLoop.h"
#include "engine/OperandSlot.h"

namespace cli {

namespace {

// "2026-05-04T10:15:30.125+02:00  W 12=1234  F 3=1": the time the cycle began,
// then each operand by its name, with its value as the monitor shows it.
class OperandLines : public CycleShow {
  public:
    explicit OperandLines(QStringList names) : names(std::move(names)) {}

    void show(const QDateTime& began, const QStringList& shown,
              const std::vector<engine::MonitorValue>&) override {
        QStringList fields{isoTime(began)};
        for (qsizetype i = 0; i < names.size(); ++i)
            fields << names[i] + u'=' + shown.value(i, QStringLiteral("-"));
        printLine(fields.join(QStringLiteral("  ")));
    }

  private:
    const QStringList names;
};

} // namespace

int runWatch(const Invocation& inv) {
    engine::MonitorSession session;
    PollPlan plan;
    QStringList names;
    // Each operand was checked as it was read: each has its slot.
    for (std::size_t i = 0; i < inv.operands.size(); ++i) {
        const engine::Operand& operand = inv.operands[i].parse.operand;
        const int slot = static_cast<int>(i);
        engine::setOperandSlot(session.pageSlots, slot, operand);
        plan.recorded.push_back(
            {slot, operand.text(), operand.text(), engine::operandSlotKind(operand)});
        names << operand.text();
    }
    OperandLines lines(names);
    return runPolling(inv, session, plan, lines);
}

} // namespace cli
