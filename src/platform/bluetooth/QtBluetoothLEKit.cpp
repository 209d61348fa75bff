/*
 * Binds the LE kit's watcher, device, service and characteristic interfaces to Qt Bluetooth
 * objects. A watcher wraps one discovery agent and hands each LE device it sees to the kit. The
 * kit remembers that device, so a later lookup by address builds its controller with the right
 * core configuration. Lookups share one QtLEConnection per address through a weak map, so every
 * device handle of an address drives the same controller. Discovered services become QtGattService
 * objects, and their characteristics keep their service alive. Each request queues its callback
 * until the matching Qt signal arrives, and each request's completion is delivered through Post
 * rather than from inside the call that started it.
 */
#include "platform/bluetooth/QtBluetoothLEKit.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <utility>
#include <vector>

namespace {

// Pause between connect attempts while a connection that dropped, and was not closed, waits for
// its device; drives each QtLEConnection's reconnect timer.
constexpr int kReconnectIntervalMs = 5000;

// Queues fn on the event loop of context's thread, so a callback never runs inside the Qt call or
// signal that produced its outcome; if context is destroyed before the event runs, fn is dropped
// unrun.
void Post(QObject* context, std::function<void()> fn) {
  QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

// Qt objects that signals may still be running in are deleted from the event loop.
template <class T>
void DeleteLater(T* object) {
  // Serves as the shared_ptr deleter for connections and services, so releasing the last owner
  // only schedules the delete.
  object->deleteLater();
}

// Braced and lower-case, so the same UUID always yields the same text.
QString UuidText(const QBluetoothUuid& uuid) { return uuid.toString(QUuid::WithBraces).toLower(); }

// Errors not named here become kErrorOtherError.
std::int64_t StopReason(QBluetoothDeviceDiscoveryAgent::Error error) {
  using Agent = QBluetoothDeviceDiscoveryAgent;
  switch (error) {
    case Agent::NoError: return LEKit::kErrorSuccess;
    case Agent::PoweredOffError:
    case Agent::InvalidBluetoothAdapterError: return LEKit::kErrorRadioNotAvailable;
    case Agent::UnsupportedPlatformError:
    case Agent::UnsupportedDiscoveryMethod: return LEKit::kErrorNotSupported;
    case Agent::LocationServiceTurnedOffError: return LEKit::kErrorDisabledByPolicy;
    case Agent::MissingPermissionsError: return LEKit::kErrorConsentRequired;
    default: return LEKit::kErrorOtherError;
  }
}

// ---- Watcher ----------------------------------------------------------------

class QtLEWatcher final : public QObject, public ILEWatcherImpl {
 public:
  // kit_ is not owned; the watcher uses it to remember seen devices and to invalidate radio state,
  // so the kit has to outlive the watcher.
  explicit QtLEWatcher(QtBluetoothLEKit* kit) : kit_(kit) {}

  std::int64_t Status() const override { return status_; }
  std::int64_t ScanningMode() const override { return mode_; }
  void SetScanningMode(std::int64_t mode) override { mode_ = mode; }

  // Starting twice does nothing. The agent is made on the first start and reused after that.
  // Status is set before start(), so an error the agent reports from inside that call reaches
  // Ended as the stop of a started watcher.
  void Start() override {
    if (status_ == LEKit::kWatcherStarted) return;
    if (!agent_) MakeAgent();
    status_ = LEKit::kWatcherStarted;
    agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
  }

  // Only a started watcher stops. Status changes before agent_->stop(), so the canceled signal
  // that follows finds the watcher already stopped and Ended adds no second OnStopped; this path
  // reports success itself.
  void Stop() override {
    if (status_ != LEKit::kWatcherStarted) return;
    status_ = LEKit::kWatcherStopped;
    agent_->stop();
    Post(this, [this] { if (OnStopped) OnStopped(LEKit::kErrorSuccess); });
  }

 private:
  // The agent is a child of the watcher and dies with it. finished, canceled and errorOccurred all
  // lead to Ended, which reports at most one stop per start.
  void MakeAgent() {
    agent_ = new QBluetoothDeviceDiscoveryAgent(this);
    agent_->setLowEnergyDiscoveryTimeout(0);  // until stopped
    connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            [this](QBluetoothDeviceDiscoveryAgent::Error error) { Ended(StopReason(error)); });
    connect(agent_, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { Ended(LEKit::kErrorSuccess); });
    // A start that came while the agent was still cancelling did nothing;
    // the late cancel marks the watcher stopped, so the link starts it again.
    connect(agent_, &QBluetoothDeviceDiscoveryAgent::canceled, this, [this] { Ended(LEKit::kErrorSuccess); });
    // A first sighting and each later update of a device are both reported as an advertisement.
    connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            [this](const QBluetoothDeviceInfo& info) { Seen(info); });
    connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
            [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { Seen(info); });
  }

  // Ends that arrive after Stop or after an earlier end are ignored. A radio-not-available stop
  // marks every kept radio as off, so the next WatcherAvailable surveys again once the interval
  // allows, instead of trusting stale power states.
  void Ended(std::int64_t reason) {
    if (status_ != LEKit::kWatcherStarted) return;
    status_ = LEKit::kWatcherStopped;
    if (reason == LEKit::kErrorRadioNotAvailable) kit_->Radios().Invalidate();
    Post(this, [this, reason] { if (OnStopped) OnStopped(reason); });
  }

  // Only devices with an LE core configuration are remembered and reported. The report is checked
  // again when it runs, so nothing is delivered after Stop or an end, even a device seen before
  // it.
  void Seen(const QBluetoothDeviceInfo& info) {
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    kit_->Remember(info);
    LEAdvertisementReceivedArgs args{info.address().toUInt64(), info.name()};
    Post(this, [this, args] { if (status_ == LEKit::kWatcherStarted && OnReceived) OnReceived(args); });
  }

  QtBluetoothLEKit* kit_;
  QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;
  // Created until the first Start, then Started or Stopped; Start acts only when not Started, Stop
  // and Ended only when Started.
  std::int64_t status_ = LEKit::kWatcherCreated;
  std::int64_t mode_ = LEKit::kScanningPassive;
};

}  // namespace

// ---- Connection: one controller per address ----------------------------------

class QtLEConnection final : public QObject {
 public:
  // Owns one central controller as a child, created from the given device info. The reconnect
  // timer runs only after a connection that was made once has dropped while not closed. Each tick
  // connects only from the unconnected state, so a connect already under way is left alone.
  explicit QtLEConnection(const QBluetoothDeviceInfo& info)
      : info_(info), controller_(QLowEnergyController::createCentral(info, this)) {
    reconnect_.setInterval(kReconnectIntervalMs);
    connect(&reconnect_, &QTimer::timeout, this, [this] {
      if (!closed_ && controller_->state() == QLowEnergyController::UnconnectedState) controller_->connectToDevice();
    });
    // A successful connect stops reconnecting and answers every waiting access request as allowed.
    connect(controller_, &QLowEnergyController::connected, this, [this] {
      everConnected_ = true;
      reconnect_.stop();
      FlushAccess(LEKit::kAsyncCompleted);
    });
    // A drop fails every waiting access and service request. The timer starts only if the device
    // had connected before, so a first connect that never succeeded is not retried here.
    connect(controller_, &QLowEnergyController::disconnected, this, [this] {
      FailPending();
      if (!closed_ && everConnected_) reconnect_.start();
    });
    // Any controller error also fails the waiting requests; the controller's state is left to Qt.
    connect(controller_, &QLowEnergyController::errorOccurred, this,
            [this](QLowEnergyController::Error) { FailPending(); });
    // Discovery ending answers every queued GetGattServices callback.
    connect(controller_, &QLowEnergyController::discoveryFinished, this, [this] { FlushServices(); });
  }

  // Prefers the name the controller reports, then the name in the discovery info, which is empty
  // for an address no watcher saw.
  QString Name() const {
    const QString name = controller_->remoteName();
    return name.isEmpty() ? info_.name() : name;
  }

  // Qt answers -1 while unconnected; the link reads it only when connected.
  int Mtu() const { return controller_->mtu(); }

  // Discovering and discovered also count as connected, since both follow a connection that was
  // made.
  bool Connected() const {
    const auto state = controller_->state();
    return state == QLowEnergyController::ConnectedState || state == QLowEnergyController::DiscoveringState ||
           state == QLowEnergyController::DiscoveredState;
  }

  // Clears closed_, so a closed connection reconnects again. An already connected device is
  // allowed at once, still posted. Otherwise the callback waits for connected, a drop or an error.
  // A connect starts only from the unconnected state, so a request made while connecting just
  // joins the queue.
  void RequestAccess(LEStatusCallback done) {
    closed_ = false;
    if (Connected()) {
      Post(this, [done] { done(LEKit::kAsyncCompleted, LEKit::kAccessAllowed); });
      return;
    }
    pendingAccess_.push_back(std::move(done));
    if (controller_->state() == QLowEnergyController::UnconnectedState) controller_->connectToDevice();
  }

  // Discovered: answered on the next loop turn from the known services. Connected: starts
  // discovery and waits for discoveryFinished. Discovering: joins the wait. Any other state, such
  // as unconnected or connecting, fails at once (posted).
  void GetGattServices(GattServicesCallback done) {
    switch (controller_->state()) {
      case QLowEnergyController::DiscoveredState:
        pendingServices_.push_back(std::move(done));
        Post(this, [this] { FlushServices(); });
        return;
      case QLowEnergyController::ConnectedState:
        pendingServices_.push_back(std::move(done));
        controller_->discoverServices();
        return;
      case QLowEnergyController::DiscoveringState:
        pendingServices_.push_back(std::move(done));
        return;
      default:
        Post(this, [done] { done(LEKit::kAsyncError, std::nullopt); });
    }
  }

  // Sets closed_ before disconnecting, so the disconnected signal that follows does not restart
  // the timer. Every device handle of the address shares this connection, so closing one closes it
  // for all.
  void Close() {
    closed_ = true;
    reconnect_.stop();
    controller_->disconnectFromDevice();
  }

 private:
  // Completed means allowed and anything else means denied by the system. The queue is taken
  // whole, so each waiting callback is answered exactly once.
  void FlushAccess(std::int64_t status) {
    const std::int64_t access = status == LEKit::kAsyncCompleted ? LEKit::kAccessAllowed : LEKit::kAccessDeniedBySystem;
    for (LEStatusCallback& done : std::exchange(pendingAccess_, {})) {
      Post(this, [done = std::move(done), status, access] { done(status, access); });
    }
  }

  // Runs on both disconnect and error; if both fire, the second finds empty queues.
  void FailPending() {
    FlushAccess(LEKit::kAsyncError);
    for (GattServicesCallback& done : std::exchange(pendingServices_, {})) {
      Post(this, [done = std::move(done)] { done(LEKit::kAsyncError, std::nullopt); });
    }
  }

  void FlushServices();

  QBluetoothDeviceInfo info_;
  QLowEnergyController* controller_;
  QTimer reconnect_;
  bool closed_ = false;
  bool everConnected_ = false;
  std::vector<LEStatusCallback> pendingAccess_;
  std::vector<GattServicesCallback> pendingServices_;

  friend class QtGattService;
};

namespace {

// A thin handle. The kit's map holds the connection only weakly, so the connection lives only
// while some handle does.
class QtLEDevice final : public ILEDeviceImpl {
 public:
  explicit QtLEDevice(std::shared_ptr<QtLEConnection> connection) : connection_(std::move(connection)) {}
  QString Name() const override { return connection_->Name(); }
  std::int64_t ConnectionStatus() const override {
    return connection_->Connected() ? LEKit::kConnected : LEKit::kDisconnected;
  }
  int Mtu() const override { return connection_->Mtu(); }
  void RequestAccess(LEStatusCallback done) override { connection_->RequestAccess(std::move(done)); }
  void GetGattServices(GattServicesCallback done) override { connection_->GetGattServices(std::move(done)); }
  void Close() override { connection_->Close(); }

 private:
  std::shared_ptr<QtLEConnection> connection_;
};

}  // namespace

// ---- Service and characteristics ----------------------------------------------

class QtGattCharacteristic;

// Owns its QLowEnergyService by reparenting it, so the Qt service dies with this object. Writes
// with response and descriptor writes wait in FIFO queues, and each written or error signal
// answers the oldest entry of its kind. enable_shared_from_this lets FlushCharacteristics give
// each characteristic a strong reference to this service.
class QtGattService final : public QObject, public IGattServiceImpl, public std::enable_shared_from_this<QtGattService> {
 public:
  explicit QtGattService(QLowEnergyService* service) : service_(service) {
    service_->setParent(this);
    // Finished discovery answers waiting GetCharacteristics calls. An invalid service fails every
    // waiting characteristics request and queued write.
    connect(service_, &QLowEnergyService::stateChanged, this, [this](QLowEnergyService::ServiceState state) {
      if (state == QLowEnergyService::RemoteServiceDiscovered) FlushCharacteristics();
      if (state == QLowEnergyService::InvalidService) FailAll();
    });
    connect(service_, &QLowEnergyService::errorOccurred, this, [this](QLowEnergyService::ServiceError error) {
      OnError(error);
    });
    connect(service_, &QLowEnergyService::characteristicWritten, this,
            [this](const QLowEnergyCharacteristic&, const QByteArray&) { Pop(writes_, LEKit::kAsyncCompleted); });
    connect(service_, &QLowEnergyService::descriptorWritten, this,
            [this](const QLowEnergyDescriptor&, const QByteArray&) { Pop(descriptorWrites_, LEKit::kAsyncCompleted); });
    connect(service_, &QLowEnergyService::characteristicChanged, this,
            [this](const QLowEnergyCharacteristic& c, const QByteArray& value) { Notify(c, value); });
  }

  QString Uuid() const override { return UuidText(service_->serviceUuid()); }

  // Access is granted without asking anything; the answer is still posted.
  void RequestAccess(LEStatusCallback done) override {
    Post(this, [done] { done(LEKit::kAsyncCompleted, LEKit::kAccessAllowed); });
  }

  // Opening always succeeds; the mode is not used.
  void Open(std::int64_t, LEStatusCallback done) override {
    Post(this, [done] { done(LEKit::kAsyncCompleted, LEKit::kOpenSuccess); });
  }

  void GetCharacteristics(std::int64_t, GattCharacteristicsCallback done) override;
  void Close() override {}

  void Write(const QLowEnergyCharacteristic& c, const QByteArray& value, LEStatusCallback done);
  void WriteNotify(const QLowEnergyCharacteristic& c, bool on, LEStatusCallback done);
  // Kept weakly, so a characteristic the caller drops stops receiving values and is pruned at the
  // next notification.
  void Listen(const std::shared_ptr<QtGattCharacteristic>& c) { listeners_.push_back(c); }

 private:
  void FlushCharacteristics();
  void FailAll();
  void OnError(QLowEnergyService::ServiceError error);
  void Notify(const QLowEnergyCharacteristic& c, const QByteArray& value);
  // Answers the oldest queued write with 0 on success and 1 on failure. A signal with nothing
  // queued is ignored.
  void Pop(std::deque<LEStatusCallback>& queue, std::int64_t status) {
    if (queue.empty()) return;
    LEStatusCallback done = std::move(queue.front());
    queue.pop_front();
    Post(this, [done = std::move(done), status] { done(status, status == LEKit::kAsyncCompleted ? 0 : 1); });
  }

  QLowEnergyService* service_;
  std::vector<GattCharacteristicsCallback> pendingCharacteristics_;
  std::deque<LEStatusCallback> writes_;
  std::deque<LEStatusCallback> descriptorWrites_;
  std::vector<std::weak_ptr<QtGattCharacteristic>> listeners_;
};

// Holds its service strongly, so the service stays alive while any of its characteristics is held,
// even after the caller drops the service.
class QtGattCharacteristic final : public IGattCharacteristicImpl {
 public:
  QtGattCharacteristic(std::shared_ptr<QtGattService> service, QLowEnergyCharacteristic characteristic)
      : service_(std::move(service)), characteristic_(std::move(characteristic)) {}

  QString Uuid() const override { return UuidText(characteristic_.uuid()); }
  void WriteValue(const ByteBuffer& value, LEStatusCallback done) override {
    service_->Write(characteristic_, value.ToQByteArray(), std::move(done));
  }
  void WriteClientCharacteristicConfigurationDescriptor(std::int64_t value, LEStatusCallback done) override {
    // Any value other than kDescriptorNotify turns notifications off.
    service_->WriteNotify(characteristic_, value == LEKit::kDescriptorNotify, std::move(done));
  }
  void SetValueChangedHandler(std::function<void(const ByteBuffer&)> handler) override {
    handler_ = std::move(handler);
  }

  bool Is(const QLowEnergyCharacteristic& c) const { return c == characteristic_; }
  // The handler runs directly inside the characteristicChanged signal, not posted; values arriving
  // before a handler is set are dropped.
  void Changed(const QByteArray& value) {
    if (handler_) handler_(ByteBuffer::FromQByteArray(value));
  }

 private:
  std::shared_ptr<QtGattService> service_;  // the characteristic needs its service to write
  QLowEnergyCharacteristic characteristic_;
  std::function<void(const ByteBuffer&)> handler_;
};

// The callback is queued before the state check, so every branch finds it there. Discovered
// answers on the next loop turn, and a bare remote service starts detail discovery. Discovering
// waits, and any other state fails everything waiting, queued writes included.
void QtGattService::GetCharacteristics(std::int64_t, GattCharacteristicsCallback done) {
  pendingCharacteristics_.push_back(std::move(done));
  switch (service_->state()) {
    case QLowEnergyService::RemoteServiceDiscovered:
      Post(this, [this] { FlushCharacteristics(); });
      return;
    case QLowEnergyService::RemoteService:
      service_->discoverDetails();
      return;
    case QLowEnergyService::RemoteServiceDiscovering:
      return;
    default:
      Post(this, [this] { FailAll(); });
  }
}

void QtGattService::FlushCharacteristics() {
  // A service whose last owner let it go waits for its deferred delete; its
  // discovery may still finish meanwhile, and nobody is left to answer.
  const std::shared_ptr<QtGattService> self = weak_from_this().lock();
  if (!self) pendingCharacteristics_.clear();
  if (pendingCharacteristics_.empty()) return;
  // Each flush builds new characteristic objects, each registered as a listener, and every waiting
  // caller receives the same list.
  GattCharacteristicsResult result;
  for (const QLowEnergyCharacteristic& c : service_->characteristics()) {
    auto characteristic = std::make_shared<QtGattCharacteristic>(self, c);
    Listen(characteristic);
    result.Characteristics.push_back(std::move(characteristic));
  }
  for (GattCharacteristicsCallback& done : std::exchange(pendingCharacteristics_, {})) {
    Post(this, [done = std::move(done), result] { done(LEKit::kAsyncCompleted, result); });
  }
}

// Fails the waiting characteristics requests, then every queued write of both kinds, oldest first.
void QtGattService::FailAll() {
  for (GattCharacteristicsCallback& done : std::exchange(pendingCharacteristics_, {})) {
    Post(this, [done = std::move(done)] { done(LEKit::kAsyncError, std::nullopt); });
  }
  while (!writes_.empty()) Pop(writes_, LEKit::kAsyncError);
  while (!descriptorWrites_.empty()) Pop(descriptorWrites_, LEKit::kAsyncError);
}

// A write error answers only the oldest write of its kind. Other errors fail waiting
// characteristics requests, except while discovery still runs; those are left for the discovery's
// end.
void QtGattService::OnError(QLowEnergyService::ServiceError error) {
  switch (error) {
    case QLowEnergyService::CharacteristicWriteError: Pop(writes_, LEKit::kAsyncError); break;
    case QLowEnergyService::DescriptorWriteError: Pop(descriptorWrites_, LEKit::kAsyncError); break;
    default:
      if (service_->state() != QLowEnergyService::RemoteServiceDiscovering) {
        for (GattCharacteristicsCallback& done : std::exchange(pendingCharacteristics_, {})) {
          Post(this, [done = std::move(done)] { done(LEKit::kAsyncError, std::nullopt); });
        }
      }
  }
}

// Expired listeners are pruned first. Every live object for c then gets the value, and several may
// match if characteristics were fetched more than once.
void QtGattService::Notify(const QLowEnergyCharacteristic& c, const QByteArray& value) {
  std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : listeners_) {
    if (auto listener = weak.lock(); listener && listener->Is(c)) listener->Changed(value);
  }
}

// Fails at once unless the service details are discovered. If the characteristic allows write
// without response, that kind is used and completes immediately. Otherwise the callback waits for
// characteristicWritten or a CharacteristicWriteError.
void QtGattService::Write(const QLowEnergyCharacteristic& c, const QByteArray& value, LEStatusCallback done) {
  if (service_->state() != QLowEnergyService::RemoteServiceDiscovered) {
    Post(this, [done] { done(LEKit::kAsyncError, 1); });
    return;
  }
  if (c.properties() & QLowEnergyCharacteristic::WriteNoResponse) {
    // Qt confirms no write without response; it has left once handed over.
    service_->writeCharacteristic(c, value, QLowEnergyService::WriteWithoutResponse);
    Post(this, [done] { done(LEKit::kAsyncCompleted, 0); });
    return;
  }
  writes_.push_back(std::move(done));
  service_->writeCharacteristic(c, value, QLowEnergyService::WriteWithResponse);
}

// Needs a client characteristic configuration descriptor and a discovered service. On writes the
// notification value, never the indication value; off writes the disable value.
void QtGattService::WriteNotify(const QLowEnergyCharacteristic& c, bool on, LEStatusCallback done) {
  const QLowEnergyDescriptor descriptor = c.clientCharacteristicConfiguration();
  if (!descriptor.isValid() || service_->state() != QLowEnergyService::RemoteServiceDiscovered) {
    Post(this, [done] { done(LEKit::kAsyncError, 1); });
    return;
  }
  descriptorWrites_.push_back(std::move(done));
  service_->writeDescriptor(descriptor, on ? QLowEnergyCharacteristic::CCCDEnableNotification
                                           : QLowEnergyCharacteristic::CCCDDisable);
}

// With nobody waiting nothing is made. Otherwise each call creates a new Qt service object per
// UUID, wrapped with a deferred delete, and skips UUIDs for which Qt returns no object; all
// waiting callers share the same list.
void QtLEConnection::FlushServices() {
  if (pendingServices_.empty()) return;
  GattDeviceServicesResult result;
  for (const QBluetoothUuid& uuid : controller_->services()) {
    QLowEnergyService* service = controller_->createServiceObject(uuid);
    if (!service) continue;
    result.Services.push_back(std::shared_ptr<QtGattService>(new QtGattService(service), DeleteLater<QtGattService>));
  }
  for (GattServicesCallback& done : std::exchange(pendingServices_, {})) {
    Post(this, [done = std::move(done), result] { done(LEKit::kAsyncCompleted, result); });
  }
}

// ---- Kit ----------------------------------------------------------------------

QtBluetoothLEKit::QtBluetoothLEKit() : radios_([this] { return SurveyRadios(); }) {}
// A test's survey replaces SurveyRadios, so no adapter objects are created.
QtBluetoothLEKit::QtBluetoothLEKit(QtRadioState::Survey survey) : radios_(std::move(survey)) {}
QtBluetoothLEKit::~QtBluetoothLEKit() = default;

// Lists Qt's local adapters. On an address's first sight it creates one QBluetoothLocalDevice and
// keeps it, so its host mode signal keeps the cached power current; later surveys reuse it.
std::vector<QtRadioState::Radio> QtBluetoothLEKit::SurveyRadios() {
  std::vector<QtRadioState::Radio> radios;
  for (const QBluetoothHostInfo& host : QBluetoothLocalDevice::allDevices()) {
    const quint64 address = host.address().toUInt64();
    // The reference inserts a null entry for a new address, which is filled just below.
    QBluetoothLocalDevice*& adapter = adapters_[address];
    if (!adapter) {
      adapter = new QBluetoothLocalDevice(host.address(), &context_);
      QObject::connect(adapter, &QBluetoothLocalDevice::hostModeStateChanged, &context_,
                       [this, address](QBluetoothLocalDevice::HostMode mode) {
                         // Any host mode other than powered off counts as powered.
                         radios_.OnPowerChanged(address, mode != QBluetoothLocalDevice::HostPoweredOff);
                       });
    }
    radios.push_back({address, adapter->hostMode() != QBluetoothLocalDevice::HostPoweredOff});
  }
  return radios;
}

// May run a blocking survey, see QtRadioState.
bool QtBluetoothLEKit::WatcherAvailable() { return radios_.AnyPowered(); }

std::unique_ptr<ILEWatcherImpl> QtBluetoothLEKit::NewWatcher() { return std::make_unique<QtLEWatcher>(this); }

// Keeps the latest info per address, replacing any earlier one.
void QtBluetoothLEKit::Remember(const QBluetoothDeviceInfo& info) { seen_.insert(info.address().toUInt64(), info); }

// With no radio, address 0 or an address wider than 48 bits, the lookup completes with no device
// rather than an error. Each call returns a new handle; all of them share one connection per
// address.
void QtBluetoothLEKit::DeviceFromBluetoothAddress(std::uint64_t address, LEDeviceCallback done) {
  if (!radios_.AnyRadio() || address == 0 || address > 0xFFFFFFFFFFFFull) {
    Post(&context_, [done] { done(LEKit::kAsyncCompleted, nullptr); });
    return;
  }
  // A missing or expired entry yields no connection, and the insert below replaces it.
  std::shared_ptr<QtLEConnection> connection = connections_.value(address).lock();
  if (!connection) {
    QBluetoothDeviceInfo info = seen_.value(address);
    if (!info.isValid()) {
      // An address no watcher saw gets a bare, unnamed info marked LE only, so the controller
      // treats it as an LE device.
      info = QBluetoothDeviceInfo(QBluetoothAddress(address), QString(), 0);
      info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    connection = std::shared_ptr<QtLEConnection>(new QtLEConnection(info), DeleteLater<QtLEConnection>);
    connections_.insert(address, connection);
  }
  LEDeviceRef device = std::make_shared<QtLEDevice>(std::move(connection));
  Post(&context_, [done, device] { done(LEKit::kAsyncCompleted, device); });
}

// An id Qt cannot parse becomes address 0, which completes with no device.
void QtBluetoothLEKit::DeviceFromId(const QString& id, LEDeviceCallback done) {
  const QBluetoothAddress address(id);
  DeviceFromBluetoothAddress(address.isNull() ? 0 : address.toUInt64(), std::move(done));
}
