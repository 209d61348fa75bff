#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

struct DialogOpeners;
class QAction;
class QMenu;

// The 41 named items of the menu bar in the order they are built: the seven
// menus, each followed by its items (a unit group by its unit items). X(name)
// per item; the main window's accessors come from this list.
#define ALIGNORA_MENU_ITEMS(X)                                                                             \
  X(FileMenu) X(FileMenuExit)                                                                              \
  X(ConfigMenu) X(ConfigSystems) X(ConfigVehicles) X(ConfigFirmwareupdate)                                 \
  X(UnitsMenu) X(UnitMenuWeight) X(UnitMenuWeightKG) X(UnitMenuWeightLBS)                                  \
  X(UnitMenuCamber) X(UnitMenuCamberDegree) X(UnitMenuCamberArcMinute)                                     \
  X(UnitMenuHeight) X(UnitMenuHeightMM) X(UnitMenuHeightInch) X(UnitMenuDropHeightMM)                      \
  X(UnitMenuDropHeightInch)                                                                                \
  X(UnitMenuToe) X(UnitMenuToeArcmin) X(UnitMenuToeMMB) X(UnitMenuToeInchB) X(UnitMenuToeMM)               \
  X(UnitMenuToeTA) X(UnitMenuToeTATotal) X(UnitMenuToeTAAverage)                                           \
  X(ServiceMenu) X(ServiceLoadcell) X(ServiceToeSensor) X(ServiceRHSensor) X(ServiceSetupCAN)              \
  X(ServiceResetServiceInterval)                                                                           \
  X(AdjustmentMenu) X(AdjustmentInclinometer) X(ServiceRHSensor2)                                          \
  X(HelpMenu) X(HelpManual) X(HelpAbout)                                                                   \
  X(FactoryMenu) X(FactoryWeightLimitMenu) X(FactoryTest)

// The main window's menu bar, built from one table. An item whose dialog is
// not part of the program (its opener slot is empty) is left out, and so is a
// menu left without items; asking for a left-out or removed item gives null.
// Every named item is a QAction found by its name (objectName); a menu, a unit
// group or a per-wheel parent is the action of its submenu. The bar runs no
// command itself: the window binds the leaf items to its handlers, and the
// per-wheel items call the openers they are given.
class menuMain : public QMenuBar {
  Q_OBJECT
 public:
  static constexpr int kNamedItemCount = 41;

  explicit menuMain(const DialogOpeners& openers, QWidget* parent = nullptr);

  // The named item, or null when it was left out or its menu removed.
  QAction* Item(const QString& name) const;
  // The submenu of a menu, unit group or per-wheel parent; null as above.
  QMenu* Submenu(const QString& name) const;
  // The names of the items built and still in the bar, in table order.
  QStringList ItemNames() const;

  // Takes a menu and everything in it out of the bar.
  void RemoveMenu(const QString& name);

  // What the per-wheel items call with their position.
  struct PerWheelOpeners {
    std::function<void(int)> CalibrateLoadCell;
    std::function<void(int)> AdjustToeSensor;
    std::function<void(int)> AdjustRHSensor;
    std::function<void(int)> AdjustInclinometer;
    std::function<void(int)> SetWeightLimit;
  };
  // Removes the Service menu without "service" and the Factory menu without
  // "develop", then hangs the four position items under each per-wheel
  // parent that is left. Runs once, at the window's start-up.
  void SetUpForSwitches(bool service, bool develop, const PerWheelOpeners& openers);

  // Checks the unit item of the group whose unit value is value and unchecks
  // the others; a value without an item leaves none checked.
  void MarkUnit(const QString& groupName, qint64 value);

 private:
  std::map<QString, QPointer<QAction>> items_;
  std::map<QString, QPointer<QMenu>> submenus_;
};
