#pragma once

#include "connections/BTLE_Gatt.h"
#include "gauge/IDataConnection.h"
#include "platform/ByteBuffer.h"
#include "platform/bluetooth/BluetoothLEKit.h"

#include <QString>

#include <cstdint>
#include <memory>

class WheelGaugeClass;

// One Bluetooth LE link to one gauge: a state machine without a thread or a
// timer of its own that advances one step per run_bt (every 50 ms from the
// main window while a measurement runs). The kit's requests complete on the
// event loop between steps; a step looks only at what they have produced.
//
// 1 searching -> 2 set-up -> 7 settling (51 steps) -> 3 exchanging;
// 3 -> 4 when the device drops, 4/5 -> 2 when it is reported connected again.
class BTLE_LowLevelConnClass : private LEKitObject {
 public:
  static constexpr const char* kClassName = "BTLE_ConnClass";
  static constexpr std::int64_t kSettlingSteps = 50;
  // At most this many frame bytes per step (and per write); each write adds
  // one byte in front and fits the link's MTU.
  static constexpr std::size_t kMaxWriteBytes = 242;
  // A set-up that has not completed after this many steps (20 s) starts over.
  static constexpr std::int64_t kSetupTimeoutSteps = 400;
  // Steps (5 s) between a scan that ended by itself and the next one.
  static constexpr std::int64_t kScanRetrySteps = 100;

  // address: six colon-separated pairs of hexadecimal digits.
  explicit BTLE_LowLevelConnClass(const QString& address);
  virtual ~BTLE_LowLevelConnClass();
  BTLE_LowLevelConnClass(const BTLE_LowLevelConnClass&) = delete;
  BTLE_LowLevelConnClass& operator=(const BTLE_LowLevelConnClass&) = delete;

  void Log(const QString& message);
  // Ends the link in any state: notifications off, service and device closed;
  // the link is idle and can be opened again. The watcher keeps running.
  virtual void ConnectionClose();
  // Only when idle: empties both buffers (dropping frames queued before) and
  // returns true; the search then runs with the steps.
  virtual bool ConnectionOpen();
  void DisconnectFromBTLEDevice();
  // The set-up check of state 2.
  void BluetoothLESetup();
  void run_bt();

  // What tests and the debug display look at.
  const BTLE::AdvertisementWatcher& Watcher() const { return *AdvertisementWatcher; }
  const std::shared_ptr<BTLE::Device>& CurrentDevice() const { return BTLEDevice; }

 protected:
  // The completion of a device lookup.
  virtual void ConnectionCompleted(std::int64_t asyncStatus, LEDeviceRef device);
  virtual void OnConnect() {}
  virtual void OnNewData() {}

  ByteBuffer DataBufferRX;
  ByteBuffer DataBufferTX;
  QString Address;
  eConnState ConnectionState = eConnState::Idle;
  std::shared_ptr<BTLE::Device> BTLEDevice;
  std::unique_ptr<BTLE::AdvertisementWatcher> AdvertisementWatcher;
  std::int64_t IterationCounterI = 0;

 private:
  void FromMAC(const QString& address);
  void SendData();
  // Frame bytes one write can carry at the device's current MTU.
  std::size_t WriteCapacity() const;
  void ReceiveData();
  void SearchForDevice();
  void ExchangeStep();
  void WaitForReconnection();
  void EnterSetup();
  bool SetupComplete() const;

  std::int64_t setupSteps_ = 0;
  bool scanning_ = false;            // the link started the watcher and has not stopped it
  std::int64_t scanRetryWait_ = 0;   // steps left before a failed scan is started again
  bool scanEndLogged_ = false;       // the failed scans of this search have been logged
  // Each lookup gets a number; a completion that is not the latest one's (a
  // late answer, one from before a close) is dropped.
  std::uint64_t lookupAttempt_ = 0;
};

class BTLE_ConnClass : public BTLE_LowLevelConnClass, public IDataConnection {
 public:
  explicit BTLE_ConnClass(const QString& address) : BTLE_LowLevelConnClass(address) {}

  // Frames the message and queues it for the exchange steps; IOException
  // for a message of 0 or more than 255 bytes, which queues nothing.
  void QueueFrame(const ByteBuffer& message) override;
  void Associate(WheelGaugeClass* gauge) override { AssocWheelGauge = gauge; }
  eConnState GetConnState() const override { return ConnectionState; }
  // Asks the gauge for its signal strength.
  void GetRSSI();

  std::int64_t FramesQueued() const { return FrameCountTX; }
  std::int64_t FramesReceived() const { return FrameCountRX; }

 protected:
  void OnConnect() override;
  void OnNewData() override;

  std::int64_t FrameCountTX = 0;
  std::int64_t FrameCountRX = 0;
  WheelGaugeClass* AssocWheelGauge = nullptr;  // the gauge system owns both
};
