#include "config/config.h"

#include "console/ProgramState.h"
#include "link/Link.h"

config::config(plc::Link& link, ProgramState& state, platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), link(link), state(state), dialogs(dialogs)
{
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("PLC CONFIGURATION"));
}

void config::Form_Load() {}
