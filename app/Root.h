#pragma once

#include "app/KeyReleasingDialogs.h"
#include "engine/ConfigParams.h"
#include "engine/Connection.h"
#include "engine/Link.h"
#include "engine/ListingPager.h"
#include "engine/MonitorSession.h"
#include "engine/PanelKey.h"
#include "platform/PortAddress.h"
#include "platform/Preferences.h"
#include "windows/ConfigWindow.h"
#include "windows/DialogLinkListener.h"
#include "windows/HistoryKeeper.h"
#include "windows/MainWindow.h"
#include "windows/PanelWindow.h"
#include "windows/TrendWindow.h"
#include "windows/WatchWindow.h"

#include <QPointer>
#include <memory>

namespace platform {
class Dialogs;
class Files;
class HistoryLog;
class Launcher;
class Preferences;
class StationsFile;
} // namespace platform

namespace app {

// The platform services the program runs on: the real ones, or fakes in tests.
struct Services {
    engine::Connection& connection; // the port, through the link
    platform::Dialogs& dialogs;
    platform::Files& files;
    platform::Launcher& launcher;
    // Where choices outlive a run; none given: they last this run only.
    platform::Preferences* preferences = nullptr;
    // The stations the port prompt takes by name; none given: there are none.
    platform::StationsFile* stations = nullptr;
    // Where each command's line goes; none given: no history is kept.
    platform::HistoryLog* history = nullptr;
};

// The composition root: the engine's link and state, the main window, and the
// two secondary windows created on first use, wired together.
class Root {
  public:
    explicit Root(const Services& services);
    ~Root();

    // Start-up (the port prompt, or the port or station given on the command
    // line), then show the main window.
    void start(const windows::PortChoice& port = {});

    void showPanel();
    void showConfig();
    void showTrend();
    void showWatch();
    windows::PanelWindow* panelWindow() const { return panel.get(); }
    windows::ConfigWindow* configWindow() const { return config.data(); }
    windows::TrendWindow* trendWindow() const { return trend.get(); }
    windows::WatchWindow* watchWindow() const { return watch.get(); }

    engine::MonitorSession monitor;
    engine::ListingPager pager;
    engine::PanelKey panelKey;
    engine::Values configValues;
    platform::RunPreferences runPreferences;
    windows::HistoryKeeper history;
    KeyReleasingDialogs dialogs; // the services' dialogs, for every window and the link
    windows::DialogLinkListener linkListener;
    engine::Connection& connection;
    engine::Link& link; // the connection's
    windows::MainWindow window;
    platform::Files& files;

  private:
    void closeOtherWindows();
    void placeBesideMain(QWidget* other, const QWidget* alreadyPlaced);
    std::unique_ptr<windows::PanelWindow> panel;
    QPointer<windows::ConfigWindow> config;
    std::unique_ptr<windows::TrendWindow> trend;
    std::unique_ptr<windows::WatchWindow> watch;
};

} // namespace app
