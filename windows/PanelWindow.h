#pragma once

#include <QWidget>
#include <array>

class QPushButton;
namespace engine {
class PanelKey;
}

namespace windows {

// The O-PANEL window: sixteen keys of the controller's operator panel. Holding
// one down with the mouse sets the panel key; releasing it clears the key, and
// so does the window losing the mouse (deactivated, hidden or closed). The
// window sends nothing itself: the monitor carries the key in its LCD reads.
class PanelWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PanelWindow(engine::PanelKey& key, QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    engine::PanelKey& key;
    std::array<QPushButton*, 16> keyButtons{};
};

} // namespace windows
