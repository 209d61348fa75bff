// The Qt backends on a machine without a Bluetooth radio: each must say so
// at once, from the event loop, and never hang.
#include "connections/BTAddress.h"
#include "connections/BTCL_ConnClass.h"
#include "connections/BTLE_ConnClass.h"
#include "platform/bluetooth/QtBluetoothDeviceCatalogue.h"
#include "platform/bluetooth/QtBluetoothLEKit.h"
#include "platform/bluetooth/QtRfcommSocket.h"

#include "BTTestHelpers.h"
#include "platform/Clock.h"
#include "TestSupport.h"

#include <QBluetoothLocalDevice>

#include <gtest/gtest.h>

namespace {

class BTQtBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping instead of failing keeps these tests from reaching real hardware, where the
    // expected "no radio" answers would not hold.
    if (!QBluetoothLocalDevice::allDevices().isEmpty()) GTEST_SKIP() << "this machine has a Bluetooth radio";
  }
};

// Holds the error code passed to Stopped; the optional tells "not called yet" apart from a stop
// whose error is zero.
class Watcher : public LEAdvertisementWatcherBase {
 public:
  std::optional<std::int64_t> stopped;

 protected:
  void Stopped(std::int64_t error) override { stopped = error; }
};

TEST_F(BTQtBackendTest, TheKitFindsNoRadioAndLooksUpNoDevice) {
  QtBluetoothLEKit kit;
  // The kit is installed globally and cleared again at the end of the test, because it is a local
  // that is destroyed when the test returns.
  SetBluetoothLEKit(&kit);
  EXPECT_FALSE(LEAdvertisementWatcherBase::Available());
  {
    Watcher watcher;
    watcher.Start();
    EXPECT_FALSE(watcher.stopped.has_value());  // never from inside the call
    // The stop is expected only after the event loop has run, so a caller can finish Start before
    // it sees Stopped.
    EXPECT_TRUE(WaitUntil([&] { return watcher.stopped.has_value(); }));
    EXPECT_EQ(watcher.Status(), LEKit::kWatcherStopped);
  }
  bool completed = false;
  LEDeviceRef device;
  // The callback captures completed and device by reference. The wait below makes sure it has run
  // before they go out of scope.
  LEDeviceBase::FromBluetoothAddressAsync(0x0018DA123456, [&](std::int64_t, LEDeviceRef d) {
    completed = true;
    device = d;
  });
  EXPECT_FALSE(completed);
  EXPECT_TRUE(WaitUntil([&] { return completed; }));
  EXPECT_EQ(device, nullptr);
  SetBluetoothLEKit(nullptr);
}

TEST_F(BTQtBackendTest, AnLELinkOverTheQtKitReportsTheMissingRadioOnceAndStaysIdle) {
  RecordingDialogs dialogs;
  BTLE_ConnClass link(QStringLiteral("00:18:DA:12:34:56"));
  ASSERT_TRUE(link.ConnectionOpen());
  // Five polls with events run between them give the link repeated chances to report. The single
  // recorded dialog message shows the missing radio is reported once, not once per poll.
  for (int i = 0; i < 5; ++i) {
    link.run_bt();
    RunEventsFor(10);
  }
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  EXPECT_EQ(dialogs.Messages, QStringList{"Bluetooth Radio is not on"});
  link.ConnectionClose();
}

// Qt's warnings while it lives; the link polls every 50 ms, so one warning
// per poll would flood the program's output.
class WarningCapture {
 public:
  WarningCapture() {
    warnings_ = &lines_;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture and
    // reaches the list through the static warnings_. While the capture lives, only warnings are
    // kept and other messages are not passed on to previous_.
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg) warnings_->append(text);
    });
  }
  ~WarningCapture() {
    // The previous handler is restored before the pointer is cleared, so the lambda never runs
    // against a null list.
    qInstallMessageHandler(previous_);
    warnings_ = nullptr;
  }
  const QStringList& Lines() const { return lines_; }

 private:
  static inline QStringList* warnings_ = nullptr;
  QStringList lines_;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(BTQtBackendTest, TheSocketFailsItsConnectAtOnce) {
  QtRfcommSocket socket;
  const WarningCapture warnings;
  socket.Connect(QStringLiteral("00:06:66:AB:CD:EF"), 1, QStringLiteral("{e0cbf06c-cd8b-4647-bb8a-263b43f0f974}"), false);
  EXPECT_NE(socket.LastError(), IRfcommSocket::kNoError);
  // A kWouldBlock error would mean the connect is still pending rather than failed at once.
  EXPECT_NE(socket.LastError(), IRfcommSocket::kWouldBlock);
  EXPECT_FALSE(socket.LastErrorMessage().isEmpty());
  EXPECT_TRUE(socket.ReadAll(false).isEmpty());
  EXPECT_LT(socket.Send(QByteArray("x")), 1);
  socket.Close();
  // A failed socket's reads, sends and close must not make Qt warn that the device is not open,
  // since the link would repeat them at every poll.
  EXPECT_TRUE(warnings.Lines().filter("not open").isEmpty()) << warnings.Lines().join('\n').toStdString();
}

TEST_F(BTQtBackendTest, AClassicLinkOverTheQtSocketWaitsToTryAgain) {
  LogCapture log;
  BTCL_ConnClass link(QStringLiteral("00:06:66:AB:CD:EF"));
  ASSERT_TRUE(link.ConnectionOpen());
  // A failed connect leads to WaitReconnect, not Failed, so the link tries again later.
  EXPECT_TRUE(WaitUntil([&] { return link.GetConnState() == eConnState::WaitReconnect; }));
  link.ConnectionClose();
  RunEventsFor(10);
  const QStringList lines = log.Messages(QStringLiteral("BTCL_ConnClass"));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith("BT socket connect failed ")) << lines.first().toStdString();
}

TEST_F(BTQtBackendTest, TheCatalogueHasNoRadioAndAnswersAtOnce) {
  QtBluetoothDeviceCatalogue catalogue;
  EXPECT_TRUE(catalogue.Radios().isEmpty());
  // Whether or not a bus and BlueZ run here, the answers come back.
  catalogue.DevicePathsForClassGUID(QStringLiteral("{6e400001-c352-11e5-953d-0002a5d5c51b}"));
  catalogue.Devices(true, true);
}

// The radios as a test sets them, counting how often the kit asks.
struct CountedSurvey {
  std::vector<QtRadioState::Radio> radios;
  int calls = 0;
  // The returned lambda captures this, so the CountedSurvey must outlive the kit. It is declared
  // first and therefore destroyed last.
  QtRadioState::Survey Survey() {
    return [this] {
      ++calls;
      return radios;
    };
  }
};

TEST(BTQtRadioState, ASearchingLinkDoesNotAskTheRadioListAtEveryStep) {
  ManualClock clock;
  ScopedClock scoped(clock);
  CountedSurvey survey;
  QtBluetoothLEKit kit(survey.Survey());
  for (int step = 0; step < 100; ++step) EXPECT_FALSE(kit.WatcherAvailable());
  EXPECT_EQ(survey.calls, 1);
  // 4900 ms is still inside the 5 s interval, so the cached empty list answers without a survey.
  clock.AdvanceMs(4900);
  EXPECT_FALSE(kit.WatcherAvailable());
  EXPECT_EQ(survey.calls, 1);
  // No radio yet: the list is looked at again every 5 s, for one plugged in.
  survey.radios = {{0x001A7DDA7113, false}};
  // At 5000 ms a second survey runs. It finds the radio powered off, so the watcher stays
  // unavailable.
  clock.AdvanceMs(100);
  EXPECT_FALSE(kit.WatcherAvailable());
  EXPECT_EQ(survey.calls, 2);

  // From here the radio's own signal tells.
  kit.Radios().OnPowerChanged(0x001A7DDA7113, true);
  for (int step = 0; step < 100; ++step) EXPECT_TRUE(kit.WatcherAvailable());
  clock.AdvanceMs(60000);
  EXPECT_TRUE(kit.WatcherAvailable());
  EXPECT_EQ(survey.calls, 2);
  // Losing power triggers a fresh survey at once, making three calls in total.
  kit.Radios().OnPowerChanged(0x001A7DDA7113, false);
  EXPECT_FALSE(kit.WatcherAvailable());
  EXPECT_EQ(survey.calls, 3);

  // A search that failed for want of a radio makes the kit look again.
  survey.radios = {{0x001A7DDA7113, true}};
  clock.AdvanceMs(5000);
  EXPECT_TRUE(kit.WatcherAvailable());
  // Invalidate marks the radio as absent without a survey. The next answer comes from the survey 5
  // s later, which makes five calls: the fourth at the query after 5000 ms, the fifth after this
  // wait.
  kit.Radios().Invalidate();
  EXPECT_FALSE(kit.WatcherAvailable());
  clock.AdvanceMs(5000);
  EXPECT_TRUE(kit.WatcherAvailable());
  EXPECT_EQ(survey.calls, 5);
}

TEST(BTCatalogueTest, BlueZDevicesBecomePathsAndClassicDevices) {
  const QString uuid = QStringLiteral("{6e400001-c352-11e5-953d-0002a5d5c51b}");
  QtBluetoothDeviceCatalogue::DeviceTable devices;
  devices["/org/bluez/hci0/dev_00_18_DA_12_34_56"] = {
      {"Address", "00:18:DA:12:34:56"}, {"Paired", true}, {"UUIDs", QStringList{"6e400001-c352-11e5-953d-0002a5d5c51b"}}};
  devices["/org/bluez/hci0/dev_00_18_DA_00_00_01"] = {  // not paired
      {"Address", "00:18:DA:00:00:01"}, {"Paired", false}, {"UUIDs", QStringList{"6e400001-c352-11e5-953d-0002a5d5c51b"}}};
  devices["/org/bluez/hci0/dev_00_06_66_AB_CD_EF"] = {
      {"Address", "00:06:66:ab:cd:ef"}, {"Paired", true}, {"Class", 0x1F00u}, {"Name", "Gauge CL"}};
  devices["/org/bluez/hci0/dev_11_22_33_44_55_66"] = {
      {"Address", "11:22:33:44:55:66"}, {"Trusted", true}, {"Class", 0x5A020Cu}, {"Alias", "Phone"}};

  // Only the first device qualifies. The second is unpaired, and the third and fourth list no
  // UUIDs. The braces in the query do not stop it matching the braceless UUID stored in the table.
  const QStringList paths = QtBluetoothDeviceCatalogue::PathsFrom(devices, uuid);
  ASSERT_EQ(paths.size(), 1);
  EXPECT_EQ(BTLE::DeviceInfoFromDevicePath(paths[0]).MacAddress.Text(), "00:18:DA:12:34:56");

  // Entries with a Class become classic devices. Lower-case addresses come back in upper case, and
  // the name falls back to Alias when there is no Name.
  const auto both = QtBluetoothDeviceCatalogue::ClassicFrom(devices, true, true);
  ASSERT_EQ(both.size(), 2);
  EXPECT_EQ(both[0].Name, "Gauge CL");
  EXPECT_EQ(both[0].Address, "00:06:66:AB:CD:EF");
  EXPECT_EQ(both[1].Name, "Phone");
  EXPECT_EQ(QtBluetoothDeviceCatalogue::ClassicFrom(devices, true, false).size(), 1);
}

}  // namespace
