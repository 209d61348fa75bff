#pragma once

#include "platform/bluetooth/BluetoothLEKit.h"
#include "platform/bluetooth/QtRadioState.h"

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QObject>

#include <memory>

class QBluetoothLocalDevice;
class QtLEConnection;

// The Bluetooth LE kit over Qt Bluetooth: the watcher is a device discovery
// agent, a device is a QLowEnergyController (one per address, shared by every
// device object of that address), services and characteristics are
// QLowEnergyService. Qt emits some errors from inside the call that caused
// them; every outcome is therefore posted to the event loop.
//
// A device that drops is connected again in the background, every few
// seconds, until it is closed: the link waits for the device to be reported
// connected again instead of searching anew.
class QtBluetoothLEKit final : public IBluetoothLEKit {
 public:
  QtBluetoothLEKit();
  // Tests hand in the radio survey; the kit's own asks BlueZ.
  explicit QtBluetoothLEKit(QtRadioState::Survey survey);
  ~QtBluetoothLEKit() override;

  bool WatcherAvailable() override;
  std::unique_ptr<ILEWatcherImpl> NewWatcher() override;
  void DeviceFromBluetoothAddress(std::uint64_t address, LEDeviceCallback done) override;
  void DeviceFromId(const QString& id, LEDeviceCallback done) override;

  // What a watcher saw of a device, so that its lookup knows the device's kind.
  void Remember(const QBluetoothDeviceInfo& info);
  QtRadioState& Radios() { return radios_; }

 private:
  std::vector<QtRadioState::Radio> SurveyRadios();

  QObject context_;  // posted completions die with the kit
  QtRadioState radios_;
  QHash<quint64, QBluetoothLocalDevice*> adapters_;  // children of context_, watched for their power
  QHash<quint64, QBluetoothDeviceInfo> seen_;
  QHash<quint64, std::weak_ptr<QtLEConnection>> connections_;
};
