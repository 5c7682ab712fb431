#pragma once

#include "engine/LinkListener.h"

#include <QString>
#include <QStringList>

namespace engine {

// Where the system's facts about ports are read: the sysfs tree and the root of
// the file system. Tests give fake trees.
struct SystemRoots {
    QString sys = QStringLiteral("/sys");
    QString root = QStringLiteral("/");
};

// What a failed exchange tells the operator after "No Comunication": what was
// seen, then what to check, a line each. Never empty for a failure.
QStringList diagnose(const LinkFailure& failure, const SystemRoots& roots);

} // namespace engine
