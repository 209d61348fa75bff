#pragma once

#include "platform/ByteBuffer.h"
#include "platform/bluetooth/BluetoothLEKit.h"

#include "SimGauge.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class SimBluetoothLEKit;
class SimLECharacteristic;

// One Bluetooth LE gauge on the far side of the simulated kit: it advertises,
// lets itself be looked up, offers the gauge service with its notify and write
// characteristics, hands the command frames it is written to its SimGauge and
// notifies the gauge's messages back, a few frame bytes per notification after
// one header byte. It can refuse a step of the set-up, drop the connection and
// come back.
class SimLEGauge {
 public:
  // Where the set-up goes wrong.
  enum class Fault {
    None,
    DeviceAccessFails,     // the device's access request ends in an error
    NoServices,            // the services request delivers no result
    NoGaugeService,        // the result lacks the gauge service
    GaugeServiceTwice,     // the result lists the gauge service twice
    ServiceAccessFails,
    OpenFails,
    NoCharacteristics,     // the characteristics request delivers no result
    NoWriteCharacteristic,
    Stalls,                // the device's access request never completes
  };

  SimLEGauge(SimBluetoothLEKit& kit, std::uint64_t address, QString name);
  ~SimLEGauge();
  SimLEGauge(const SimLEGauge&) = delete;
  SimLEGauge& operator=(const SimLEGauge&) = delete;

  std::uint64_t Address() const { return address_; }
  QString Name() const { return name_; }
  SimGauge& Gauge() { return gauge_; }

  // An advertisement to every started watcher.
  void Advertise();
  // Advertises by itself whenever a watcher starts (default on).
  void SetAdvertising(bool on) { advertising_ = on; }
  bool Advertising() const { return advertising_; }
  // Whether a lookup by address finds the device (default on).
  void SetPresent(bool on) { present_ = on; }
  bool Present() const { return present_; }
  void SetFault(Fault fault) { fault_ = fault; }
  Fault GetFault() const { return fault_; }
  // The connection as the system reports it; writes fail and no
  // notification leaves while it is down.
  void SetConnected(bool on) { connected_ = on; }
  bool Connected() const { return connected_; }
  // The link's ATT MTU (default 23, as on a fresh link); a write longer than
  // MTU - 3 bytes is refused, as a controller refuses it.
  void SetMtu(int mtu) { mtu_ = mtu; }
  int Mtu() const { return mtu_; }
  // Frame bytes per notification (each notification adds one header byte).
  void SetNotifyChunk(std::size_t bytes) { chunk_ = bytes ? bytes : 1; }
  // Raw bytes notified as they are (header byte included).
  void Notify(const ByteBuffer& notification);

  // Every value written to the write characteristic, as written.
  const std::vector<ByteBuffer>& Writes() const { return writes_; }
  // Writes refused for their length, as they came.
  const std::vector<ByteBuffer>& RefusedWrites() const { return refused_; }
  // Every notification switch written (1 on, 0 off), in order.
  const std::vector<std::int64_t>& NotifySwitches() const { return switches_; }
  int Lookups() const { return lookups_; }
  int ClosedCount() const { return closed_; }

  // Kit side.
  // False, and nothing delivered, for a write longer than the MTU allows.
  bool OnWrite(const ByteBuffer& value);
  void OnSwitch(SimLECharacteristic* rx, std::int64_t value);
  void OnLookup() { ++lookups_; }
  void OnClose() { ++closed_; }
  void Forget(SimLECharacteristic* rx);

 private:
  void SendMessage(const ByteBuffer& message);

  SimBluetoothLEKit& kit_;
  std::uint64_t address_;
  QString name_;
  SimGauge gauge_;
  bool advertising_ = true;
  bool present_ = true;
  bool connected_ = true;
  Fault fault_ = Fault::None;
  int mtu_ = LEKit::kDefaultMtu;
  std::size_t chunk_ = 20;
  ByteBuffer received_;  // frame bytes written to the gauge, not yet decoded
  std::vector<ByteBuffer> writes_;
  std::vector<ByteBuffer> refused_;
  std::vector<std::int64_t> switches_;
  std::vector<SimLECharacteristic*> subscribers_;
  int lookups_ = 0;
  int closed_ = 0;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The simulated kit. Every completion is posted to the event loop, as the
// platform's are; lookups can be held back and let go later.
class SimBluetoothLEKit final : public IBluetoothLEKit {
 public:
  SimBluetoothLEKit();
  ~SimBluetoothLEKit() override;

  bool WatcherAvailable() override { return available_; }
  std::unique_ptr<ILEWatcherImpl> NewWatcher() override;
  void DeviceFromBluetoothAddress(std::uint64_t address, LEDeviceCallback done) override;
  void DeviceFromId(const QString& id, LEDeviceCallback done) override;

  void SetAvailable(bool on) { available_ = on; }
  // Held lookups wait until ReleaseLookups, which completes them as the
  // devices stand then.
  void HoldLookups(bool on) { holdLookups_ = on; }
  void ReleaseLookups();
  // An advertisement from any address to every started watcher.
  void Advertise(std::uint64_t address, const QString& name);
  // Stops every started watcher with an error code.
  void StopWatchers(std::int64_t error);
  int StartedWatchers() const;

  void Post(std::function<void()> fn);
  // Kit side.
  void Register(SimLEGauge* gauge) { gauges_[gauge->Address()] = gauge; }
  void Unregister(SimLEGauge* gauge) { gauges_.erase(gauge->Address()); }
  void WatcherStarted();
  void AddWatcher(class SimLEWatcher* watcher) { watchers_.push_back(watcher); }
  void RemoveWatcher(class SimLEWatcher* watcher);

 private:
  void Complete(std::uint64_t address, LEDeviceCallback done);

  QObject context_;
  bool available_ = true;
  bool holdLookups_ = false;
  std::vector<std::pair<std::uint64_t, LEDeviceCallback>> held_;
  std::map<std::uint64_t, SimLEGauge*> gauges_;
  std::vector<class SimLEWatcher*> watchers_;
};
