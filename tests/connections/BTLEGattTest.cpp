/*
 * Exercises the LE layer under the link: the advertisement watcher that waits for one address, and
 * the chain that opens a device and finds the gauge service with its receive and transmit
 * characteristics. Callbacks from the simulated kit arrive only when SimBluetooth::Deliver runs,
 * so each test delivers after every asynchronous start. The parameterised chain test shows that
 * each step records its own failure flag, and that a failed step leaves the later steps unrun.
 */
#include "connections/BTLE_Gatt.h"

#include "SimBluetooth.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kGaugeAddress = 0x0018DA123456;

class BTLEGattTest : public ::testing::Test {
 protected:
  SimBluetooth bt;
  SimLEGauge peer{bt.LE, kGaugeAddress, QStringLiteral("QMWheel-3456")};

  // A device object on the looked-up device, its chain run to its end.
  std::shared_ptr<BTLE::Device> SetUpDevice() {
    LEDeviceRef found;
    // The lookup callback fills found only during Deliver; a null result means the gauge is
    // absent, and the caller then gets nullptr.
    LEDeviceBase::FromBluetoothAddressAsync(kGaugeAddress, [&](std::int64_t, LEDeviceRef d) { found = d; });
    SimBluetooth::Deliver();
    if (!found) return nullptr;
    auto device = std::make_shared<BTLE::Device>(found);
    // RequestAccessAsync starts the chain, and the chain tests rely on the single Deliver after it
    // to run the chain to its end.
    device->RequestAccessAsync();
    SimBluetooth::Deliver();
    return device;
  }
};

TEST_F(BTLEGattTest, TheWatcherNotesTheGaugesLatestAdvertisementOnly) {
  BTLE::AdvertisementWatcher watcher(QStringLiteral("0018DA123456"));
  watcher.Start();
  SimBluetooth::Deliver();
  EXPECT_TRUE(watcher.DeviceFound);
  EXPECT_EQ(watcher.FoundDevice.Name.Text(), "QMWheel-3456");
  EXPECT_EQ(watcher.FoundDevice.MacAddress.Text(), "00:18:DA:12:34:56");
  EXPECT_TRUE(watcher.FoundDevice.DevicePath.Text().isEmpty());
  EXPECT_FALSE(watcher.FoundDevice.Paired);

  // The flag is reset so that the next advertisements must set it again. The gauge's own
  // advertisement does so even without a name, and its empty name replaces the earlier one.
  watcher.DeviceFound = false;
  bt.LE.Advertise(0x0018DA123456, QString());  // no local name
  bt.LE.Advertise(0x001122334455, QStringLiteral("Phone"));
  SimBluetooth::Deliver();
  EXPECT_TRUE(watcher.DeviceFound);
  EXPECT_TRUE(watcher.FoundDevice.Name.Text().isEmpty());
}

TEST_F(BTLEGattTest, AnAddressWithALeadingZeroByteIsComparedAsTwelveDigits) {
  // The watcher's target and the advertised 48-bit number must match even with leading zero bytes,
  // so the address is written out as twelve hex digits.
  BTLE::AdvertisementWatcher watcher(QStringLiteral("00000A0B0C0D"));
  watcher.Start();
  bt.LE.Advertise(0x00000A0B0C0D, QStringLiteral("G"));
  SimBluetooth::Deliver();
  EXPECT_TRUE(watcher.DeviceFound);
  EXPECT_EQ(watcher.FoundDevice.Address.Text(), "00000A0B0C0D");
}

TEST_F(BTLEGattTest, AStopRecordsItsReason) {
  // Stop errors 0, 3 and 9 add no text, and the others map to the messages listed, all after the
  // same prefix.
  const std::vector<std::pair<std::int64_t, QString>> cases{
      {0, ""}, {1, "Error: Radio not available."}, {2, "Error: Resource in use."}, {3, ""},
      {5, "Error: Disabled by policy."}, {6, "Error: not supported."}, {7, "Error: Disabled by user."}, {9, ""}};
  for (const auto& [error, text] : cases) {
    BTLE::AdvertisementWatcher watcher(QStringLiteral("0018DA123456"));
    watcher.Start();
    bt.LE.StopWatchers(error);
    SimBluetooth::Deliver();
    EXPECT_EQ(watcher.ErrStop, "Advertiser Stopped " + text) << error;
    EXPECT_EQ(watcher.Status(), LEKit::kWatcherStopped);
  }
}

struct ChainCase {
  SimLEGauge::Fault fault;
  // The expected flags for each step, in chain order, then whether the service, its
  // characteristics and set-up were reached.
  bool errDeviceAccess, errServices, hasService, errServiceAccess, errOpen, errCharacteristics, rx, tx, setupDone;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << "fault " << static_cast<int>(c.fault); }

class BTLEChainTest : public BTLEGattTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(BTLEChainTest, EachStepRecordsItsOutcomeAndAFailedOneEndsTheChain) {
  const ChainCase& c = GetParam();
  peer.SetFault(c.fault);
  const auto device = SetUpDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->ErrRequestAccess, c.errDeviceAccess);
  EXPECT_EQ(device->ErrGetGattService, c.errServices);
  ASSERT_EQ(device->GattBaseService != nullptr, c.hasService);
  if (!c.hasService) return;
  const auto& service = *device->GattBaseService;
  EXPECT_EQ(service.ErrRequestAccess, c.errServiceAccess);
  EXPECT_EQ(service.ErrOpenService, c.errOpen);
  EXPECT_EQ(service.ErrCharacteristics, c.errCharacteristics);
  EXPECT_EQ(service.RXCharacteristic != nullptr, c.rx);
  EXPECT_EQ(service.TXCharacteristic != nullptr, c.tx);
  EXPECT_EQ(service.SetupDone, c.setupDone);
  // Notifications are switched on once, exactly when the receive characteristic was found.
  EXPECT_EQ(peer.NotifySwitches().size(), c.rx ? 1u : 0u);
}

using F = SimLEGauge::Fault;
// A duplicated gauge service still completes set-up, and a missing write characteristic still
// leaves set-up done, with only the receive side found.
INSTANTIATE_TEST_SUITE_P(
    Faults, BTLEChainTest,
    ::testing::Values(ChainCase{F::None, false, false, true, false, false, false, true, true, true},
                      ChainCase{F::DeviceAccessFails, true, false, false, false, false, false, false, false, false},
                      ChainCase{F::NoServices, false, true, false, false, false, false, false, false, false},
                      ChainCase{F::NoGaugeService, false, false, false, false, false, false, false, false, false},
                      ChainCase{F::GaugeServiceTwice, false, false, true, false, false, false, true, true, true},
                      ChainCase{F::ServiceAccessFails, false, false, true, true, false, false, false, false, false},
                      ChainCase{F::OpenFails, false, false, true, false, true, false, false, false, false},
                      ChainCase{F::NoCharacteristics, false, false, true, false, false, true, false, false, false},
                      ChainCase{F::NoWriteCharacteristic, false, false, true, false, false, false, true, false, true}),
    [](const auto& info) { return "Fault" + std::to_string(static_cast<int>(info.param.fault)); });

TEST_F(BTLEGattTest, NotificationsCollectWithoutTheirFirstByte) {
  const auto device = SetUpDevice();
  ASSERT_NE(device, nullptr);
  ASSERT_NE(device->GattBaseService, nullptr);
  const auto& rx = device->GattBaseService->RXCharacteristic;
  ASSERT_NE(rx, nullptr);
  // A notification holding only its first byte leaves a buffer that exists but is empty, and later
  // notifications append from their second byte on.
  peer.Notify({0x01});
  SimBluetooth::Deliver();
  ASSERT_TRUE(rx->Buffer.has_value());
  EXPECT_TRUE(rx->Buffer->IsEmpty());
  peer.Notify({0x01, 0x02, 0x05});
  peer.Notify({0x01, 0x10});
  SimBluetooth::Deliver();
  EXPECT_EQ(rx->Buffer->ToHex(), "02 05 10");
}

TEST_F(BTLEGattTest, EveryWriteCompletionMarksDataSentWhateverItsStatus) {
  const auto device = SetUpDevice();
  ASSERT_NE(device, nullptr);
  const auto& tx = device->GattBaseService->TXCharacteristic;
  peer.SetConnected(false);  // the write fails
  tx->WriteValueAsync({0x01, 0x02});
  EXPECT_FALSE(tx->DataSend);
  SimBluetooth::Deliver();
  // DataSend turns true when the write completes, even though the write failed, so it tells only
  // that the write finished.
  EXPECT_TRUE(tx->DataSend);
}

}  // namespace
