#pragma once

#include "connections/BTAddress.h"
#include "platform/ByteBuffer.h"
#include "platform/bluetooth/BluetoothLEKit.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// The four Bluetooth LE objects of one gauge link. Each completion handler
// records its outcome and issues the next request, so the chain from the
// device's access request down to switching notifications on runs by itself;
// the link only looks at what it has produced. None of them logs.
namespace BTLE {

inline const QString kNotifyCharacteristicUuid = QStringLiteral("{6e400003-c352-11e5-953d-0002a5d5c51b}");
inline const QString kWriteCharacteristicUuid = QStringLiteral("{6e400002-c352-11e5-953d-0002a5d5c51b}");

// UUIDs as platforms write them: with or without braces, in either case.
bool SameUuid(const QString& a, const QString& b);

class AdvertisementWatcher : public LEAdvertisementWatcherBase {
 public:
  explicit AdvertisementWatcher(const QString& address);

  DEVICE_INFO FoundDevice;   // the latest advertisement of the gauge
  bool DeviceFound = false;  // a find the link has not taken yet
  QString ErrStop;           // why the watcher last stopped

 protected:
  void Received(const LEAdvertisementReceivedArgs& args) override;
  void Stopped(std::int64_t error) override;

  QString SearchAdress;  // 12 hexadecimal digits
};

class GattCharacteristic : public GattCharacteristicBase {
 public:
  using GattCharacteristicBase::GattCharacteristicBase;

  std::optional<ByteBuffer> Buffer;  // received bytes the link has not taken
  bool DataSend = false;

 protected:
  void WriteValueAsyncCompleted(std::int64_t asyncStatus, std::int64_t result) override;
  void ValueChanged(const ByteBuffer& value) override;
};

class GattDeviceService : public GattDeviceServiceBase {
 public:
  using GattDeviceServiceBase::GattDeviceServiceBase;

  std::int64_t ServicesOpenStatus = 0;
  std::int64_t AccessStatus = 0;
  bool ErrRequestAccess = false;
  bool ErrOpenService = false;
  bool ErrCharacteristics = false;
  std::shared_ptr<GattCharacteristic> RXCharacteristic;
  std::shared_ptr<GattCharacteristic> TXCharacteristic;
  bool SetupDone = false;

 protected:
  void RequestAccessCompleted(std::int64_t asyncStatus, std::int64_t deviceAccessStatus) override;
  void OpenAsyncCompleted(std::int64_t asyncStatus, std::int64_t openStatus) override;
  void CharacteristicsCompleted(std::int64_t asyncStatus, const GattCharacteristicsResult* result) override;
};

class Device : public LEDeviceBase {
 public:
  using LEDeviceBase::LEDeviceBase;

  std::shared_ptr<GattDeviceService> GattBaseService;
  std::int64_t AccessStatus = 0;
  bool ErrRequestAccess = false;
  bool ErrGetGattService = false;

 protected:
  void RequestAccessCompleted(std::int64_t asyncStatus, std::int64_t deviceAccessStatus) override;
  void GetGattServicesCompleted(std::int64_t asyncStatus, const GattDeviceServicesResult* result) override;
};

}  // namespace BTLE
