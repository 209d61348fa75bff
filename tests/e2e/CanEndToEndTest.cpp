/*
 * Runs a CAN measurement end to end against a simulated adapter serving four gauges with known
 * values. A systems row points at the adapter's port and CAN id, and the main window starts that
 * system. The test then reads the debug log rows and checks every wheel position, the heartbeat
 * and version requests, and that the heartbeat ends after the stop.
 */
#include "EndToEndSupport.h"

#include "SimCanAdapter.h"

#include <QComboBox>
#include <QPushButton>

namespace {

TEST(CanEndToEnd, AMeasurementOverTheSimulatedAdapter) {
  SimCanAdapter adapter(7);
  ASSERT_TRUE(adapter.Open());
  for (int position = 0; position < 4; ++position) SetKnownValues(adapter.Gauge(position), position);
  adapter.StartStreaming(50);
  // The interface is the adapter's own port name, and the CAN id 7 matches the id the adapter was
  // built with.
  ExecuteOnDatabase(QStringLiteral("INSERT INTO systems (name, can_interface, can_id) VALUES ('Bench', '%1', 7)")
                        .arg(adapter.PortName()));

  RecordingDialogs dialogs;
  MainWindowGuard window;
  window->pmSystems()->setCurrentIndex(window->pmSystems()->findText(QStringLiteral("Bench")));
  ASSERT_TRUE(window->pbStartSystemCAN()->isEnabled());
  window->pbStartSystemCAN()->click();
  ASSERT_TRUE(window->GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  const QString log = window->GetDebugLogPath();

  // The first row comes within one debug-log period of the start; by then
  // every gauge streams.
  ASSERT_TRUE(WaitUntil([&] { return DebugLogRows(log).size() >= 2; }, 7000));
  RunEventsFor(300);
  const auto rows = DebugLogRows(log);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], kDebugLogTitles);
  const QStringList& row = rows.back();
  ASSERT_EQ(row.size(), 21);
  for (int position = 0; position < 4; ++position) ExpectWheelCells(row, position, "CAN");

  EXPECT_TRUE(LogPageHoldsTheSteeringAngle(*window.get()));
  EXPECT_FALSE(adapter.HeartbeatTimesMs().empty());
  EXPECT_FALSE(adapter.VersionRequestTimesMs().empty());
  for (int position = 0; position < 4; ++position) EXPECT_TRUE(AskedForBasicInfo(adapter.Gauge(position))) << position;

  window->pbStopSystem()->click();
  EXPECT_FALSE(window->GetActiveGaugeSystem());
  // The heartbeat count is taken at the stop, and 1200 ms of events must add no further heartbeat.
  const std::size_t heartbeats = adapter.HeartbeatTimesMs().size();
  RunEventsFor(1200);
  EXPECT_EQ(adapter.HeartbeatTimesMs().size(), heartbeats) << "the heartbeat ends with the measurement";
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(' ').toStdString();
}

}  // namespace
