#pragma once

#include "platform/History.h"

#include <QByteArray>
#include <vector>

// Keeps the history's lines, or refuses each with a reason.
class FakeHistory : public platform::HistoryLog {
  public:
    std::optional<QString> append(const QByteArray& line) override {
        if (refusal) return refusal;
        lines.push_back(line);
        return std::nullopt;
    }
    std::vector<QByteArray> lines;
    std::optional<QString> refusal;
};
