#pragma once

#include <QWidget>

namespace platform {
class Dialogs;
}
namespace plc {
class Link;
}
struct ProgramState;

// The PLC CONFIGURATION window: one page per parameter 90..97.
class config : public QWidget {
    Q_OBJECT
public:
    config(plc::Link& link, ProgramState& state, platform::Dialogs& dialogs,
           QWidget* parent = nullptr);
    void Form_Load();

private:
    plc::Link& link;
    ProgramState& state;
    platform::Dialogs& dialogs;
};
