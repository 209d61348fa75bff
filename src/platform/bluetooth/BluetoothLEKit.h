#pragma once

#include "platform/ByteBuffer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The Bluetooth LE kit: an advertisement watcher, devices looked up by their
// address, GATT services and characteristics, notifications and writes. Every
// request returns at once; its outcome arrives later as a completion event on
// the event-loop thread, never from inside the request.
//
// Two layers: the backend interfaces (I...Impl, IBluetoothLEKit) that the Qt
// backend and the simulated kit implement, and the base classes (...Base) that
// the links subclass to receive the completion events.

namespace LEKit {
// Outcome of an asynchronous request.
inline constexpr std::int64_t kAsyncStarted = 0;
inline constexpr std::int64_t kAsyncCompleted = 1;
inline constexpr std::int64_t kAsyncCanceled = 2;
inline constexpr std::int64_t kAsyncError = 3;
// Watcher status.
inline constexpr std::int64_t kWatcherCreated = 0;
inline constexpr std::int64_t kWatcherStarted = 1;
inline constexpr std::int64_t kWatcherStopping = 2;
inline constexpr std::int64_t kWatcherStopped = 3;
inline constexpr std::int64_t kWatcherAborted = 4;
inline constexpr std::int64_t kScanningPassive = 0;
inline constexpr std::int64_t kScanningActive = 1;
// Why a watcher stopped.
inline constexpr std::int64_t kErrorSuccess = 0;
inline constexpr std::int64_t kErrorRadioNotAvailable = 1;
inline constexpr std::int64_t kErrorResourceInUse = 2;
inline constexpr std::int64_t kErrorDeviceNotConnected = 3;
inline constexpr std::int64_t kErrorOtherError = 4;
inline constexpr std::int64_t kErrorDisabledByPolicy = 5;
inline constexpr std::int64_t kErrorNotSupported = 6;
inline constexpr std::int64_t kErrorDisabledByUser = 7;
inline constexpr std::int64_t kErrorConsentRequired = 8;
inline constexpr std::int64_t kErrorTransportNotSupported = 9;
// The ATT MTU of a link that has not negotiated a larger one; a write
// without response carries at most MTU - 3 bytes.
inline constexpr int kDefaultMtu = 23;
inline constexpr int kAttWriteHeader = 3;
// Device connection status.
inline constexpr std::int64_t kDisconnected = 0;
inline constexpr std::int64_t kConnected = 1;
// Access and opening results (reported, for the record).
inline constexpr std::int64_t kAccessAllowed = 1;
inline constexpr std::int64_t kAccessDeniedByUser = 2;
inline constexpr std::int64_t kAccessDeniedBySystem = 3;
inline constexpr std::int64_t kOpenSuccess = 1;
inline constexpr std::int64_t kOpenAlreadyOpened = 2;
inline constexpr std::int64_t kOpenNotFound = 3;
inline constexpr std::int64_t kOpenSharingViolation = 4;
inline constexpr std::int64_t kOpenAccessDenied = 5;
// Request arguments.
inline constexpr std::int64_t kSharingModeExclusive = 1;
inline constexpr std::int64_t kCacheModeCached = 0;
inline constexpr std::int64_t kCacheModeUncached = 1;
inline constexpr std::int64_t kDescriptorNone = 0;
inline constexpr std::int64_t kDescriptorNotify = 1;
}  // namespace LEKit

struct LEAdvertisementReceivedArgs {
  std::uint64_t BluetoothAddress = 0;  // the advertiser's 48-bit address
  QString LocalName;                   // empty when the advertisement carries none
};

// ---- Backend side -----------------------------------------------------------

class IGattCharacteristicImpl;
class IGattServiceImpl;
class ILEDeviceImpl;

using LEDeviceRef = std::shared_ptr<ILEDeviceImpl>;
using GattServiceRef = std::shared_ptr<IGattServiceImpl>;
using GattCharacteristicRef = std::shared_ptr<IGattCharacteristicImpl>;

struct GattDeviceServicesResult {
  std::vector<GattServiceRef> Services;
};
struct GattCharacteristicsResult {
  std::vector<GattCharacteristicRef> Characteristics;
};

// Completion callbacks. A backend calls each exactly once, on the event-loop
// thread, after the request has returned.
using LEStatusCallback = std::function<void(std::int64_t asyncStatus, std::int64_t value)>;
using LEDeviceCallback = std::function<void(std::int64_t asyncStatus, LEDeviceRef device)>;
using GattServicesCallback =
    std::function<void(std::int64_t asyncStatus, std::optional<GattDeviceServicesResult> result)>;
using GattCharacteristicsCallback =
    std::function<void(std::int64_t asyncStatus, std::optional<GattCharacteristicsResult> result)>;

class ILEWatcherImpl {
 public:
  virtual ~ILEWatcherImpl() = default;
  virtual std::int64_t Status() const = 0;
  virtual std::int64_t ScanningMode() const = 0;
  virtual void SetScanningMode(std::int64_t mode) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;

  // Installed by the watcher object. The backend calls them on the event-loop
  // thread, never from inside Start or Stop, and never once it is destroyed.
  std::function<void(const LEAdvertisementReceivedArgs&)> OnReceived;
  std::function<void(std::int64_t error)> OnStopped;
};

class ILEDeviceImpl {
 public:
  virtual ~ILEDeviceImpl() = default;
  virtual QString Name() const = 0;
  // kConnected or kDisconnected, as the system sees the device right now.
  virtual std::int64_t ConnectionStatus() const = 0;
  // The ATT MTU the controller reports for the link now; kDefaultMtu until
  // a larger one was negotiated.
  virtual int Mtu() const = 0;
  virtual void RequestAccess(LEStatusCallback done) = 0;  // value: access status
  virtual void GetGattServices(GattServicesCallback done) = 0;
  virtual void Close() = 0;
};

class IGattServiceImpl {
 public:
  virtual ~IGattServiceImpl() = default;
  // The service's UUID as "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lower case.
  virtual QString Uuid() const = 0;
  virtual void RequestAccess(LEStatusCallback done) = 0;                     // value: access status
  virtual void Open(std::int64_t sharingMode, LEStatusCallback done) = 0;    // value: open status
  virtual void GetCharacteristics(std::int64_t cacheMode, GattCharacteristicsCallback done) = 0;
  virtual void Close() = 0;
};

class IGattCharacteristicImpl {
 public:
  virtual ~IGattCharacteristicImpl() = default;
  // As for the service: braces, lower case.
  virtual QString Uuid() const = 0;
  virtual void WriteValue(const ByteBuffer& value, LEStatusCallback done) = 0;  // value: result
  virtual void WriteClientCharacteristicConfigurationDescriptor(std::int64_t value, LEStatusCallback done) = 0;
  // One handler per characteristic object; the backend calls it on the
  // event-loop thread for each notification.
  virtual void SetValueChangedHandler(std::function<void(const ByteBuffer& value)> handler) = 0;
};

class IBluetoothLEKit {
 public:
  virtual ~IBluetoothLEKit() = default;
  // True when a Bluetooth LE radio can run a watcher now.
  virtual bool WatcherAvailable() = 0;
  virtual std::unique_ptr<ILEWatcherImpl> NewWatcher() = 0;
  // Completes with the device, or with nullptr when none was obtained.
  virtual void DeviceFromBluetoothAddress(std::uint64_t address, LEDeviceCallback done) = 0;
  virtual void DeviceFromId(const QString& id, LEDeviceCallback done) = 0;
};

// The installed kit: the Qt Bluetooth backend unless a test installed another.
IBluetoothLEKit& BluetoothLEKit();
// Installs a kit; nullptr restores the Qt backend. The caller keeps ownership.
void SetBluetoothLEKit(IBluetoothLEKit* kit);

// ---- Program side: the classes the links subclass ----------------------------

// A completion that arrives after its object has gone is dropped: every
// object hands out callbacks that hold only a weak reference to it.
class LEKitObject {
 protected:
  LEKitObject() = default;
  ~LEKitObject() = default;
  LEKitObject(const LEKitObject&) = delete;
  LEKitObject& operator=(const LEKitObject&) = delete;

  template <class Fn>
  auto WhileAlive(Fn fn) {
    return [life = std::weak_ptr<int>(life_), fn = std::move(fn)](auto&&... args) {
      if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class LEAdvertisementWatcherBase : protected LEKitObject {
 public:
  LEAdvertisementWatcherBase();
  virtual ~LEAdvertisementWatcherBase();

  static bool Available();
  std::int64_t Status() const;
  std::int64_t ScanningMode() const;
  void SetScanningMode(std::int64_t mode);
  void Start();
  void Stop();

 protected:
  virtual void Received(const LEAdvertisementReceivedArgs& args) {}
  virtual void Stopped(std::int64_t error) {}

 private:
  std::unique_ptr<ILEWatcherImpl> impl_;
};

class LEDeviceBase : protected LEKitObject {
 public:
  explicit LEDeviceBase(LEDeviceRef device);
  virtual ~LEDeviceBase() = default;

  static void FromBluetoothAddressAsync(std::uint64_t address, LEDeviceCallback done);
  static void FromIdAsync(const QString& id, LEDeviceCallback done);

  QString Name() const;
  std::int64_t ConnectionStatus() const;
  // At least kDefaultMtu, whatever the backend answers.
  int Mtu() const;
  void RequestAccessAsync();
  void GetGattServicesAsync();
  void Close();

 protected:
  virtual void RequestAccessCompleted(std::int64_t asyncStatus, std::int64_t deviceAccessStatus) {}
  // result is null when the request delivered none.
  virtual void GetGattServicesCompleted(std::int64_t asyncStatus, const GattDeviceServicesResult* result) {}

 private:
  LEDeviceRef impl_;
};

class GattDeviceServiceBase : protected LEKitObject {
 public:
  explicit GattDeviceServiceBase(GattServiceRef service);
  virtual ~GattDeviceServiceBase() = default;

  QString Uuid() const;
  void RequestAccessAsync();
  void OpenAsync(std::int64_t sharingMode);
  void GetCharacteristicsAsync(std::int64_t cacheMode);
  void Close();

 protected:
  virtual void RequestAccessCompleted(std::int64_t asyncStatus, std::int64_t deviceAccessStatus) {}
  virtual void OpenAsyncCompleted(std::int64_t asyncStatus, std::int64_t openStatus) {}
  virtual void CharacteristicsCompleted(std::int64_t asyncStatus, const GattCharacteristicsResult* result) {}

 private:
  GattServiceRef impl_;
};

class GattCharacteristicBase : protected LEKitObject {
 public:
  explicit GattCharacteristicBase(GattCharacteristicRef characteristic);
  virtual ~GattCharacteristicBase() = default;

  QString Uuid() const;
  void WriteValueAsync(const ByteBuffer& value);
  void WriteClientCharacteristicConfigurationDescriptorAsync(std::int64_t value);

 protected:
  virtual void WriteValueAsyncCompleted(std::int64_t asyncStatus, std::int64_t result) {}
  virtual void ValueChanged(const ByteBuffer& value) {}

 private:
  GattCharacteristicRef impl_;
};
