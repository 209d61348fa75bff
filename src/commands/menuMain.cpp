/*
 * Builds the main menu bar from the kEntries table in one pass, hanging each entry under the
 * submenu already built for its parent. Each entry is recorded by name in items_, and submenus are
 * also recorded in submenus_. An entry is built only when its opener slot is filled or, for a top
 * menu, when some direct child's slot is, and the children of a skipped entry are skipped with it.
 * Both maps hold QPointers, so after RemoveMenu deletes a menu, lookups return null for it and
 * everything inside. SetUpForSwitches runs after construction: it removes switched-off menus, then
 * hangs the per-wheel position items.
 */
#include "commands/menuMain.h"

#include "commands/DialogOpeners.h"
#include "commands/PerWheelMenuItems.h"
#include "platform/TextConstants.h"
#include "systems/GaugeSystemClass.h"

#include <QAction>
#include <QMenu>

#include <iterator>

namespace {

// Menu is a top-level menu, Group a unit group and Parent a per-wheel submenu; Leaf is a plain
// action and Unit a checkable one that carries its value.
enum class Kind { Menu, Group, Parent, Leaf, Unit };

// Which opener slot an item needs; Always for the bar's own commands.
enum class Needs {
  Always, About, ManageSystems, ManageVehicles, FirmwareUpdate, LoadCellCalib, InclinometerCalib,
  ToeSensorAdjust, RHSensorAdjust, WeightLimit, FactoryTest,
};

struct Entry {
  const char* name;
  Kind kind;
  const char* parent;   // the menu or group it hangs in; null for a menu
  const char* textKey;  // null: the English text is fixed
  const char* english;
  Needs needs = Needs::Always;
  // -1 outside unit items; a unit item's value goes into its data, where MarkUnit matches it.
  qint64 unit = -1;  // a unit item's value
};

// The whole bar, in building order.
constexpr Entry kEntries[] = {
    {"FileMenu", Kind::Menu, nullptr, "winMain.kMenuFile", "&File"},
    {"FileMenuExit", Kind::Leaf, "FileMenu", "winMain.kMenuFileExit", "&Exit"},

    {"ConfigMenu", Kind::Menu, nullptr, "winMain.kMenuConfig", "&Config"},
    {"ConfigSystems", Kind::Leaf, "ConfigMenu", "winMain.kMenuConfigSystems", "Systems", Needs::ManageSystems},
    {"ConfigVehicles", Kind::Leaf, "ConfigMenu", "winMain.kMenuConfigVehicles", "Vehicles", Needs::ManageVehicles},
    {"ConfigFirmwareupdate", Kind::Leaf, "ConfigMenu", "winMain.kMenuConfigFirmwareupdate", "Firmware update",
     Needs::FirmwareUpdate},

    {"UnitsMenu", Kind::Menu, nullptr, "winMain.kMenuUnits", "Units"},
    {"UnitMenuWeight", Kind::Group, "UnitsMenu", "winMain.kMenuUnitsWeight", "Weight"},
    {"UnitMenuWeightKG", Kind::Unit, "UnitMenuWeight", nullptr, "kg", Needs::Always, 0},
    {"UnitMenuWeightLBS", Kind::Unit, "UnitMenuWeight", nullptr, "lbs", Needs::Always, 1},
    {"UnitMenuCamber", Kind::Group, "UnitsMenu", "winMain.kMenuUnitsCamber", "Camber"},
    {"UnitMenuCamberDegree", Kind::Unit, "UnitMenuCamber", "winMain.kMenuUnitsCamberDegree", "degree", Needs::Always, 0},
    {"UnitMenuCamberArcMinute", Kind::Unit, "UnitMenuCamber", "winMain.kMenuUnitsCamberArcMinute", "arc minute",
     Needs::Always, 1},
    {"UnitMenuHeight", Kind::Group, "UnitsMenu", "winMain.kMenuUnitsHeight", "Height"},
    {"UnitMenuHeightMM", Kind::Unit, "UnitMenuHeight", "winMain.kMenuUnitsHeightMMRideHeight", "mm ride-height",
     Needs::Always, 0},
    {"UnitMenuHeightInch", Kind::Unit, "UnitMenuHeight", "winMain.kMenuUnitsHeightInchRideHeight", "inch ride-height",
     Needs::Always, 1},
    {"UnitMenuDropHeightMM", Kind::Unit, "UnitMenuHeight", "winMain.kMenuUnitsHeightMMDropHeight", "mm drop-height",
     Needs::Always, 2},
    {"UnitMenuDropHeightInch", Kind::Unit, "UnitMenuHeight", "winMain.kMenuUnitsHeightInchDropHeight",
     "inch drop-height", Needs::Always, 3},
    {"UnitMenuToe", Kind::Group, "UnitsMenu", "winMain.kMenuUnitsToe", "Toe"},
    {"UnitMenuToeArcmin", Kind::Unit, "UnitMenuToe", "winMain.kMenuUnitsToeArcMinute", "arc minute", Needs::Always, 0},
    {"UnitMenuToeMMB", Kind::Unit, "UnitMenuToe", "winMain.kMenuUnitsToeMMRim", "mm rim-diameter", Needs::Always, 2},
    {"UnitMenuToeInchB", Kind::Unit, "UnitMenuToe", "winMain.kMenuUnitsToeInchRim", "inch rim-diameter",
     Needs::Always, 4},
    {"UnitMenuToeMM", Kind::Unit, "UnitMenuToe", "winMain.kMenuUnitsToeMMWheelbase", "mm scala", Needs::Always, 1},
    {"UnitMenuToeTA", Kind::Group, "UnitsMenu", "winMain.kMenuUnitsToeMisc", "Toe total/avg"},
    {"UnitMenuToeTATotal", Kind::Unit, "UnitMenuToeTA", "winMain.kMenuUnitsToeMiscTotal", "total", Needs::Always, 0},
    {"UnitMenuToeTAAverage", Kind::Unit, "UnitMenuToeTA", "winMain.kMenuUnitsToeMiscAverage", "average",
     Needs::Always, 1},

    {"ServiceMenu", Kind::Menu, nullptr, "winMain.kMenuService", "&Service"},
    {"ServiceLoadcell", Kind::Parent, "ServiceMenu", "winMain.kMenuServiceLoadcell", "&Load cell",
     Needs::LoadCellCalib},
    {"ServiceToeSensor", Kind::Parent, "ServiceMenu", "winMain.kMenuServiceToeSensor", "Toe sensor",
     Needs::ToeSensorAdjust},
    {"ServiceRHSensor", Kind::Parent, "ServiceMenu", "winMain.kMenuServiceRHSensor", "Ride-height sensor",
     Needs::RHSensorAdjust},
    {"ServiceSetupCAN", Kind::Leaf, "ServiceMenu", "winMain.kMenuServiceCAN", "CAN setup"},
    {"ServiceResetServiceInterval", Kind::Leaf, "ServiceMenu", "winMain.kMenuServiceResetInterval",
     "Reset service interval"},

    {"AdjustmentMenu", Kind::Menu, nullptr, "winMain.kMenuAdjustment", "&Adjustment"},
    {"AdjustmentInclinometer", Kind::Parent, "AdjustmentMenu", "winMain.kMenuAdjustmentInclinometer", "&Inclinometer",
     Needs::InclinometerCalib},
    {"ServiceRHSensor2", Kind::Parent, "AdjustmentMenu", "winMain.kMenuServiceRHSensor", "Ride-height sensor",
     Needs::RHSensorAdjust},

    {"HelpMenu", Kind::Menu, nullptr, "winMain.kMenuHelp", "Help"},
    {"HelpManual", Kind::Leaf, "HelpMenu", "winMain.kMenuHelpManual", "Manual"},
    {"HelpAbout", Kind::Leaf, "HelpMenu", "winMain.kMenuHelpAbout", "About", Needs::About},

    {"FactoryMenu", Kind::Menu, nullptr, "winMain.kMenuFactory", "&Factory"},
    {"FactoryWeightLimitMenu", Kind::Parent, "FactoryMenu", "winMain.kMenuFactoryWeightLimit", "Weight Limit",
     Needs::WeightLimit},
    {"FactoryTest", Kind::Leaf, "FactoryMenu", nullptr, "Factory Test", Needs::FactoryTest},
};
// A parent entry must come before its children, because the constructor finds a child's holder
// through Submenu; a child listed first would be skipped. In the Toe group the data value, not the
// row order, ties an item to its unit: arc minute 0, mm scala 1, mm rim 2, inch rim 4. The check
// keeps the table's length equal to kNamedItemCount.
static_assert(std::size(kEntries) == menuMain::kNamedItemCount);

bool Filled(const DialogOpeners& o, Needs needs) {
  switch (needs) {
    case Needs::Always: return true;
    case Needs::About: return bool(o.About);
    case Needs::ManageSystems: return bool(o.ManageSystems);
    case Needs::ManageVehicles: return bool(o.ManageVehicles);
    case Needs::FirmwareUpdate: return bool(o.FirmwareUpdate);
    case Needs::LoadCellCalib: return bool(o.LoadCellCalib);
    case Needs::InclinometerCalib: return bool(o.InclinometerCalib);
    case Needs::ToeSensorAdjust: return bool(o.ToeSensorAdjust);
    case Needs::RHSensorAdjust: return bool(o.RHSensorAdjust);
    case Needs::WeightLimit: return bool(o.WeightLimit);
    case Needs::FactoryTest: return bool(o.FactoryTest);
  }
  // Reached only for a value outside the enumerators, which counts as not filled.
  return false;
}

QString EntryText(const Entry& entry) {
  // With a key, TextConstant is passed both the key and the English text; without a key, the fixed
  // English is used as it stands.
  return entry.textKey ? TextConstant(entry.textKey, entry.english) : QString::fromUtf8(entry.english);
}

// A menu stays only when at least one of its items does; a group or parent
// stands or falls with its own slot.
bool MenuHasItems(const DialogOpeners& openers, const char* menu) {
  for (const Entry& entry : kEntries) {
    // Only direct children count, each by its own slot. Every Group has Needs::Always, so Units
    // always stays, while Config stays only while one of its three openers is set.
    if (entry.parent && qstrcmp(entry.parent, menu) == 0 && Filled(openers, entry.needs)) return true;
  }
  return false;
}

// One position item at the end of a per-wheel parent, when the parent is there.
template <class ItemClass>
void Hang(QMenu* parent, int position, const std::function<void(int)>& opener) {
  // A null parent, removed or never built, gets no item. The item has parent as its QObject
  // parent, so it is deleted with that menu.
  if (parent) parent->addAction(new ItemClass(position, opener, parent));
}

}  // namespace

menuMain::menuMain(const DialogOpeners& openers, QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("menuMain"));
  for (const Entry& entry : kEntries) {
    const QString name = QString::fromLatin1(entry.name);
    // holder is null both for a top menu and for an entry whose parent was left out; the check
    // below tells the two apart by entry.parent.
    QMenu* holder = entry.parent ? Submenu(QString::fromLatin1(entry.parent)) : nullptr;
    const bool wanted = entry.kind == Kind::Menu ? MenuHasItems(openers, entry.name) : Filled(openers, entry.needs);
    if (!wanted || (entry.parent && !holder)) continue;

    QAction* action = nullptr;
    if (entry.kind == Kind::Menu || entry.kind == Kind::Group || entry.kind == Kind::Parent) {
      QMenu* menu = holder ? holder->addMenu(EntryText(entry)) : addMenu(EntryText(entry));
      menu->setObjectName(name);
      // Recorded before later entries in the table look it up as their holder.
      submenus_[name] = menu;
      action = menu->menuAction();
    } else {
      // Every Leaf and Unit entry names a parent, so holder is non-null here once the check above
      // has passed.
      action = holder->addAction(EntryText(entry));
      if (entry.kind == Kind::Unit) {
        action->setCheckable(true);
        action->setData(entry.unit);
      }
    }
    action->setObjectName(name);
    items_[name] = action;
  }
}

QAction* menuMain::Item(const QString& name) const {
  const auto found = items_.find(name);
  // QPointer::data() is null once the object has been deleted, so removed items read as absent
  // even though their map entries stay.
  return found == items_.end() ? nullptr : found->second.data();
}

QMenu* menuMain::Submenu(const QString& name) const {
  const auto found = submenus_.find(name);
  return found == submenus_.end() ? nullptr : found->second.data();
}

QStringList menuMain::ItemNames() const {
  QStringList names;
  for (const Entry& entry : kEntries) {
    // Walking the table rather than the map keeps table order; items skipped at build time or
    // deleted since are left out.
    if (Item(QString::fromLatin1(entry.name))) names << QString::fromLatin1(entry.name);
  }
  return names;
}

void menuMain::RemoveMenu(const QString& name) {
  QMenu* menu = Submenu(name);
  if (!menu) return;
  // The menu's action is taken off the bar before the menu itself is deleted.
  removeAction(menu->menuAction());
  delete menu;  // its items and submenus go with it; the pointers to them turn null
}

void menuMain::SetUpForSwitches(bool service, bool develop, const PerWheelOpeners& openers) {
  // Removal comes first, so Hang finds no parent inside a removed menu and hangs nothing there.
  if (!service) RemoveMenu(QStringLiteral("ServiceMenu"));
  if (!develop) RemoveMenu(QStringLiteral("FactoryMenu"));
  for (int position = 0; position < GaugeSystemClass::kPositionCount; ++position) {
    Hang<ServiceLoadcellMenuItem>(Submenu(QStringLiteral("ServiceLoadcell")), position, openers.CalibrateLoadCell);
    Hang<ServiceToeSensorMenuItem>(Submenu(QStringLiteral("ServiceToeSensor")), position, openers.AdjustToeSensor);
    Hang<ServiceRHSensorMenuItem>(Submenu(QStringLiteral("ServiceRHSensor")), position, openers.AdjustRHSensor);
    Hang<FactoryWeightLimitMenuItem>(Submenu(QStringLiteral("FactoryWeightLimitMenu")), position,
                                     openers.SetWeightLimit);
    Hang<AdjustmentInclinometerMenuItem>(Submenu(QStringLiteral("AdjustmentInclinometer")), position,
                                         openers.AdjustInclinometer);
    // ServiceRHSensor2 sits in the Adjustment menu, so its items survive without "service", and
    // they call the same AdjustRHSensor opener.
    Hang<ServiceRHSensorMenuItem>(Submenu(QStringLiteral("ServiceRHSensor2")), position, openers.AdjustRHSensor);
  }
}

void menuMain::MarkUnit(const QString& groupName, qint64 value) {
  QMenu* group = Submenu(groupName);
  if (!group) return;
  // The items do not exclude one another, so all are unchecked before the match; two items with
  // the same value would both end up checked.
  for (QAction* item : group->actions()) item->setChecked(false);
  for (QAction* item : group->actions()) {
    if (item->data().toLongLong() == value) item->setChecked(true);
  }
}
