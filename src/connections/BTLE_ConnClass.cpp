#include "connections/BTLE_ConnClass.h"

#include "connections/FrameDelivery.h"
#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ApplicationCore.h"
#include "platform/UserDialogs.h"

#include <algorithm>

namespace {
// Shown once per measurement start, whichever link finds the radio off first:
// the steps come every 50 ms, and the box is modal.
bool radioMessageDue = true;
}  // namespace

BTLE_LowLevelConnClass::BTLE_LowLevelConnClass(const QString& address)
    : Address(address), AdvertisementWatcher(std::make_unique<BTLE::AdvertisementWatcher>(BTLE::StripMacColons(address))) {}

BTLE_LowLevelConnClass::~BTLE_LowLevelConnClass() = default;

void BTLE_LowLevelConnClass::Log(const QString& message) { App().LogMessage(this, message, 3); }

bool BTLE_LowLevelConnClass::ConnectionOpen() {
  if (ConnectionState != eConnState::Idle) return false;
  DataBufferRX = ByteBuffer();
  DataBufferTX = ByteBuffer();
  radioMessageDue = true;
  // A new measurement tries a failed search again at once, and says so.
  scanRetryWait_ = 0;
  scanEndLogged_ = false;
  return true;
}

void BTLE_LowLevelConnClass::ConnectionClose() {
  DisconnectFromBTLEDevice();
  ++lookupAttempt_;
  ConnectionState = eConnState::Idle;
}

void BTLE_LowLevelConnClass::DisconnectFromBTLEDevice() {
  if (!BTLEDevice) return;
  if (const auto& service = BTLEDevice->GattBaseService) {
    if (service->RXCharacteristic) {
      service->RXCharacteristic->WriteClientCharacteristicConfigurationDescriptorAsync(LEKit::kDescriptorNone);
    }
    service->Close();
  }
  BTLEDevice->Close();
}

void BTLE_LowLevelConnClass::run_bt() {
  switch (ConnectionState) {
    case eConnState::Idle: SearchForDevice(); break;
    case eConnState::Connecting: BluetoothLESetup(); break;
    case eConnState::Settling:
      if (IterationCounterI >= kSettlingSteps) {
        ConnectionState = eConnState::Connected;
      } else {
        ++IterationCounterI;
      }
      break;
    case eConnState::Connected: ExchangeStep(); break;
    case eConnState::Disconnected:
    case eConnState::Failed: WaitForReconnection(); break;
    default: break;
  }
}

void BTLE_LowLevelConnClass::SearchForDevice() {
  BTLE::AdvertisementWatcher& watcher = *AdvertisementWatcher;
  const std::int64_t status = watcher.Status();
  if (status == LEKit::kWatcherCreated || status == LEKit::kWatcherStopped) {
    if (scanning_) {
      // The scan ended without the link stopping it (radio gone, resource in
      // use): starting it again at once would fail again at every step.
      scanning_ = false;
      scanRetryWait_ = kScanRetrySteps;
      if (!scanEndLogged_) {
        scanEndLogged_ = true;
        Log(QStringLiteral("Search for: ") + Address + QStringLiteral(" ended (") + watcher.ErrStop.trimmed() +
            QStringLiteral("), trying again every 5 s."));
      }
    }
    if (scanRetryWait_ > 0) {
      --scanRetryWait_;
      return;
    }
    if (LEAdvertisementWatcherBase::Available()) {
      watcher.SetScanningMode(LEKit::kScanningActive);
      watcher.Start();
      scanning_ = true;
      if (!scanEndLogged_) Log(QStringLiteral("Search for: ") + Address);
    } else if (status == LEKit::kWatcherCreated && radioMessageDue) {
      radioMessageDue = false;
      Dialogs().ShowMessage(QStringLiteral("Bluetooth Radio is not on"));
    }
    return;
  }
  if (status != LEKit::kWatcherStarted || !watcher.DeviceFound) return;
  watcher.Stop();
  scanning_ = false;
  scanEndLogged_ = false;
  watcher.DeviceFound = false;
  Log(QStringLiteral("Device Found. Connect to ") + watcher.FoundDevice.MacAddress.Text() + QStringLiteral("..."));
  FromMAC(watcher.FoundDevice.Address);
  EnterSetup();
}

void BTLE_LowLevelConnClass::FromMAC(const QString& address) {
  bool ok = false;
  const std::uint64_t value = address.toULongLong(&ok, 16);
  // A malformed address is looked up as 0, which no device has: the lookup
  // then completes without one.
  const std::uint64_t attempt = ++lookupAttempt_;
  LEDeviceBase::FromBluetoothAddressAsync(
      ok ? value : 0, WhileAlive([this, attempt](std::int64_t asyncStatus, LEDeviceRef device) {
        if (attempt == lookupAttempt_) ConnectionCompleted(asyncStatus, std::move(device));
      }));
}

void BTLE_LowLevelConnClass::ConnectionCompleted(std::int64_t, LEDeviceRef device) {
  if (!device) {
    Log(QStringLiteral("Failed to get device."));
    ConnectionState = eConnState::Failed;
    return;
  }
  // The device object of an earlier connection goes without a close: the
  // kit releases what it holds with it.
  BTLEDevice = std::make_shared<BTLE::Device>(std::move(device));
  BTLEDevice->RequestAccessAsync();
}

void BTLE_LowLevelConnClass::EnterSetup() {
  ConnectionState = eConnState::Connecting;
  setupSteps_ = 0;
}

bool BTLE_LowLevelConnClass::SetupComplete() const {
  if (!BTLEDevice || !BTLEDevice->GattBaseService) return false;
  const auto& service = *BTLEDevice->GattBaseService;
  return service.RXCharacteristic && service.TXCharacteristic;
}

void BTLE_LowLevelConnClass::BluetoothLESetup() {
  if (SetupComplete()) {
    Log(QStringLiteral("Connected to device ") + BTLEDevice->Name());
    OnConnect();
    IterationCounterI = 0;
    ConnectionState = eConnState::Settling;
    return;
  }
  ConnectionState = eConnState::Connecting;
  // A chain step that failed issues nothing more, so without a limit the
  // link would wait here for good.
  if (++setupSteps_ < kSetupTimeoutSteps) return;
  Log(QStringLiteral("Set-up of ") + Address + QStringLiteral(" timed out, search again."));
  DisconnectFromBTLEDevice();
  ++lookupAttempt_;
  ConnectionState = eConnState::Idle;
}

void BTLE_LowLevelConnClass::ExchangeStep() {
  if (BTLEDevice && BTLEDevice->GattBaseService) {
    ReceiveData();
    SendData();
  }
  OnNewData();
  if (BTLEDevice && BTLEDevice->ConnectionStatus() == LEKit::kDisconnected) {
    Log(QStringLiteral("Connection lost from") + BTLEDevice->Name());
    ConnectionState = eConnState::Disconnected;
  }
}

void BTLE_LowLevelConnClass::ReceiveData() {
  const auto& rx = BTLEDevice->GattBaseService->RXCharacteristic;
  if (!rx || !rx->Buffer || rx->Buffer->Size() <= 1) return;
  DataBufferRX.Append(*rx->Buffer);
  rx->Buffer = ByteBuffer();
}

void BTLE_LowLevelConnClass::SendData() {
  const auto& tx = BTLEDevice->GattBaseService->TXCharacteristic;
  if (!tx || DataBufferTX.IsEmpty()) return;
  // A write without response carries at most MTU - 3 bytes, the leading 0x01
  // included; a step's backlog leaves in as many writes as that takes, up to
  // kMaxWriteBytes frame bytes per step. Frames may be split across writes.
  const std::size_t perWrite = WriteCapacity();
  std::size_t budget = std::min(DataBufferTX.Size(), kMaxWriteBytes);
  while (budget > 0) {
    const std::size_t n = std::min(budget, perWrite);
    ByteBuffer write{0x01};
    write.Append(DataBufferTX.Data(), n);
    tx->WriteValueAsync(write);
    DataBufferTX.RemoveFront(n);
    budget -= n;
  }
}

std::size_t BTLE_LowLevelConnClass::WriteCapacity() const {
  const int payload = BTLEDevice->Mtu() - LEKit::kAttWriteHeader - 1;
  return std::min(static_cast<std::size_t>(std::max(payload, 1)), kMaxWriteBytes);
}

void BTLE_LowLevelConnClass::WaitForReconnection() {
  if (!BTLEDevice) {
    // The very first lookup found nothing: there is no device to wait for.
    ConnectionState = eConnState::Idle;
    return;
  }
  if (BTLEDevice->ConnectionStatus() != LEKit::kConnected) return;
  Log(QStringLiteral("Try to reconnect to ") + BTLEDevice->Name());
  FromMAC(BTLE::StripMacColons(Address));
  EnterSetup();
}

// ---- BTLE_ConnClass ---------------------------------------------------------

void BTLE_ConnClass::QueueFrame(const ByteBuffer& message) {
  DataBufferTX.Append(EncodeFrame(message));
  ++FrameCountTX;
}

void BTLE_ConnClass::GetRSSI() {
  if (AssocWheelGauge) AssocWheelGauge->SystemGetRSSI();
}

void BTLE_ConnClass::OnConnect() {
  if (AssocWheelGauge) AssocWheelGauge->OnConnect();
}

void BTLE_ConnClass::OnNewData() { DeliverFrames(DataBufferRX, FrameCountRX, AssocWheelGauge); }
