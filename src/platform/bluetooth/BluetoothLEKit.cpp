/*
 * Provides the switch for the installed kit and the program-side base classes that forward
 * requests to backend objects. Each base holds one backend object and passes requests straight to
 * it. The callbacks each base hands over are wrapped by WhileAlive, so a completion that arrives
 * after the object is gone is dropped; otherwise it reaches the matching virtual completion
 * method. When the backend object is missing, requests do nothing and getters return defaults,
 * while the watcher falls back to an idle implementation instead.
 */
#include "platform/bluetooth/BluetoothLEKit.h"

#include "platform/bluetooth/QtBluetoothLEKit.h"

namespace {

IBluetoothLEKit* installed = nullptr;

// A watcher that never sees anything, for a kit that could not make one.
class IdleWatcher final : public ILEWatcherImpl {
 public:
  // Start does nothing, so the status stays kWatcherCreated and neither callback is ever called.
  std::int64_t Status() const override { return LEKit::kWatcherCreated; }
  std::int64_t ScanningMode() const override { return mode_; }
  void SetScanningMode(std::int64_t mode) override { mode_ = mode; }
  void Start() override {}
  void Stop() override {}

 private:
  std::int64_t mode_ = LEKit::kScanningPassive;
};

}  // namespace

IBluetoothLEKit& BluetoothLEKit() {
  if (installed) return *installed;
  // With no kit installed, the Qt kit is built on first use and kept for the life of the process.
  static QtBluetoothLEKit qtKit;
  return qtKit;
}

// Storing nullptr makes BluetoothLEKit fall back to the Qt kit again.
void SetBluetoothLEKit(IBluetoothLEKit* kit) { installed = kit; }

// ---- Watcher ----------------------------------------------------------------

LEAdvertisementWatcherBase::LEAdvertisementWatcherBase() : impl_(BluetoothLEKit().NewWatcher()) {
  // The kit may return no watcher; the idle one lets every forwarding method below use impl_
  // without a null check.
  if (!impl_) impl_ = std::make_unique<IdleWatcher>();
  // The callbacks are installed right after the watcher is created, before any Start could lead
  // the backend to call them.
  impl_->OnReceived = WhileAlive([this](const LEAdvertisementReceivedArgs& args) { Received(args); });
  impl_->OnStopped = WhileAlive([this](std::int64_t error) { Stopped(error); });
}

LEAdvertisementWatcherBase::~LEAdvertisementWatcherBase() = default;

// A static method that asks whichever kit is installed at the moment of the call.
bool LEAdvertisementWatcherBase::Available() { return BluetoothLEKit().WatcherAvailable(); }
std::int64_t LEAdvertisementWatcherBase::Status() const { return impl_->Status(); }
std::int64_t LEAdvertisementWatcherBase::ScanningMode() const { return impl_->ScanningMode(); }
void LEAdvertisementWatcherBase::SetScanningMode(std::int64_t mode) { impl_->SetScanningMode(mode); }
void LEAdvertisementWatcherBase::Start() { impl_->Start(); }
void LEAdvertisementWatcherBase::Stop() { impl_->Stop(); }

// ---- Device -----------------------------------------------------------------

LEDeviceBase::LEDeviceBase(LEDeviceRef device) : impl_(std::move(device)) {}

void LEDeviceBase::FromBluetoothAddressAsync(std::uint64_t address, LEDeviceCallback done) {
  // There is no object to keep alive here, so done goes to the kit unwrapped and receives the
  // device or nullptr.
  BluetoothLEKit().DeviceFromBluetoothAddress(address, std::move(done));
}

void LEDeviceBase::FromIdAsync(const QString& id, LEDeviceCallback done) {
  BluetoothLEKit().DeviceFromId(id, std::move(done));
}

QString LEDeviceBase::Name() const { return impl_ ? impl_->Name() : QString(); }

std::int64_t LEDeviceBase::ConnectionStatus() const {
  return impl_ ? impl_->ConnectionStatus() : LEKit::kDisconnected;
}

int LEDeviceBase::Mtu() const {
  const int mtu = impl_ ? impl_->Mtu() : LEKit::kDefaultMtu;
  // The value is clamped from below: a backend answer of 0 or 20 gives 23, while a negotiated 185
  // passes through unchanged.
  return mtu < LEKit::kDefaultMtu ? LEKit::kDefaultMtu : mtu;
}

void LEDeviceBase::Close() {
  if (impl_) impl_->Close();
}

void LEDeviceBase::RequestAccessAsync() {
  if (!impl_) return;
  impl_->RequestAccess(WhileAlive([this](std::int64_t status, std::int64_t access) {
    RequestAccessCompleted(status, access);
  }));
}

void LEDeviceBase::GetGattServicesAsync() {
  if (!impl_) return;
  impl_->GetGattServices(WhileAlive([this](std::int64_t status, std::optional<GattDeviceServicesResult> result) {
    // The optional becomes a pointer that is valid only during the call: nullopt gives nullptr,
    // and otherwise it is the address of the result inside the optional.
    GetGattServicesCompleted(status, result ? &*result : nullptr);
  }));
}

// ---- Service ----------------------------------------------------------------

GattDeviceServiceBase::GattDeviceServiceBase(GattServiceRef service) : impl_(std::move(service)) {}

QString GattDeviceServiceBase::Uuid() const { return impl_ ? impl_->Uuid() : QString(); }

void GattDeviceServiceBase::Close() {
  if (impl_) impl_->Close();
}

void GattDeviceServiceBase::RequestAccessAsync() {
  if (!impl_) return;
  impl_->RequestAccess(WhileAlive([this](std::int64_t status, std::int64_t access) {
    RequestAccessCompleted(status, access);
  }));
}

void GattDeviceServiceBase::OpenAsync(std::int64_t sharingMode) {
  if (!impl_) return;
  impl_->Open(sharingMode, WhileAlive([this](std::int64_t status, std::int64_t openStatus) {
    OpenAsyncCompleted(status, openStatus);
  }));
}

void GattDeviceServiceBase::GetCharacteristicsAsync(std::int64_t cacheMode) {
  if (!impl_) return;
  impl_->GetCharacteristics(
      cacheMode, WhileAlive([this](std::int64_t status, std::optional<GattCharacteristicsResult> result) {
        CharacteristicsCompleted(status, result ? &*result : nullptr);
      }));
}

// ---- Characteristic ---------------------------------------------------------

GattCharacteristicBase::GattCharacteristicBase(GattCharacteristicRef characteristic)
    : impl_(std::move(characteristic)) {
  // Notifications reach ValueChanged only when a backend characteristic exists; without one, the
  // object never hears of any.
  if (impl_) impl_->SetValueChangedHandler(WhileAlive([this](const ByteBuffer& value) { ValueChanged(value); }));
}

QString GattCharacteristicBase::Uuid() const { return impl_ ? impl_->Uuid() : QString(); }

void GattCharacteristicBase::WriteValueAsync(const ByteBuffer& value) {
  if (!impl_) return;
  impl_->WriteValue(value, WhileAlive([this](std::int64_t status, std::int64_t result) {
    WriteValueAsyncCompleted(status, result);
  }));
}

void GattCharacteristicBase::WriteClientCharacteristicConfigurationDescriptorAsync(std::int64_t value) {
  if (!impl_) return;
  // Nobody waits for this one; the kit still wants a completion to call.
  impl_->WriteClientCharacteristicConfigurationDescriptor(value, [](std::int64_t, std::int64_t) {});
}
