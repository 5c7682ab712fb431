#pragma once

#include "config/config.h"
#include "console/Console.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "link/Link.h"

#include <QPointer>
#include <memory>

namespace platform {
class SerialPort;
class Sleeper;
} // namespace platform
class Opanel;

// The platform services the program runs on: the real ones, or fakes in tests.
struct Services {
    platform::SerialPort& port;
    platform::Sleeper& sleeper;
    platform::Dialogs& dialogs;
    platform::Files& files;
    platform::Launcher& launcher;
};

// The whole program: shared state, the link, the main window, and the two
// secondary windows created on first use.
class Program {
  public:
    explicit Program(const Services& services);
    ~Program();

    // Form_Load, then show the main window.
    void start();

    void Command8_Click();  // O-PANEL
    void Command10_Click(); // CONFIG

    Opanel* panelWindow() const { return opanel.get(); }
    config* configWindow() const { return configForm.data(); }

    ProgramState state;
    plc::Link link;
    Tamsel window;
    Console console;

  private:
    void closeOtherWindows();
    platform::Dialogs& dialogs;
    std::unique_ptr<Opanel> opanel;
    QPointer<config> configForm;
};
