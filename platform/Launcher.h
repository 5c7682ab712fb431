#pragma once

#include <QString>

namespace platform {

// Starts another program without waiting for it.
class Launcher {
  public:
    virtual ~Launcher() = default;
    // Empty on success, else why the program could not be started.
    virtual QString startDetached(const QString& program, const QString& argument) = 0;
};

class ProcessLauncher : public Launcher {
  public:
    QString startDetached(const QString& program, const QString& argument) override;
};

} // namespace platform
