#include "LayoutCheck.h"
#include "RecordingDataConnection.h"
#include "ShellTestSupport.h"
#include "SimCanAdapter.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ApplicationCore.h"
#include "views/ccDebugDataView.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <array>

namespace {

// Every text fits its room; the list names those that do not.
void ExpectAllFit(QWidget& window) {
  const QStringList cut = TextsWiderThanTheirRoom(window);
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// The main window measuring on the simulated CAN adapter, started with
// "-service" in a development build so that the status page shows all it can.
class MainWindowLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    stage_ = App().StageCode();
    App().SetStageCode(0);
    App().SetArguments({QStringLiteral("-service")});
    ASSERT_TRUE(adapter.Open());
    ExecuteOnDatabase(QStringLiteral("DELETE FROM systems; INSERT INTO systems (name, can_interface, can_id) "
                                     "VALUES ('Sim', '%1', 5);")
                          .arg(adapter.PortName()));
    window = std::make_unique<MainWindowGuard>();
    ASSERT_TRUE((*window)->IsOpen());
    (*window)->GUIUpdateTimer()->stop();
    (*window)->DebugLogTimer()->stop();
  }
  void TearDown() override {
    window.reset();
    App().SetArguments({});
    App().SetStageCode(stage_);
  }
  winMain& Window() { return *window->get(); }

  SimCanAdapter adapter;
  RecordingDialogs dialogs;
  std::array<RecordingDataConnection, 4> links;
  std::unique_ptr<MainWindowGuard> window;
  int stage_ = 0;
};

TEST_F(MainWindowLayout, TheButtonsOfTheTopRowShareOneCaptionSize) {
  const int size = Window().pbStartSystemBT()->font().pixelSize();
  EXPECT_EQ(Window().pbStartSystemCAN()->font().pixelSize(), size);
  EXPECT_EQ(Window().pbStopSystem()->font().pixelSize(), size);
  Window().show();
  ExpectAllFit(Window());
}

// A blank gauge reports 255 in every version part; the battery text is at its
// widest with fast charging and the largest current.
TEST_F(MainWindowLayout, EveryPageFitsItsWidestTexts) {
  Window().pbStartSystemCAN()->click();
  ASSERT_TRUE(Window().GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  for (int p = 0; p < 4; ++p) {
    WheelGaugeClass* gauge = Window().GetActiveGaugeSystem()->GetWheelGauge(p);
    gauge->ConnectTo(&links[p]);
    gauge->System_FWVersions = {255, 255, 255, 255, 255, 255};
    gauge->System_Status.ChargeState = 3;
    gauge->System_Status.BatteryVoltage = 65535;
    gauge->System_Status.ExternalSupplyVoltage = 65535;
    gauge->System_Status.ChargeCurrent = 65535;
  }
  Window().GUIUpdateTimer_Action();
  Window().show();
  ASSERT_EQ(Window().ccDebugDataView1()->lFirmware(3)->text().toStdString(), "h.255.255.255 c.255.255.255 (LE)");
  for (int page = 0; page < Window().tbMainPanel()->count(); ++page) {
    Window().tbMainPanel()->setCurrentIndex(page);
    SCOPED_TRACE(page);
    ExpectAllFit(Window());
  }
  Window().pbStopSystem()->click();
}

}  // namespace
