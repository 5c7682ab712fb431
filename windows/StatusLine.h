#pragma once

#include "engine/Link.h"

#include <QString>

class QLabel;
class QWidget;

namespace windows {

// The controller's state as last commanded from here; unknown until a command
// was acknowledged beyond doubt, and again once the port is lost.
enum class RunState { Unknown, Run, Stop };

// The line under the main window's area: where the link goes and at what speed,
// the last command's outcome with its time, and the run state beside it.
class StatusLine {
  public:
    // The labels go on `window` at `top` (twips), below everything else.
    StatusLine(QWidget* window, int top);

    void showPort(const engine::LinkSettings& settings);
    void showVerdict(const QString& verdict);
    // After the verdict, for what the operator must hear beside it.
    void addNote(const QString& note);
    void setRunState(RunState state);
    RunState knownRunState() const { return state; }
    // Where a running transfer stands, before the last verdict, until it ends.
    void showProgress(const QString& text);
    void endProgress();

  private:
    void refresh();

    QLabel* line;
    QLabel* runState;
    QString port;
    QString verdict;
    QString progress;
    RunState state = RunState::Unknown;
};

// How the line names the port: as typed, with the by-id name or the device
// the system resolves it to where that differs, and the speed.
QString portStatus(const engine::LinkSettings& settings);

} // namespace windows
