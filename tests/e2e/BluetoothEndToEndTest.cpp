/*
 * Runs a Bluetooth LE measurement end to end against two simulated gauges. The gauges stream known
 * values, a systems row names both gauges, and the main window starts that system. The debug log
 * file is then polled until its newest row carries the streamed data. Afterwards it checks the log
 * layout, the requests the gauges received, and that stopping closes each link and ends all
 * writes.
 */
#include "EndToEndSupport.h"

#include "SimBluetooth.h"

#include <QComboBox>
#include <QPushButton>

namespace {

TEST(BluetoothEndToEnd, AMeasurementOverTheSimulatedKit) {
  SimBluetooth bt;
  SimLEGauge left{bt.LE, 0x0018DA000011, QStringLiteral("QMWheel-0011_LE")};
  SimLEGauge right{bt.LE, 0x0018DA000012, QStringLiteral("QMWheel-0012_LE")};
  SimLEGauge* gauges[] = {&left, &right};
  for (int position = 0; position < 2; ++position) {
    // Each position gets its own known values so ExpectWheelCells can later match them to that
    // position's cells.
    SetKnownValues(gauges[position]->Gauge(), position);
    gauges[position]->Gauge().StartStreaming(50);
  }
  ExecuteOnDatabase(QStringLiteral(
      "INSERT INTO systems (name, gauge_0, gauge_1, can_interface) VALUES "
      "('Front', '00:18:DA:00:00:11', '00:18:DA:00:00:12', '')"));

  // The gauges are asked for their signal strength on every 102nd tick.
  ScopedSettingsFile settings(QStringLiteral("[radio]\nshow_signal_strength = 1\n"));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  window->pmSystems()->setCurrentIndex(window->pmSystems()->findText(QStringLiteral("Front")));
  ASSERT_TRUE(window->pbStartSystemBT()->isEnabled());
  window->pbStartSystemBT()->click();
  ASSERT_TRUE(window->GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  const QString log = window->GetDebugLogPath();

  // The display tick steps the links until they exchange data.
  ASSERT_TRUE(WaitUntil([&] { return DebugLogRows(log).size() >= 2; }, 7000));
  // Rows can be logged before the links exchange data, so this wait checks cells 1 and 6 of the
  // newest row before any cells are compared.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto rows = DebugLogRows(log);
        return !rows.empty() && rows.back().value(1) == "3" && rows.back().value(6) == "3";
      },
      12000));
  const auto rows = DebugLogRows(log);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], kDebugLogTitles);
  const QStringList& row = rows.back();
  ASSERT_EQ(row.size(), 21);
  for (int position = 0; position < 2; ++position) ExpectWheelCells(row, position, "Bluetooth LE");
  // The rear positions have no Bluetooth gauge.
  for (int cell = 11; cell < 21; ++cell) EXPECT_EQ(row[cell], "-") << cell;

  EXPECT_TRUE(LogPageHoldsTheSteeringAngle(*window.get()));
  for (SimLEGauge* gauge : gauges) EXPECT_TRUE(AskedForBasicInfo(gauge->Gauge())) << gauge->Name().toStdString();
  EXPECT_TRUE(WaitUntil([&] { return left.Gauge().CommandCount(0xF0) > 0 && right.Gauge().CommandCount(0xF0) > 0; },
                        7000));

  window->pbStopSystem()->click();
  EXPECT_FALSE(window->GetActiveGaugeSystem());
  for (SimLEGauge* gauge : gauges) {
    EXPECT_GE(gauge->ClosedCount(), 1) << gauge->Name().toStdString();
    // The write count is taken per gauge, and 300 ms of events must add no further write.
    const std::size_t writes = gauge->Writes().size();
    RunEventsFor(300);
    EXPECT_EQ(gauge->Writes().size(), writes) << "nothing is sent after the stop";
  }
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(' ').toStdString();
}

}  // namespace
