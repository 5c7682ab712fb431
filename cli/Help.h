/*
 * Declares the two help texts: the whole tool's and one command's.
 */
#pragma once

#include <QString>

namespace cli {

struct Command;

QString toolHelp();
QString commandHelp(const Command& command);

} // namespace cli
