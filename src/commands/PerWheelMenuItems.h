#pragma once

#include <QAction>

#include <functional>

// A menu item for one wheel position: captioned with the position's name,
// the position in data(). Choosing it calls the opener it was made with; it
// asks no window for itself, so an item outliving its window does nothing
// worse than call what it was given.
class PerWheelMenuItem : public QAction {
  Q_OBJECT
 public:
  PerWheelMenuItem(int position, std::function<void(int)> opener, QObject* parent);

  int Position() const { return data().toInt(); }
  // Runs the opener with the position; false, since no named handler is
  // bound to these items and nothing else is to run for the choice.
  bool Action();

 private:
  std::function<void(int)> opener_;
};

class ServiceLoadcellMenuItem : public PerWheelMenuItem {
  using PerWheelMenuItem::PerWheelMenuItem;
};
class ServiceToeSensorMenuItem : public PerWheelMenuItem {
  using PerWheelMenuItem::PerWheelMenuItem;
};
class ServiceRHSensorMenuItem : public PerWheelMenuItem {
  using PerWheelMenuItem::PerWheelMenuItem;
};
class AdjustmentInclinometerMenuItem : public PerWheelMenuItem {
  using PerWheelMenuItem::PerWheelMenuItem;
};
class FactoryWeightLimitMenuItem : public PerWheelMenuItem {
  using PerWheelMenuItem::PerWheelMenuItem;
};
