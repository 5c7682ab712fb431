#pragma once

#include "engine/LinkListener.h"

#include <QStringList>
#include <functional>
#include <vector>

// Records what the link tells, in the texts the windows show for it.
struct RecordingLinkListener : plc::LinkListener {
    void exchangeFailed(const plc::LinkFailure& failure) override {
        failures.push_back(failure);
        messages << plc::noCommunicationText;
        if (onMessage) onMessage(messages.back());
    }
    void portUnavailable(const platform::OpenResult& result) override {
        messages << plc::openFailureText(result);
        if (onMessage) onMessage(messages.back());
    }
    int count(const QString& text) const { return static_cast<int>(messages.count(text)); }

    QStringList messages;
    std::vector<plc::LinkFailure> failures;
    std::function<void(const QString&)> onMessage;
};
