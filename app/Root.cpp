/*
 * Builds the engine state, the main window and up to four secondary windows, and wires the
 * window's signals to them. Panel, trend and watch are made once and only hidden or closed
 * afterwards, while config deletes itself on close and is made again. Trend and watch are linked
 * to the window and to each other by whichever of them is opened second.
 */
#include "app/Root.h"

#include "windows/Beside.h"

#include <QApplication>
#include <QScreen>

namespace app {

Root::Root(const Services& s)
    : history(s.history), dialogs(s.dialogs, panelKey), linkListener(dialogs),
      connection(s.connection), link(connection.link()),
      window({connection, link, monitor, pager, panelKey, dialogs, s.files, s.launcher,
              s.preferences ? *s.preferences : runPreferences, history, s.stations}),
      files(s.files) {
    link.setListener(&linkListener);
    QObject::connect(&window, &windows::MainWindow::panelRequested, &window,
                     [this] { showPanel(); });
    QObject::connect(&window, &windows::MainWindow::configRequested, &window,
                     [this] { showConfig(); });
    QObject::connect(&window, &windows::MainWindow::trendRequested, &window,
                     [this] { showTrend(); });
    QObject::connect(&window, &windows::MainWindow::watchRequested, &window,
                     [this] { showWatch(); });
    QObject::connect(&window, &windows::MainWindow::programNameChanged, &window,
                     [this](const QString& name) {
                         if (watch) watch->programChanged(name);
                     });
    QObject::connect(&window, &windows::MainWindow::dw512Changed, &window, [this] {
        if (watch) watch->layoutChanged();
    });
    QObject::connect(&window, &windows::MainWindow::unloading, &window, [this] {
        if (panel) panel->hide();
        if (trend) trend->hide();
        if (watch) watch->hide();
    });
    QObject::connect(&window, &windows::MainWindow::closed, &window, [this] {
        closeOtherWindows();
        QApplication::quit();
    });
}

Root::~Root() {
    // The link belongs to a connection that outlives this object, so its listener is detached.
    // Trend and watch are destroyed before the window (members go in reverse order), so the window
    // and watch drop their pointers to them first.
    QObject::disconnect(&window, &windows::MainWindow::closed, nullptr, nullptr);
    delete config.data();
    window.setMonitorWatcher(nullptr);
    window.setWatchList(nullptr);
    if (watch) watch->setFollower(nullptr);
    link.setListener(nullptr);
}

void Root::start(const windows::PortChoice& port) {
    // Only a valid choice with no address asks for the port; anything else, a malformed choice
    // included, goes to startOn.
    if (port.ok() && port.address().isNone())
        window.askForPortAndStart();
    else
        window.startOn(port);
    window.show();
}

// On its first show a window goes beside the main window, off its LCD box,
// listing, command row and status line, a resizable one made smaller to fit;
// after that the window manager and the operator decide.
void Root::placeBesideMain(QWidget* other, const QWidget* alreadyPlaced) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect main = window.frameGeometry();
    // Frame size less client size: placeBeside works on outer frames, so each size gains the frame
    // and the result loses it again.
    const QSize frame = main.size() - window.geometry().size();
    QList<QRect> placed;
    if (alreadyPlaced && alreadyPlaced->isVisible()) placed << alreadyPlaced->frameGeometry();
    // Its minimum is the least it can be; its hint, the least that shows it all.
    const QSize floor = other->minimumSize().isEmpty() ? other->size() : other->minimumSize();
    const QSize least = other->minimumSizeHint().expandedTo(floor).boundedTo(other->size());
    const QRect at =
        windows::placeBeside(main, window.keptClear(), other->size() + frame, least + frame,
                             floor + frame, screen->availableGeometry(), placed);
    other->resize(at.size() - frame);
    other->move(at.topLeft());
}

void Root::showPanel() {
    if (!panel) {
        panel = std::make_unique<windows::PanelWindow>(panelKey);
        // Kept clear of the config window, but only if it is showing.
        placeBesideMain(panel.get(), config.data());
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void Root::showConfig() {
    if (config && config->isVisible()) {
        config->raise();
        config->activateWindow();
        return;
    }
    if (!config) {
        config = new windows::ConfigWindow(link, configValues, {dialogs, files, history});
        config->setAttribute(Qt::WA_DeleteOnClose);
        placeBesideMain(config, panel.get());
    }
    // Each fresh show starts on the first page.
    config->showFirstPage();
    config->show();
    config->raise();
}

// The trend follows the monitor from its first show on, shown or hidden.
void Root::showTrend() {
    if (!trend) {
        trend = std::make_unique<windows::TrendWindow>(dialogs, files);
        trend->setProgramName([this] { return window.programName(); });
        // Placed away from the panel, or else from the config window.
        placeBesideMain(trend.get(), panel ? static_cast<QWidget*>(panel.get()) : config.data());
        // The watched operands' values come after the listing's, by way of WATCH.
        trend->setWatchRead([this] { return !monitor.watched.empty(); });
        // A watch opened earlier gets the trend as its follower now.
        if (watch) watch->setFollower(trend.get());
        window.setMonitorWatcher(trend.get());
    }
    trend->show();
    trend->raise();
    trend->activateWindow();
}

// WATCH reads its operands in the monitor's cycle while it shows.
void Root::showWatch() {
    if (!watch) {
        watch = std::make_unique<windows::WatchWindow>(windows::WatchWindowServices{
            monitor, dialogs, files, [this] { return window.dw512(); },
            [this](const engine::Operand& operand, const QString& shown) {
                window.modifyOperand(operand, shown);
            }});
        watch->programChanged(window.programName());
        placeBesideMain(watch.get(), trend ? static_cast<QWidget*>(trend.get()) : panel.get());
        // trend.get() is null if TREND has not been opened; showTrend then sets the follower.
        watch->setFollower(trend.get());
        window.setWatchList(watch.get());
    }
    watch->show();
    watch->raise();
    watch->activateWindow();
}

void Root::closeOtherWindows() {
    if (panel) panel->close();
    if (trend) trend->close();
    if (watch) watch->close();
    // config deletes itself here (WA_DeleteOnClose); the other three are only closed and are kept.
    if (config) config->close();
}

} // namespace app
