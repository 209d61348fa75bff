// One gauge system reachable both ways: the simulated CAN adapter on its port
// and an LE gauge at the front left on the simulated kit. A CAN measurement
// must leave the LE link alone, and a Bluetooth measurement after it must
// connect.
#include "EndToEndSupport.h"

#include "SimBluetooth.h"
#include "SimCanAdapter.h"
#include "gauge/WheelGaugeClass.h"

#include <QComboBox>
#include <QPushButton>

namespace {

constexpr std::uint8_t kCanMessage = 0x40;

TEST(MixedLinksEndToEnd, ACanRunLeavesTheLELinkAloneAndABluetoothRunAfterItConnects) {
  FixedDateClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 7, 12)));
  ScopedClock scopedClock(clock);
  SimBluetooth bt;
  SimLEGauge le{bt.LE, 0x0018DA000011, QStringLiteral("QMWheel-0011_LE")};
  SetKnownValues(le.Gauge(), 0);
  le.Gauge().StartStreaming(50);
  // The stored identifier 300 reaches the adapter as its low byte.
  SimCanAdapter adapter(44);
  ASSERT_TRUE(adapter.Open());
  for (int position = 0; position < 4; ++position) SetKnownValues(adapter.Gauge(position), position);
  adapter.StartStreaming(50);
  ExecuteOnDatabase(QStringLiteral("INSERT INTO systems (name, gauge_0, can_interface, can_id) "
                                   "VALUES ('Both', '00:18:DA:00:00:11', '%1', 300)")
                        .arg(adapter.PortName()));

  ScopedSettingsFile settings(QStringLiteral("[radio]\nshow_signal_strength = 1\n"));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  window->pmSystems()->setCurrentIndex(window->pmSystems()->findText(QStringLiteral("Both")));

  // --- CAN run -----------------------------------------------------------------
  window->pbStartSystemCAN()->click();
  ASSERT_TRUE(window->GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  const QString log = window->GetDebugLogPath();
  EXPECT_EQ(QFileInfo(log).fileName(), "log_20240315_0907.csv");
  EXPECT_EQ(QFileInfo(log).absolutePath(), QFileInfo(DocumentFolder()).absoluteFilePath());
  ASSERT_FALSE(DebugLogRows(log).empty());
  EXPECT_EQ(DebugLogRows(log).at(0), kDebugLogTitles);
  ASSERT_TRUE(WaitUntil([&] {
    for (int position = 0; position < 4; ++position)
      if (!AskedForBasicInfo(adapter.Gauge(position))) return false;
    return true;
  }));
  // Past the 102nd tick, where a Bluetooth run asks its LE gauges for their
  // signal strength; a CAN run asks nobody.
  for (int tick = 0; tick < 110; ++tick) window->GUIUpdateTimer_Action();
  RunEventsFor(300);
  for (int position = 0; position < 4; ++position) EXPECT_EQ(adapter.Gauge(position).CommandCount(0xF0), 0) << position;
  std::size_t canMessages = 0;
  for (const ByteBuffer& payload : adapter.Payloads()) {
    if (payload.IsEmpty() || payload[0] != kCanMessage) continue;
    ++canMessages;
    ASSERT_GE(payload.Size(), 2u);
    EXPECT_EQ(payload[1], 44) << payload.ToHex().toStdString();
  }
  EXPECT_GE(canMessages, 24u);  // six link-up requests per gauge
  EXPECT_TRUE(adapter.UnroutedMessages().empty());
  EXPECT_EQ(bt.LE.StartedWatchers(), 0) << "no LE search in a CAN measurement";
  EXPECT_EQ(le.Lookups(), 0);
  EXPECT_TRUE(le.Writes().empty());

  window->pbStopSystem()->click();
  ASSERT_FALSE(window->GetActiveGaugeSystem());

  // --- Bluetooth run -------------------------------------------------------------
  window->pbStartSystemBT()->click();
  ASSERT_TRUE(window->GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  WheelGaugeClass* gauge = window->GetActiveGaugeSystem()->GetWheelGauge(0);
  ASSERT_NE(gauge, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return gauge->GetConnState() == eConnState::Connected; }, 8000));
  EXPECT_TRUE(WaitUntil([&] { return AskedForBasicInfo(le.Gauge()) && gauge->Scale_Weight == 200.0; }));
  EXPECT_EQ(le.Lookups(), 1);
  window->pbStopSystem()->click();
  EXPECT_GE(le.ClosedCount(), 1);
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(' ').toStdString();
}

}  // namespace
