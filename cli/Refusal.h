#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace cli {

// The reason a command line is refused; the first one found is told.
class Refusal {
  public:
    bool refused() const { return !text.isEmpty(); }
    void refuse(const QString& why) {
        if (text.isEmpty()) text = why;
    }
    QString text;
};

// A whole number, decimal (with an optional minus) or 0x hex, and nothing else.
std::optional<qint64> wholeNumber(const QString& text);

// Checks a number against its range, with the words the operator gave it by.
std::optional<qint64> numberIn(const QString& text, qint64 low, qint64 high, const QString& what,
                               const QString& range, Refusal& refusal);

} // namespace cli
