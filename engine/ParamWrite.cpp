/*
 * Runs parameter writes and reads over a Link, each run as one command. writeParameters writes
 * every value and, only when all writes went through, reads each one back and records those that
 * differ; the listener hears each success as it happens. A step lambda decides between exchanges
 * whether to go on. Both functions end by copying command.outcome(status) into the result's
 * LinkOutcome base.
 */
#include "engine/ParamWrite.h"

#include "engine/Link.h"

namespace engine {

ParamWriteResult writeParameters(Link& link, const std::vector<ParamValue>& values,
                                 ParamWriteListener& listener, const Steps& steps) {
    ParamWriteResult result;
    const auto command = link.beginCommand();
    ExchangeStatus status = ExchangeStatus::Ok;
    // Ends the command at a failed exchange or a stop; false then.
    auto step = [&](const Exchange* exchange) {
        // On a failed exchange the end is Stopped when steps.gone() reports true, and Failed
        // otherwise.
        if (exchange && !exchange->ok()) {
            status = exchange->status;
            result.end = steps.gone() ? TransferEnd::Stopped : TransferEnd::Failed;
            return false;
        }
        // A null exchange means a check before sending; when steps.between() is false the run ends
        // as Stopped.
        if (!exchange && !steps.between()) {
            result.end = TransferEnd::Stopped;
            return false;
        }
        return true;
    };
    bool going = true;
    for (const ParamValue& param : values) {
        // Once going is false, the read-back loop below does not start.
        if (!(going = step(nullptr))) break;
        const Exchange write =
            link.writeConfigParam(static_cast<std::int16_t>(param.number), param.value);
        if (!(going = step(&write))) {
            // Attempts above 0 mean the write went out at least once, so the controller may hold
            // it; with no attempts nothing is recorded.
            if (write.attempts > 0) result.unacknowledged = param;
            break;
        }
        ++result.written;
        listener.written(param);
    }
    for (size_t i = 0; going && i < values.size(); ++i) {
        const ParamValue& param = values[i];
        if (!(going = step(nullptr))) break;
        const Exchange read = link.readConfigParam(static_cast<std::int16_t>(param.number));
        if (!(going = step(&read))) break;
        result.readBack.push_back({param.number, read.reply});
        // differences keeps the value read, not the one expected.
        if (read.reply != param.value) result.differences.push_back({param.number, read.reply});
        listener.readBack(param, read.reply);
    }
    // status stays Ok when the run was only stopped between exchanges.
    static_cast<LinkOutcome&>(result) = command.outcome(status);
    return result;
}

QString paramWriteProgress(const ParamWriteResult& result, std::size_t total) {
    const QString perhaps =
        result.unacknowledged
            ? QStringLiteral(" (and parameter %1 may have been: its acknowledge was lost)")
                  .arg(result.unacknowledged->number)
            : QString();
    // With 2 of 8 written, parameter 93 unacknowledged and nothing read back, this gives "2 of 8
    // parameters written (and parameter 93 may have been: its acknowledge was lost), 0 read back".
    return QStringLiteral("%1 of %2 parameters written%3, %4 read back")
        .arg(result.written)
        .arg(total)
        .arg(perhaps)
        .arg(result.readBack.size());
}

ParamReadResult readParameters(Link& link) {
    ParamReadResult result;
    const auto command = link.beginCommand();
    ExchangeStatus status = ExchangeStatus::Ok;
    // There is no Steps here, so nothing can stop the run between reads; only a failed read ends
    // it early.
    for (int page = 0; page < pageCount; ++page) {
        const Exchange read =
            link.readConfigParam(static_cast<std::int16_t>(firstParameter + page));
        if (!read.ok()) {
            status = read.status;
            break;
        }
        result.values.push_back({firstParameter + page, read.reply});
    }
    static_cast<LinkOutcome&>(result) = command.outcome(status);
    return result;
}

} // namespace engine
