/*
 * Builds the main menu bar from a set of dialog openers and checks its shape: which menus and
 * named items exist, their texts, and how SetUpForSwitches trims menus and fills the per-wheel
 * submenus. An empty DialogOpeners slot removes the items that would call it, and a menu left with
 * no items disappears too. Per-wheel items carry their position as data and, when triggered, call
 * the matching opener handed in through Recording. MarkUnit checks at most one item of a unit
 * group.
 */
#include "commands/DialogOpeners.h"
#include "commands/PerWheelMenuItems.h"
#include "commands/menuMain.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Fills every opener slot with a lambda that does nothing, so no item is left out for lack of a
// dialog.
DialogOpeners AllSlotsFilled() {
  DialogOpeners o;
  o.About = [](QWidget*) {};
  o.ManageSystems = o.ManageVehicles = [](QWidget*, SQLiteConnection&) {};
  o.LoadCellCalib = o.InclinometerCalib = o.ToeSensorAdjust = o.RHSensorAdjust = o.WeightLimit =
      [](QWidget*, std::shared_ptr<WheelGaugeClass>) {};
  o.FirmwareUpdate = o.FactoryTest = [](QWidget*, std::shared_ptr<GaugeSystemClass>) {};
  return o;
}

QStringList MenuTitles(const QMenuBar& bar) {
  QStringList titles;
  for (QAction* action : bar.actions()) titles << action->text();
  return titles;
}

// A null menu gives an empty list, so a submenu that is gone compares as empty instead of crashing
// the test.
QStringList Texts(const QMenu* menu) {
  QStringList texts;
  if (menu) {
    for (QAction* action : menu->actions()) texts << action->text();
  }
  return texts;
}

struct Chosen {
  QString opener;
  int position;
};

// Openers that record what they were called for.
menuMain::PerWheelOpeners Recording(std::vector<Chosen>& chosen) {
  // The inner lambda holds chosen by reference, so the vector must outlive the bar that keeps
  // these openers. Each opener keeps its name as a string-literal pointer.
  auto record = [&chosen](const char* name) {
    return [&chosen, name](int position) { chosen.push_back({QString::fromLatin1(name), position}); };
  };
  // Aggregate initialisation, so this order must match the order of the PerWheelOpeners fields;
  // the names expected in the trigger test depend on it.
  return {record("CalibrateLoadCell"), record("AdjustToeSensor"), record("AdjustRHSensor"),
          record("AdjustInclinometer"), record("SetWeightLimit")};
}

TEST(MenuBar, HoldsEveryNamedItemOnceWithItsTextAndNoShortcutOrCheckMark) {
  menuMain bar(AllSlotsFilled());
  const QStringList names = bar.ItemNames();
  // The bar has 41 named items in all, so adding or removing an item changes this count.
  ASSERT_EQ(names.size(), 41);
  EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "&Config", "Units", "&Service", "&Adjustment", "Help", "&Factory"}));
  for (const QString& name : names) {
    QAction* item = bar.Item(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    EXPECT_EQ(item->objectName(), name);
    EXPECT_TRUE(item->shortcut().isEmpty()) << name.toStdString();
    EXPECT_FALSE(item->isChecked()) << name.toStdString();
    EXPECT_TRUE(item->isEnabled() && item->isVisible()) << name.toStdString();
  }
  EXPECT_EQ(Texts(bar.Submenu("ConfigMenu")), QStringList({"Systems", "Vehicles", "Firmware update"}));
  EXPECT_EQ(Texts(bar.Submenu("UnitMenuToe")),
            QStringList({"arc minute", "mm rim-diameter", "inch rim-diameter", "mm scala"}));
  EXPECT_EQ(Texts(bar.Submenu("UnitMenuWeight")), QStringList({"kg", "lbs"}));
  EXPECT_EQ(Texts(bar.Submenu("ServiceMenu")),
            QStringList({"&Load cell", "Toe sensor", "Ride-height sensor", "CAN setup", "Reset service interval"}));
  EXPECT_EQ(Texts(bar.Submenu("AdjustmentMenu")), QStringList({"&Inclinometer", "Ride-height sensor"}));
  EXPECT_EQ(Texts(bar.Submenu("HelpMenu")), QStringList({"Manual", "About"}));
  EXPECT_EQ(Texts(bar.Submenu("FactoryMenu")), QStringList({"Weight Limit", "Factory Test"}));
  // A unit group can be reached both as an item and as a submenu, because the item is the
  // submenu's own menu action.
  EXPECT_EQ(bar.Item("UnitMenuCamber"), bar.Submenu("UnitMenuCamber")->menuAction());
  EXPECT_EQ(bar.Item("NoSuchItem"), nullptr);
}

TEST(MenuBar, LeavesOutWhatHasNoDialogAndEveryMenuLeftEmpty) {
  // With no opener at all, Config, Adjustment and Factory vanish entirely, and Service and Help
  // keep only the items that need no dialog.
  menuMain bar{DialogOpeners{}};
  EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "Units", "&Service", "Help"}));
  EXPECT_EQ(Texts(bar.Submenu("ServiceMenu")), QStringList({"CAN setup", "Reset service interval"}));
  EXPECT_EQ(Texts(bar.Submenu("HelpMenu")), QStringList{"Manual"});
  for (const char* gone : {"ConfigMenu", "ConfigSystems", "AdjustmentMenu", "ServiceRHSensor2", "ServiceLoadcell",
                           "FactoryMenu", "FactoryTest", "HelpAbout"}) {
    EXPECT_EQ(bar.Item(gone), nullptr) << gone;
  }

  std::vector<Chosen> chosen;
  // The switches cannot bring back menus that were removed for want of openers, so the titles stay
  // the same.
  bar.SetUpForSwitches(true, true, Recording(chosen));
  EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "Units", "&Service", "Help"}));
}

struct SwitchCase {
  bool service;
  bool develop;
  QStringList menus;
  QStringList parents;  // the per-wheel parents left
};

class MenuSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(MenuSwitches, TrimTheBarAndHangFourPositionsUnderEachParentLeft) {
  const SwitchCase& c = GetParam();
  menuMain bar(AllSlotsFilled());
  std::vector<Chosen> chosen;
  bar.SetUpForSwitches(c.service, c.develop, Recording(chosen));
  EXPECT_EQ(MenuTitles(bar), c.menus);
  for (const char* parent : {"ServiceLoadcell", "ServiceToeSensor", "ServiceRHSensor", "AdjustmentInclinometer",
                             "ServiceRHSensor2", "FactoryWeightLimitMenu"}) {
    QMenu* menu = bar.Submenu(parent);
    // A parent that is not listed for this case must be gone entirely, not merely empty.
    if (!c.parents.contains(parent)) {
      EXPECT_EQ(menu, nullptr) << parent;
      continue;
    }
    ASSERT_NE(menu, nullptr) << parent;
    EXPECT_EQ(Texts(menu), QStringList({"front left", "front right", "rear left", "rear right"})) << parent;
    ASSERT_EQ(menu->actions().size(), 4) << parent;
    for (int position = 0; position < 4; ++position) {
      // Each of the four children is a PerWheelMenuItem whose data is its index, 0 to 3, in the
      // order front left, front right, rear left, rear right.
      auto* item = qobject_cast<PerWheelMenuItem*>(menu->actions()[position]);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->data().toInt(), position);
      EXPECT_TRUE(item->objectName().isEmpty());
      EXPECT_TRUE(item->shortcut().isEmpty());
      EXPECT_FALSE(item->isCheckable());
    }
  }
  // Building the submenus must not call any opener; only triggering an item does.
  EXPECT_TRUE(chosen.empty());
}

// With both switches off, only the inclinometer parent and the second ride-height parent remain.
// The service switch adds the Service menu with its three parents, and the develop switch adds
// Factory with the weight-limit parent.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuSwitches,
    ::testing::Values(
        SwitchCase{false, false, {"&File", "&Config", "Units", "&Adjustment", "Help"},
                   {"AdjustmentInclinometer", "ServiceRHSensor2"}},
        SwitchCase{true, false, {"&File", "&Config", "Units", "&Service", "&Adjustment", "Help"},
                   {"ServiceLoadcell", "ServiceToeSensor", "ServiceRHSensor", "AdjustmentInclinometer",
                    "ServiceRHSensor2"}},
        SwitchCase{false, true, {"&File", "&Config", "Units", "&Adjustment", "Help", "&Factory"},
                   {"AdjustmentInclinometer", "ServiceRHSensor2", "FactoryWeightLimitMenu"}},
        SwitchCase{true, true, {"&File", "&Config", "Units", "&Service", "&Adjustment", "Help", "&Factory"},
                   {"ServiceLoadcell", "ServiceToeSensor", "ServiceRHSensor", "AdjustmentInclinometer",
                    "ServiceRHSensor2", "FactoryWeightLimitMenu"}}));

TEST(MenuBar, APositionItemCallsItsOpenerWithItsPositionAndNothingElse) {
  menuMain bar(AllSlotsFilled());
  std::vector<Chosen> chosen;
  bar.SetUpForSwitches(true, true, Recording(chosen));
  for (const char* parent : {"ServiceRHSensor", "ServiceRHSensor2", "FactoryWeightLimitMenu", "AdjustmentInclinometer",
                             "ServiceLoadcell", "ServiceToeSensor"}) {
    ASSERT_EQ(bar.Submenu(parent)->actions().size(), 4) << parent;
  }
  // Index 2 under both ride-height parents shows that they share the AdjustRHSensor opener, and
  // index 1 under the weight-limit parent calls SetWeightLimit with 1.
  bar.Submenu("ServiceRHSensor")->actions()[2]->trigger();
  bar.Submenu("ServiceRHSensor2")->actions()[2]->trigger();
  bar.Submenu("FactoryWeightLimitMenu")->actions()[1]->trigger();
  bar.Submenu("AdjustmentInclinometer")->actions()[3]->trigger();
  bar.Submenu("ServiceLoadcell")->actions()[0]->trigger();
  bar.Submenu("ServiceToeSensor")->actions()[1]->trigger();
  // Groups and parents open their submenus only.
  bar.Item("UnitMenuToe")->trigger();
  bar.Item("ServiceRHSensor")->trigger();
  const std::vector<std::pair<const char*, int>> expected = {
      {"AdjustRHSensor", 2},     {"AdjustRHSensor", 2},    {"SetWeightLimit", 1},
      {"AdjustInclinometer", 3}, {"CalibrateLoadCell", 0}, {"AdjustToeSensor", 1}};
  ASSERT_EQ(chosen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(chosen[i].opener, expected[i].first) << i;
    EXPECT_EQ(chosen[i].position, expected[i].second) << i;
  }
  auto* item = qobject_cast<PerWheelMenuItem*>(bar.Submenu("ServiceRHSensor2")->actions()[0]);
  EXPECT_FALSE(item->Action());
}

TEST(MenuBar, AUnitMarkChecksOneItemOfItsGroupOrNone) {
  menuMain bar(AllSlotsFilled());
  // Value 4 checks the InchB item of the toe group, and moving to 1 unchecks it, so the group
  // holds at most one checked item.
  bar.MarkUnit("UnitMenuToe", 4);
  EXPECT_TRUE(bar.Item("UnitMenuToeInchB")->isChecked());
  bar.MarkUnit("UnitMenuToe", 1);
  EXPECT_TRUE(bar.Item("UnitMenuToeMM")->isChecked());
  EXPECT_FALSE(bar.Item("UnitMenuToeInchB")->isChecked());
  bar.MarkUnit("UnitMenuToe", 3);  // inch as measured has no item
  // A value with no item leaves every item of the group unchecked instead of keeping the old mark.
  for (QAction* item : bar.Submenu("UnitMenuToe")->actions()) EXPECT_FALSE(item->isChecked());
  // Camber was never marked, so none of its items starts out checked.
  EXPECT_FALSE(bar.Item("UnitMenuCamberDegree")->isChecked());
}

}  // namespace
