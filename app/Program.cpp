#include "app/Program.h"

#include "config/config.h"
#include "monitor/MonitorHandlers.h"
#include "opanel/Opanel.h"
#include "transfer/TransferHandlers.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

Program::Program(const Services& s)
    : link(s.port, s.sleeper, s.dialogs),
      window(link, state, s.dialogs), console{window, link, state, s.dialogs, s.files, s.launcher},
      dialogs(s.dialogs) {
    auto on = [this](QPushButton* b, void (*handler)(Console&)) {
        QObject::connect(b, &QPushButton::clicked, &window, [this, handler] { handler(console); });
    };
    on(window.Command1, transfer::Command1_Click);
    on(window.Command2, transfer::Command2_Click);
    on(window.Command9, transfer::Command9_Click);
    on(window.Command11, transfer::Command11_Click);
    on(window.Command12, transfer::Command12_Click);
    on(window.Command13, transfer::Command13_Click);
    on(window.Command6, monitor::Command6_Click);
    QObject::connect(window.List7, &QListWidget::itemClicked, &window,
                     [this] { monitor::List7_Click(console); });
    window.onList9MouseUp = [this] { monitor::List9_MouseUp(console); };
    window.onKeyUp = [this](int key) { monitor::Form_KeyUp(console, key); };
    QObject::connect(window.Command8, &QPushButton::clicked, &window, [this] { Command8_Click(); });
    QObject::connect(window.Command10, &QPushButton::clicked, &window,
                     [this] { Command10_Click(); });
    window.onHidePanel = [this] {
        if (opanel) opanel->hide();
    };
    window.onClosed = [this] {
        closeOtherWindows();
        QApplication::quit();
    };
}

Program::~Program() {
    window.onClosed = nullptr;
    delete configForm.data();
}

void Program::start() {
    window.Form_Load();
    window.show();
}

void Program::Command8_Click() {
    if (!opanel) opanel = std::make_unique<Opanel>(state);
    opanel->show();
    opanel->raise();
    opanel->activateWindow();
}

void Program::Command10_Click() {
    if (configForm && configForm->isVisible()) {
        configForm->raise();
        configForm->activateWindow();
        return;
    }
    if (!configForm) {
        configForm = new config(link, state, dialogs);
        configForm->setAttribute(Qt::WA_DeleteOnClose);
    }
    configForm->Form_Load();
    configForm->show();
    configForm->raise();
}

void Program::closeOtherWindows() {
    if (opanel) opanel->close();
    if (configForm) configForm->close();
}
