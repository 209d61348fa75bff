/*
 * Simulates the Bluetooth LE stack behind the kit interface. Watchers receive advertisements,
 * address lookups yield devices, and devices, services and characteristics carry writes to a
 * SimLEGauge and carry its notifications back. Every completion and notification goes through the
 * kit's Post, so it arrives on a later event-loop pass, as the platform's would. Devices, services
 * and characteristics hold no gauge pointer; they call a lookup by address each time, so a gauge
 * destroyed mid-test makes them answer with errors. Watchers and gauges guard their posted
 * callbacks with a shared token whose weak copy expires when they are destroyed.
 */
#include "SimBluetoothLEKit.h"

#include "gauge/FrameCodec.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// Service and characteristic UUIDs the simulated device offers; the write and notify
// characteristics are recognised only by exact comparison with these strings.
const QString kGaugeService = QStringLiteral("{6e400001-c352-11e5-953d-0002a5d5c51b}");
const QString kNotify = QStringLiteral("{6e400003-c352-11e5-953d-0002a5d5c51b}");
const QString kWrite = QStringLiteral("{6e400002-c352-11e5-953d-0002a5d5c51b}");
const QString kGenericAccess = QStringLiteral("{00001800-0000-1000-8000-00805f9b34fb}");
const QString kDeviceName = QStringLiteral("{00002a00-0000-1000-8000-00805f9b34fb}");

}  // namespace

// ---- Watcher ----------------------------------------------------------------

class SimLEWatcher final : public ILEWatcherImpl {
 public:
  // The shared token exists only to be watched: Later captures a weak copy, so callbacks posted
  // before destruction do nothing afterwards.
  explicit SimLEWatcher(SimBluetoothLEKit& kit) : kit_(kit), life_(std::make_shared<int>(0)) { kit_.AddWatcher(this); }
  ~SimLEWatcher() override { kit_.RemoveWatcher(this); }

  std::int64_t Status() const override { return status_; }
  std::int64_t ScanningMode() const override { return mode_; }
  void SetScanningMode(std::int64_t mode) override { mode_ = mode; }
  void Start() override {
    // A second Start is ignored, so the gauges are not asked to advertise again.
    if (status_ == LEKit::kWatcherStarted) return;
    status_ = LEKit::kWatcherStarted;
    kit_.WatcherStarted();
  }
  void Stop() override { End(LEKit::kErrorSuccess); }

  bool Started() const { return status_ == LEKit::kWatcherStarted; }
  // Only a started watcher stops; its OnStopped runs later with the error, which is the success
  // code when Stop was called.
  void End(std::int64_t error) {
    if (!Started()) return;
    status_ = LEKit::kWatcherStopped;
    Later([this, error] { if (OnStopped) OnStopped(error); });
  }
  void Deliver(const LEAdvertisementReceivedArgs& args) {
    // Started is checked when the callback runs, so advertisements queued before a stop are
    // dropped.
    Later([this, args] { if (Started() && OnReceived) OnReceived(args); });
  }

 private:
  void Later(std::function<void()> fn) {
    kit_.Post([life = std::weak_ptr<int>(life_), fn = std::move(fn)] { if (!life.expired()) fn(); });
  }

  SimBluetoothLEKit& kit_;
  std::shared_ptr<int> life_;
  std::int64_t status_ = LEKit::kWatcherCreated;
  std::int64_t mode_ = LEKit::kScanningPassive;
};

// ---- Characteristics, service, device ------------------------------------------
// They find their gauge through the kit at each use, so one that has gone
// leaves them answering with errors instead of dangling.

class SimLECharacteristic final : public IGattCharacteristicImpl {
 public:
  SimLECharacteristic(SimBluetoothLEKit& kit, std::function<SimLEGauge*()> gauge, QString uuid)
      : kit_(kit), gauge_(std::move(gauge)), uuid_(std::move(uuid)) {}
  // Unsubscribes from the gauge, so its notifications never reach a destroyed characteristic.
  ~SimLECharacteristic() override {
    if (SimLEGauge* g = gauge_()) g->Forget(this);
  }

  QString Uuid() const override { return uuid_; }
  void WriteValue(const ByteBuffer& value, LEStatusCallback done) override {
    SimLEGauge* g = gauge_();
    // A write succeeds only on the write characteristic of a present, connected gauge that accepts
    // its length; otherwise it completes with an error and status 1.
    const bool ok = g && g->Connected() && uuid_ == kWrite && g->OnWrite(value);
    kit_.Post([done, ok] { done(ok ? LEKit::kAsyncCompleted : LEKit::kAsyncError, ok ? 0 : 1); });
  }
  void WriteClientCharacteristicConfigurationDescriptor(std::int64_t value, LEStatusCallback done) override {
    SimLEGauge* g = gauge_();
    // Switching notifications on any other characteristic is accepted without effect; the answer
    // is an error only when the gauge is gone.
    if (g && uuid_ == kNotify) g->OnSwitch(this, value);
    kit_.Post([done, ok = g != nullptr] { done(ok ? LEKit::kAsyncCompleted : LEKit::kAsyncError, 0); });
  }
  void SetValueChangedHandler(std::function<void(const ByteBuffer&)> handler) override { handler_ = std::move(handler); }

  void Changed(const ByteBuffer& value) {
    if (handler_) handler_(value);
  }

 private:
  SimBluetoothLEKit& kit_;
  std::function<SimLEGauge*()> gauge_;
  QString uuid_;
  std::function<void(const ByteBuffer&)> handler_;
};

class SimLEService final : public IGattServiceImpl {
 public:
  SimLEService(SimBluetoothLEKit& kit, std::function<SimLEGauge*()> gauge, QString uuid)
      : kit_(kit), gauge_(std::move(gauge)), uuid_(std::move(uuid)) {}

  QString Uuid() const override { return uuid_; }
  void RequestAccess(LEStatusCallback done) override {
    Answer(std::move(done), SimLEGauge::Fault::ServiceAccessFails, LEKit::kAccessAllowed);
  }
  void Open(std::int64_t, LEStatusCallback done) override {
    Answer(std::move(done), SimLEGauge::Fault::OpenFails, LEKit::kOpenSuccess);
  }
  void GetCharacteristics(std::int64_t, GattCharacteristicsCallback done) override {
    SimLEGauge* g = gauge_();
    if (!g || g->GetFault() == SimLEGauge::Fault::NoCharacteristics) {
      kit_.Post([done] { done(LEKit::kAsyncError, std::nullopt); });
      return;
    }
    GattCharacteristicsResult result;
    // The device-name characteristic is listed first and the write characteristic last; the write
    // one is left out under NoWriteCharacteristic.
    result.Characteristics.push_back(std::make_shared<SimLECharacteristic>(kit_, gauge_, kDeviceName));
    result.Characteristics.push_back(std::make_shared<SimLECharacteristic>(kit_, gauge_, kNotify));
    if (g->GetFault() != SimLEGauge::Fault::NoWriteCharacteristic) {
      result.Characteristics.push_back(std::make_shared<SimLECharacteristic>(kit_, gauge_, kWrite));
    }
    kit_.Post([done, result] { done(LEKit::kAsyncCompleted, result); });
  }
  void Close() override {}

 private:
  // Access and open both complete with the success value unless the gauge is gone or has the named
  // fault set.
  void Answer(LEStatusCallback done, SimLEGauge::Fault failing, std::int64_t value) {
    SimLEGauge* g = gauge_();
    const bool ok = g && g->GetFault() != failing;
    kit_.Post([done, ok, value] { done(ok ? LEKit::kAsyncCompleted : LEKit::kAsyncError, value); });
  }

  SimBluetoothLEKit& kit_;
  std::function<SimLEGauge*()> gauge_;
  QString uuid_;
};

class SimLEDevice final : public ILEDeviceImpl {
 public:
  SimLEDevice(SimBluetoothLEKit& kit, std::function<SimLEGauge*()> gauge, QString name)
      : kit_(kit), gauge_(std::move(gauge)), name_(std::move(name)) {}

  QString Name() const override { return name_; }
  std::int64_t ConnectionStatus() const override {
    SimLEGauge* g = gauge_();
    return g && g->Connected() ? LEKit::kConnected : LEKit::kDisconnected;
  }
  int Mtu() const override {
    SimLEGauge* g = gauge_();
    return g ? g->Mtu() : LEKit::kDefaultMtu;
  }
  void RequestAccess(LEStatusCallback done) override {
    SimLEGauge* g = gauge_();
    // Under Stalls nothing is posted, so the callback is never called.
    if (g && g->GetFault() == SimLEGauge::Fault::Stalls) return;
    const bool ok = g && g->GetFault() != SimLEGauge::Fault::DeviceAccessFails;
    kit_.Post([done, ok] { done(ok ? LEKit::kAsyncCompleted : LEKit::kAsyncError, LEKit::kAccessAllowed); });
  }
  void GetGattServices(GattServicesCallback done) override {
    SimLEGauge* g = gauge_();
    if (!g || g->GetFault() == SimLEGauge::Fault::NoServices) {
      kit_.Post([done] { done(LEKit::kAsyncError, std::nullopt); });
      return;
    }
    GattDeviceServicesResult result;
    result.Services.push_back(std::make_shared<SimLEService>(kit_, gauge_, kGenericAccess));
    // The gauge service appears 0 times for NoGaugeService, 2 times for GaugeServiceTwice and once
    // otherwise, always after the generic access service.
    const int copies = g->GetFault() == SimLEGauge::Fault::NoGaugeService  ? 0
                       : g->GetFault() == SimLEGauge::Fault::GaugeServiceTwice ? 2
                                                                              : 1;
    for (int i = 0; i < copies; ++i) result.Services.push_back(std::make_shared<SimLEService>(kit_, gauge_, kGaugeService));
    kit_.Post([done, result] { done(LEKit::kAsyncCompleted, result); });
  }
  void Close() override {
    if (SimLEGauge* g = gauge_()) g->OnClose();
  }

 private:
  SimBluetoothLEKit& kit_;
  std::function<SimLEGauge*()> gauge_;
  QString name_;
};

// ---- Gauge --------------------------------------------------------------------

SimLEGauge::SimLEGauge(SimBluetoothLEKit& kit, std::uint64_t address, QString name)
    : kit_(kit), address_(address), name_(std::move(name)) {
  kit_.Register(this);
  gauge_.SetSender([this](const ByteBuffer& message) { SendMessage(message); });
}

SimLEGauge::~SimLEGauge() { kit_.Unregister(this); }

void SimLEGauge::Advertise() { kit_.Advertise(address_, name_); }

bool SimLEGauge::OnWrite(const ByteBuffer& value) {
  // The length limit is the MTU minus the ATT write header; a write that is too long is kept in
  // refused_ and changes nothing else.
  if (value.Size() > static_cast<std::size_t>(mtu_ - LEKit::kAttWriteHeader)) {
    refused_.push_back(value);
    return false;
  }
  writes_.push_back(value);
  // The first byte of each write is a header and is dropped. The rest joins earlier leftovers, so
  // a frame split over several writes is decoded once it is complete.
  received_.Append(value.Mid(1, value.Size()));
  DecodeFrames(received_, [this](const ByteBuffer& payload) { gauge_.OnCommand(payload); });
  return true;
}

void SimLEGauge::OnSwitch(SimLECharacteristic* rx, std::int64_t value) {
  switches_.push_back(value);
  // Forgetting first keeps each characteristic in the list at most once, and any value other than
  // the notify one leaves it unsubscribed.
  Forget(rx);
  if (value == LEKit::kDescriptorNotify) subscribers_.push_back(rx);
}

void SimLEGauge::Forget(SimLECharacteristic* rx) { std::erase(subscribers_, rx); }

void SimLEGauge::Notify(const ByteBuffer& notification) {
  if (!connected_) return;
  // Delivered later, to whoever is subscribed then and still there.
  kit_.Post([life = std::weak_ptr<int>(life_), this, notification] {
    if (life.expired()) return;
    // Iterates over a copy and checks membership again, since a handler may unsubscribe or destroy
    // characteristics while delivery is under way.
    for (SimLECharacteristic* rx : std::vector<SimLECharacteristic*>(subscribers_)) {
      if (std::find(subscribers_.begin(), subscribers_.end(), rx) != subscribers_.end()) rx->Changed(notification);
    }
  });
}

void SimLEGauge::SendMessage(const ByteBuffer& message) {
  const ByteBuffer frame = EncodeFrame(message);
  // Splits the encoded frame into chunks: with a chunk of 20, a 45-byte frame leaves as three
  // notifications carrying 20, 20 and 5 frame bytes, each after a 0x00 header byte.
  for (std::size_t at = 0; at < frame.Size(); at += chunk_) {
    ByteBuffer notification{0x00};
    notification.Append(frame.Mid(at, chunk_));
    Notify(notification);
  }
}

// ---- Kit ----------------------------------------------------------------------

SimBluetoothLEKit::SimBluetoothLEKit() = default;
SimBluetoothLEKit::~SimBluetoothLEKit() = default;

void SimBluetoothLEKit::Post(std::function<void()> fn) {
  // A queued call on the kit's own context object runs on a later event-loop pass, and Qt discards
  // it if that object is destroyed first.
  QMetaObject::invokeMethod(&context_, std::move(fn), Qt::QueuedConnection);
}

std::unique_ptr<ILEWatcherImpl> SimBluetoothLEKit::NewWatcher() { return std::make_unique<SimLEWatcher>(*this); }

void SimBluetoothLEKit::RemoveWatcher(SimLEWatcher* watcher) { std::erase(watchers_, watcher); }

int SimBluetoothLEKit::StartedWatchers() const {
  return static_cast<int>(std::count_if(watchers_.begin(), watchers_.end(), [](SimLEWatcher* w) { return w->Started(); }));
}

void SimBluetoothLEKit::WatcherStarted() {
  // Each self-advertising gauge advertises to every started watcher, so a watcher started earlier
  // hears it again.
  for (auto& [address, gauge] : gauges_) {
    if (gauge->Advertising()) gauge->Advertise();
  }
}

void SimBluetoothLEKit::Advertise(std::uint64_t address, const QString& name) {
  for (SimLEWatcher* watcher : watchers_) {
    if (watcher->Started()) watcher->Deliver({address, name});
  }
}

void SimBluetoothLEKit::StopWatchers(std::int64_t error) {
  for (SimLEWatcher* watcher : watchers_) watcher->End(error);
}

void SimBluetoothLEKit::DeviceFromBluetoothAddress(std::uint64_t address, LEDeviceCallback done) {
  // The gauge counts the lookup even when the lookup is held or finds no present device.
  if (auto it = gauges_.find(address); it != gauges_.end()) it->second->OnLookup();
  if (holdLookups_) {
    held_.emplace_back(address, std::move(done));
    return;
  }
  Complete(address, std::move(done));
}

void SimBluetoothLEKit::DeviceFromId(const QString& id, LEDeviceCallback done) {
  bool ok = false;
  // The id is read as a hexadecimal address; an id that cannot be read becomes address 0.
  const std::uint64_t address = id.toULongLong(&ok, 16);
  DeviceFromBluetoothAddress(ok ? address : 0, std::move(done));
}

void SimBluetoothLEKit::ReleaseLookups() {
  // Swaps the held list out first, then completes each lookup in arrival order against the gauges
  // as they stand now.
  for (auto& [address, done] : std::exchange(held_, {})) Complete(address, std::move(done));
}

void SimBluetoothLEKit::Complete(std::uint64_t address, LEDeviceCallback done) {
  auto it = gauges_.find(address);
  LEDeviceRef device;
  // A missing or absent gauge still completes with success, but with a null device.
  if (it != gauges_.end() && it->second->Present()) {
    // Looks the gauge up by address on each call, so objects built on this device get nullptr once
    // the gauge unregisters.
    auto find = [this, address]() -> SimLEGauge* {
      auto g = gauges_.find(address);
      return g == gauges_.end() ? nullptr : g->second;
    };
    device = std::make_shared<SimLEDevice>(*this, find, it->second->Name());
  }
  Post([done = std::move(done), device] { done(LEKit::kAsyncCompleted, device); });
}
