#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// No test writes into the user's own history or settings: for the whole run,
// and the programs it starts, XDG_STATE_HOME and XDG_CONFIG_HOME name folders
// of a temporary one. Tests that read the history give their own.
class OwnXdgFolders {
  public:
    OwnXdgFolders() {
        qputenv("XDG_STATE_HOME", (dir.path() + QStringLiteral("/state")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }

  private:
    QTemporaryDir dir;
};
