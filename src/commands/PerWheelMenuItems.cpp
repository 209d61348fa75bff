/*
 * Each per-wheel item keeps its position as data; triggering it runs Action, which passes that
 * position to the opener it holds.
 */
#include "commands/PerWheelMenuItems.h"

#include "systems/GaugeSystemClass.h"

PerWheelMenuItem::PerWheelMenuItem(int position, std::function<void(int)> opener, QObject* parent)
    : QAction(GaugeSystemClass::Position2Str(position), parent), opener_(std::move(opener)) {
  setData(position);
  connect(this, &QAction::triggered, this, [this] { Action(); });
}

bool PerWheelMenuItem::Action() {
  if (opener_) opener_(Position());
  return false;
}
