/*
 * Tests ccDebugDataView, the status panel that lists each of four gauges' battery state, external
 * supply and firmware, plus a group of charging test buttons. Each test builds a panel under the
 * service switch and stage code set by ServiceSwitch. It binds the panel to an OverviewTestSystem
 * rig or to a three-gauge system built from a database. It then sets the gauges' reported status
 * fields and calls UpdateGaugeStatus to refresh the labels. The buttons' commands are read back
 * from the rig's links.
 */
#include "views/ccDebugDataView.h"

#include "platform/ApplicationCore.h"
#include "platform/SQLiteConnection.h"
#include "resources/ProjectResources.h"
#include "systems/GaugeSystemClass.h"

#include "HexBytes.h"
#include "LayoutCheck.h"
#include "OverviewTestSystem.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Every text fits its room; the list names those that do not.
void ExpectAllFit(QWidget& window) {
  // TextsWiderThanTheirRoom lists each text that does not fit; joined by newlines, every offender
  // shows in the failure message.
  const QStringList cut = TextsWiderThanTheirRoom(window);
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

std::string S(const QString& text) { return text.toStdString(); }

// The switch and the stage code as a test sets them; both restored after.
class ServiceSwitch {
 public:
  // Saves the stage code for the destructor. On exit the arguments are emptied rather than
  // restored.
  ServiceSwitch(bool on, int stage) : stage_(App().StageCode()) {
    App().SetArguments(on ? QStringList{QStringLiteral("-service")} : QStringList{});
    App().SetStageCode(stage);
  }
  ~ServiceSwitch() {
    App().SetArguments({});
    App().SetStageCode(stage_);
  }

 private:
  int stage_;
};

// A Bluetooth system with gauges configured at the first three positions
// only, never started: rear right has no gauge.
class ThreeGaugeSystem {
 public:
  // Builds a fresh database in a temporary folder from the project schema. It stores a system row
  // with addresses for gauges 0 to 2 only. Loading that config gives a system with no gauge at
  // position 3 and, since it is never started, no transport. Failures throw, since a constructor
  // cannot return one.
  ThreeGaugeSystem() {
    if (!dir_.isValid() || !db_.Open(dir_.filePath(QStringLiteral("data_v2.sqlite")), true) ||
        !db_.ExecuteSQL(QString::fromUtf8(database_schema())))
      throw std::runtime_error("no settings database");
    auto insert = db_.Prepare(QStringLiteral(
        "INSERT INTO systems (name, gauge_0, gauge_1, gauge_2) VALUES ('Three', '00:18:DA:00:00:01', "
        "'00:18:DA:00:00:02', '00:18:DA:00:00:03')"));
    if (!insert->Execute()) throw std::runtime_error("system not stored");
    System = std::make_shared<GaugeSystemClass>(db_.LastRowID());
    System->LoadConfigFromDatabase(db_);
  }
  std::shared_ptr<GaugeSystemClass> System;

 private:
  // Declared before db_, so db_ is destroyed before the folder holding its file is removed.
  QTemporaryDir dir_;
  SQLiteConnection db_;
};

class StatusPanelTest : public ::testing::Test {
 protected:
  // Status, external supply and firmware texts of one gauge row.
  std::array<std::string, 3> Row(ccDebugDataView& panel, int w) {
    return {S(panel.lStatus(w)->text()), S(panel.lExternalSupply(w)->text()), S(panel.lFirmware(w)->text())};
  }
  void ExpectAllPlaceholders(ccDebugDataView& panel) {
    // '-' fills all three labels of every row.
    for (int w = 0; w < 4; ++w) EXPECT_EQ(Row(panel, w), (std::array<std::string, 3>{"-", "-", "-"})) << w;
  }
  // A child's position in panel coordinates, so labels inside group boxes compare with panel-level
  // numbers.
  QPoint InPanel(ccDebugDataView& panel, QWidget* w) { return w->mapTo(&panel, QPoint(0, 0)); }

  OverviewTestSystem rig;
};

TEST_F(StatusPanelTest, LayoutHasItsFortyFourControlsAtFixedPlaces) {
  ServiceSwitch service(false, 3);
  ccDebugDataView panel;
  // Service off and stage 3: the test group is built, and counted, but hidden.
  EXPECT_EQ(panel.findChildren<QWidget*>().size(), 44);
  EXPECT_EQ(S(panel.GroupBox1()->title()), "Battery Status");
  EXPECT_EQ(S(panel.GroupBox2()->title()), "Firmware");
  EXPECT_EQ(S(panel.GroupBox3()->title()), "External Supply");
  EXPECT_EQ(S(panel.gpForceCharging()->title()), "Test charging controller");
  // Wide enough for the widest texts; the right column follows at a gap of 15.
  const std::pair<QGroupBox*, QPoint> boxes[] = {{panel.GroupBox1(), {5, 5}},
                                                 {panel.GroupBox2(), {345, 5}},
                                                 {panel.GroupBox3(), {5, 165}},
                                                 {panel.gpForceCharging(), {345, 165}}};
  for (const auto& [box, corner] : boxes) EXPECT_EQ(box->geometry(), QRect(corner, QSize(330, 150)));

  EXPECT_EQ(S(panel.lPos(13)->text()), "Front right:");
  EXPECT_EQ(panel.lPos(13)->parentWidget(), panel.gpForceCharging());
  EXPECT_EQ(InPanel(panel, panel.lPos(13)), QPoint(360, 220));
  EXPECT_EQ(S(panel.lPos(6)->text()), "Rear left:");
  EXPECT_EQ(panel.lPos(6)->parentWidget(), panel.GroupBox2());
  EXPECT_TRUE(panel.lPos(0)->alignment() & Qt::AlignRight);
  EXPECT_EQ(InPanel(panel, panel.lExternalSupply(3)), QPoint(110, 280));
  EXPECT_EQ(InPanel(panel, panel.pbStartCharging(2)), QPoint(580, 250));
  EXPECT_EQ(panel.pbStartCharging(2)->size(), QSize(60, 22));
  // Index 16 answers null.
  EXPECT_EQ(panel.lPos(16), nullptr);
  ExpectAllPlaceholders(panel);
  EXPECT_TRUE(panel.gpForceCharging()->isHidden());

  // Enlarging moves and sizes nothing.
  std::vector<QRect> before;
  // Geometries are taken in findChildren order before and after a resize to 1200 x 900; any
  // stretching layout would change them.
  for (QWidget* w : panel.findChildren<QWidget*>()) before.push_back(w->geometry());
  panel.resize(1200, 900);
  std::vector<QRect> after;
  for (QWidget* w : panel.findChildren<QWidget*>()) after.push_back(w->geometry());
  EXPECT_EQ(before, after);
}

TEST_F(StatusPanelTest, TabGoesDownTheForceColumnThenTheRows) {
  ServiceSwitch service(true, 0);
  ccDebugDataView panel;
  std::vector<QWidget*> expected;
  // The four force-quick buttons top to bottom come first, then stop and start of gauge 0, then
  // the stops of gauges 1 to 3, then their starts.
  for (int w = 0; w < 4; ++w) expected.push_back(panel.pbForceQuickCharging(w));
  expected.push_back(panel.pbStopCharging(0));
  expected.push_back(panel.pbStartCharging(0));
  for (int w = 1; w < 4; ++w) expected.push_back(panel.pbStopCharging(w));
  for (int w = 1; w < 4; ++w) expected.push_back(panel.pbStartCharging(w));
  std::vector<QWidget*> chain;
  QWidget* w = panel.pbForceQuickCharging(0);
  do {
    // Only widgets that take Tab focus count; the cap of 20 ends the walk if the chain never
    // returns to its start.
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != panel.pbForceQuickCharging(0) && chain.size() < 20);
  EXPECT_EQ(chain, expected);
}

struct StatusCase {
  std::uint8_t chargeState;
  std::uint16_t battery, supply;
  std::array<std::uint8_t, 6> versions;  // CMajor, CMinor, CPatch, Major, Minor, Patch
  const char* status;
  const char* supplyText;
  const char* firmware;
};

class StatusValues : public StatusPanelTest, public ::testing::WithParamInterface<StatusCase> {};

// Only gauge 1 is changed, so row 0 shows an untouched gauge: zero voltages and zero versions.
TEST_P(StatusValues, ShowWhatTheGaugeLastReported) {
  ServiceSwitch service(false, 0);
  const StatusCase& c = GetParam();
  ccDebugDataView panel;
  panel.SetAssocGaugeSystem(rig.System);
  WheelGaugeClass& gauge = rig.Gauge(1);
  gauge.System_Status.ChargeState = c.chargeState;
  gauge.System_Status.BatteryVoltage = c.battery;
  gauge.System_Status.ExternalSupplyVoltage = c.supply;
  gauge.System_Status.ChargeCurrent = 250;
  const auto& v = c.versions;
  gauge.System_FWVersions = {v[0], v[1], v[2], v[3], v[4], v[5]};
  panel.UpdateGaugeStatus();
  EXPECT_EQ(Row(panel, 1), (std::array<std::string, 3>{c.status, c.supplyText, c.firmware}));
  EXPECT_EQ(Row(panel, 0), (std::array<std::string, 3>{"0 V", "0 V", "h.0.0.0 c.0.0.0 (CL)"}));
}

// Battery millivolts show as volts with two decimals (4087 gives 4.09, 65534 gives 65.53). Supply
// shows one decimal (12349 gives 12.3, 12351 gives 12.4), and zero shows as '0 V'. State 3 adds
// 'fast charging', 1 and 2 add 'charging', and 4 and 255 add nothing. The last three versions
// follow 'h.' and the first three 'c.'.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusValues,
    ::testing::Values(
        StatusCase{3, 4087, 12349, {2, 0, 7, 1, 1, 3}, "4.09 V (fast charging)", "12.3 V", "h.1.1.3 c.2.0.7 (LE)"},
        StatusCase{1, 3712, 12351, {0, 0, 0, 0, 5, 2}, "3.71 V (charging)", "12.4 V", "h.0.5.2 c.0.0.0 (CL)"},
        StatusCase{2, 65534, 0, {0, 0, 0, 2, 0, 0}, "65.53 V (charging)", "0 V", "h.2.0.0 c.0.0.0 (LE)"},
        StatusCase{4, 4087, 0, {}, "4.09 V", "0 V", "h.0.0.0 c.0.0.0 (CL)"},
        StatusCase{255, 4087, 0, {}, "4.09 V", "0 V", "h.0.0.0 c.0.0.0 (CL)"}));

TEST_F(StatusPanelTest, ChargeCurrentAndTestGroupOnlyWithServiceInADevelopmentBuild) {
  struct Case {
    bool service;
    int stage;
    std::uint8_t chargeState;
    const char* text;
  };
  // The current appears only with '-service' at stage 0. Stage 3 or no switch drops it, and the
  // test group is hidden under the same condition.
  const Case cases[] = {{true, 0, 0, "4.09 V 250 mA"},
                        {true, 0, 2, "4.09 V (charging) 250 mA"},
                        {true, 3, 0, "4.09 V"},
                        {false, 0, 2, "4.09 V (charging)"}};
  for (const Case& c : cases) {
    ServiceSwitch service(c.service, c.stage);
    ccDebugDataView panel;
    panel.SetAssocGaugeSystem(rig.System);
    rig.Gauge(0).System_Status.BatteryVoltage = 4087;
    rig.Gauge(0).System_Status.ChargeState = c.chargeState;
    rig.Gauge(0).System_Status.ChargeCurrent = 250;
    panel.UpdateGaugeStatus();
    EXPECT_EQ(S(panel.lStatus(0)->text()), c.text);
    EXPECT_EQ(panel.gpForceCharging()->isHidden(), !(c.service && c.stage == 0)) << c.text;
  }
}

TEST_F(StatusPanelTest, PlaceholdersUnboundAfterTheStopAndWhereNoGaugeIs) {
  ccDebugDataView panel;
  panel.UpdateGaugeStatus();
  ExpectAllPlaceholders(panel);

  rig.Gauge(0).System_Status.BatteryVoltage = 4000;
  panel.SetAssocGaugeSystem(rig.System);
  ExpectAllPlaceholders(panel);  // binding shows nothing until the next refresh
  panel.UpdateGaugeStatus();
  EXPECT_EQ(S(panel.lStatus(0)->text()), "4 V");
  // ClearGUI, the stop, returns every label to the placeholder.
  panel.ClearGUI();
  ExpectAllPlaceholders(panel);

  ThreeGaugeSystem three;
  ASSERT_NE(three.System->GetWheelGauge(2), nullptr);
  ASSERT_EQ(three.System->GetWheelGauge(3), nullptr);
  // Rows 0 to 2 show the configured gauges' zero status; row 3, which has no gauge, keeps '-'.
  panel.SetAssocGaugeSystem(three.System);
  panel.UpdateGaugeStatus();
  for (int w = 0; w < 3; ++w) EXPECT_EQ(S(panel.lFirmware(w)->text()), "h.0.0.0 c.0.0.0 (CL)") << w;
  EXPECT_EQ(Row(panel, 3), (std::array<std::string, 3>{"-", "-", "-"}));
}

TEST_F(StatusPanelTest, EachTestButtonSendsItsCommandToTheGaugeOfItsRow) {
  ServiceSwitch service(true, 0);
  ccDebugDataView panel;
  panel.pbStartCharging(2)->click();  // unbound: nothing
  for (const auto& link : rig.Links) EXPECT_TRUE(link.Sent().empty());

  panel.SetAssocGaugeSystem(rig.System);
  // Start, stop and force-quick in row 2 each send one command, B2, B3 and B4 in hex, to link 2
  // alone. The sent list is cleared between presses so each press is checked on its own.
  const std::pair<QPushButton*, const char*> presses[] = {{panel.pbStartCharging(2), "B2"},
                                                           {panel.pbStopCharging(2), "B3"},
                                                           {panel.pbForceQuickCharging(2), "B4"}};
  for (const auto& [button, command] : presses) {
    rig.Links[2].ClearSent();
    button->click();
    EXPECT_EQ(rig.Links[2].Sent(), std::vector<ByteBuffer>{HexBytes(command)}) << command;
  }
  for (int w : {0, 1, 3}) EXPECT_TRUE(rig.Links[w].Sent().empty()) << w;
}

TEST_F(StatusPanelTest, AButtonForAGaugeWithoutATransportSendsNothing) {
  ccDebugDataView panel;
  ThreeGaugeSystem three;  // configured, never started: no transport bound
  panel.SetAssocGaugeSystem(three.System);
  // Presses for a gauge without a transport, or with no gauge at all, do nothing and throw
  // nothing.
  EXPECT_NO_THROW(panel.pbStartCharging(0)->click());
  EXPECT_NO_THROW(panel.pbForceQuickCharging(3)->click());  // no gauge at all

  // ConnectTo(nullptr) detaches gauge 1 from its link, so the stop press reaches nothing.
  rig.Gauge(1).ConnectTo(nullptr);
  panel.SetAssocGaugeSystem(rig.System);
  EXPECT_NO_THROW(panel.pbStopCharging(1)->click());
  EXPECT_TRUE(rig.Links[1].Sent().empty());
}

}  // namespace

namespace {

// The widest texts each label can show: a blank gauge's versions (255 in
// every part), the highest voltages, fast charging and the largest current.
void FillWithWidestValues(OverviewTestSystem& rig) {
  for (int w = 0; w < 4; ++w) {
    WheelGaugeClass& gauge = rig.Gauge(w);
    // State 3 gives the longest suffix, '(fast charging)'.
    gauge.System_Status.ChargeState = 3;
    gauge.System_Status.BatteryVoltage = 65535;
    gauge.System_Status.ExternalSupplyVoltage = 65535;
    gauge.System_Status.ChargeCurrent = 65535;
    gauge.System_FWVersions = {255, 255, 255, 255, 255, 255};
  }
}

TEST_F(StatusPanelTest, TheWidestTextsFitTheirLabels) {
  ServiceSwitch service(true, 0);
  ccDebugDataView panel;
  panel.resize(835, 500);  // the room the main window's tab page gives it
  FillWithWidestValues(rig);
  panel.SetAssocGaugeSystem(rig.System);
  panel.UpdateGaugeStatus();
  panel.show();
  // 65535 mV shows as 65.54 V, and 255 in every version part gives the longest firmware text;
  // these are the strings that must fit.
  ASSERT_EQ(S(panel.lFirmware(0)->text()), "h.255.255.255 c.255.255.255 (LE)");
  ASSERT_EQ(S(panel.lStatus(0)->text()), "65.54 V (fast charging) 65535 mA");
  ExpectAllFit(panel);
}

}  // namespace
