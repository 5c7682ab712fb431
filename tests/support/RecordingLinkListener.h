/*
 * Records each link event as the text the windows would show and passes it to onMessage when set;
 * an exchange failure also keeps its failure record.
 */
#pragma once

#include "engine/LinkListener.h"

#include <QStringList>
#include <functional>
#include <vector>

// Records what the link tells, in the texts the windows show for it.
struct RecordingLinkListener : engine::LinkListener {
    void exchangeFailed(const engine::LinkFailure& failure) override {
        failures.push_back(failure);
        messages << engine::noCommunicationText;
        if (onMessage) onMessage(messages.back());
    }
    void portUnavailable(const platform::OpenResult& result) override {
        messages << engine::openFailureText(result);
        if (onMessage) onMessage(messages.back());
    }
    // Counts exact matches only, e.g. how often the no-communication text was shown.
    int count(const QString& text) const { return static_cast<int>(messages.count(text)); }

    QStringList messages;
    std::vector<engine::LinkFailure> failures;
    std::function<void(const QString&)> onMessage;
};
