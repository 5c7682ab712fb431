#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// Where the history's lines go.
class HistoryLog {
  public:
    virtual ~HistoryLog() = default;
    // Appends the line whole or not at all; why not, in the operator's words.
    virtual std::optional<QString> append(const QByteArray& line) = 0;
};

// The history file, its folders made as needed. Each line is one write at the
// end of the file (O_APPEND), so lines of programs running at once never mix.
class HistoryFile : public HistoryLog {
  public:
    explicit HistoryFile(QString path) : path(std::move(path)) {}
    std::optional<QString> append(const QByteArray& line) override;

  private:
    QString path;
};

class PortAddress;

// The port as the history names it resolved: a device's real path (a stable
// /dev/serial/by-id name resolved), a number's device, a gateway as typed.
QString resolvedPort(const PortAddress& port);

// A file's path made absolute, so that a line names it wherever it was typed.
QString absoluteFile(const QString& path);

// The history's newest lines as they stand, read from at most the file's last
// `tailBytes`; a line cut by that bound is left out.
struct HistoryTail {
    std::vector<QByteArray> lines; // oldest first, without line ends
    bool cut = false;              // older lines were left unread
    QString problem;               // the file could not be read; empty: none, or no file yet
};
HistoryTail readHistoryTail(const QString& path, qint64 tailBytes);

} // namespace platform
