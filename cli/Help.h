#pragma once

#include "cli/Invocation.h"

#include <QString>

namespace cli {

QString toolHelp();
QString commandHelp(Command command);

} // namespace cli
