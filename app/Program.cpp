/*
 * Builds the program's parts and wires the main window's signals to them: the panel and config
 * windows open on request, unloading hides the panel, and closing the main window closes the
 * others and quits. The dialogs wrap the panel key, so every box lets it go first.
 */
#include "app/Program.h"

#include <QApplication>

Program::Program(const Services& s)
    : dialogs(s.dialogs, panelKey), linkListener(dialogs), link(s.port, s.sleeper),
      window({link, monitor, pager, panelKey, dialogs, s.files, s.launcher}) {
    link.setListener(&linkListener);
    QObject::connect(&window, &windows::MainWindow::panelRequested, &window,
                     [this] { showPanel(); });
    QObject::connect(&window, &windows::MainWindow::configRequested, &window,
                     [this] { showConfig(); });
    QObject::connect(&window, &windows::MainWindow::unloading, &window, [this] {
        if (panel) panel->hide();
    });
    QObject::connect(&window, &windows::MainWindow::closed, &window, [this] {
        closeOtherWindows();
        QApplication::quit();
    });
}

Program::~Program() {
    // Cut first, so nothing the window emits while the rest is torn down reaches closeOtherWindows
    // or quit.
    QObject::disconnect(&window, &windows::MainWindow::closed, nullptr, nullptr);
    // The config window deletes itself on close; data() is then null and the delete does nothing.
    delete config.data();
    link.setListener(nullptr);
}

void Program::start() {
    window.askForPortAndStart();
    window.show();
}

void Program::showPanel() {
    if (!panel) panel = std::make_unique<windows::PanelWindow>(panelKey);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void Program::showConfig() {
    // Already showing: only brought forward, keeping the page it is on.
    if (config && config->isVisible()) {
        config->raise();
        config->activateWindow();
        return;
    }
    if (!config) {
        config = new windows::ConfigWindow(link, configValues, dialogs);
        config->setAttribute(Qt::WA_DeleteOnClose);
    }
    config->showFirstPage();
    config->show();
    config->raise();
}

void Program::closeOtherWindows() {
    if (panel) panel->close();
    if (config) config->close();
}
