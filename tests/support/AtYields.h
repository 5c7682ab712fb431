#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>

// Runs a step at the monitor's yields: the first call comes at the next yield
// (events posted while events are handled wait for the following one), and it
// goes on at each later yield until the step returns true. An event left
// posted is dropped with the object.
class AtYields : public QObject {
  public:
    explicit AtYields(std::function<bool()> step) : step(std::move(step)) { post(); }
    int calls = 0;

  protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (done) return true;
        ++calls;
        post(); // before the step, which may itself run a monitor loop
        done = step();
        return true;
    }

  private:
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    std::function<bool()> step;
    bool done = false;
};
