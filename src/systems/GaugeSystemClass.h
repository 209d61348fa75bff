#pragma once

#include "gauge/WheelGaugeDataClass.h"
#include "systems/CasterMeasurementClass.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class BTCL_ConnClass;
class BTLE_ConnClass;
class CanConnClass;
class CanMapperClass;
class SQLiteConnection;
class VehicleClass;
class WheelGaugeClass;

// The four wheel gauges that measure one car together (positions 0 front left,
// 1 front right, 2 rear left, 3 rear right) with the transports by which the
// program reaches them: per position an optional Bluetooth LE or classic link,
// for the whole system an optional CAN adapter with one mapper per position.
// One row of the table systems; loading builds the gauges and transports once,
// Start opens those of one kind and Stop closes all of them.
//
// Held by std::shared_ptr. The system owns its gauges, transports and caster
// measurement; a gauge's transport and a transport's gauge are plain pointers
// into this object. Releasing a system closes nothing on purpose beyond what
// the transports' own destructors do.
class GaugeSystemClass {
 public:
  enum class eConnType : std::int64_t {
    None = 0,       // no measurement
    Bluetooth = 1,  // each gauge over its own Bluetooth LE or classic link
    CAN = 2,        // all four gauges through the CAN adapter
  };
  enum class eBluetoothType : std::int64_t {
    Unknown = 0,    // prefix not recognised: no transport
    Classic = 1,    // "00:06:66..." through BTCL_ConnClass
    LowEnergy = 2,  // "00:18:DA..." through BTLE_ConnClass
  };
  static constexpr int kPositionCount = 4;
  // The system whose snapshots carry fixed demonstration values.
  static constexpr const char* kDemonstrationSystemName = "Formel QM";

  explicit GaugeSystemClass(std::int64_t rowID);
  ~GaugeSystemClass();
  GaugeSystemClass(const GaugeSystemClass&) = delete;
  GaugeSystemClass& operator=(const GaugeSystemClass&) = delete;

  // Opens the transports of that kind and binds each gauge whose transport
  // opened; true when at least one transport opened (accepted the start of its
  // connection). Keeps the vehicle and the kind, whatever the outcome.
  bool Start(eConnType kind, std::shared_ptr<VehicleClass> vehicle);
  // Closes every transport of the system, whatever the kind of the
  // measurement; the kind is None afterwards.
  void Stop();
  eConnType GetConnType() const { return ConnType; }

  // The gauge of a position that is reachable in the current kind (all four in
  // CAN kind, else those with a Bluetooth transport); nullptr otherwise.
  WheelGaugeClass* GetWheelGauge(int position) const;
  // Fills the caller's snapshot of a wheel in place; allocates nothing. A
  // position without a gauge only gets its five validity flags cleared.
  void GetWheelGaugeData(int position, WheelGaugeDataClass* data) const;

  bool IsCANReady() const;
  bool IsBTReady() const;
  // True when the computer has at least one Bluetooth radio.
  static bool IsRadioTurnedOn();
  // Sends the CAN address to every connected gauge; only in Bluetooth kind.
  bool SetupCAN(std::uint8_t systemID);

  // Zero adjustment on the host only: nothing is sent or stored.
  void TaraSet();
  void TaraClear();
  bool TaraIsSet() const { return WeightTareIsSet; }
  void ToeLaserEnabled(bool on);
  void TriLaserEnabled(bool on);

  // Storage in the table systems.
  static std::vector<std::shared_ptr<GaugeSystemClass>> GetSystemsFromDatabase(SQLiteConnection& db);
  // Reads the system's row and builds its gauges and transports; without
  // exactly one row the system stays empty. A system once built keeps what it
  // has: a later call changes nothing.
  void LoadConfigFromDatabase(SQLiteConnection& db);
  // Returns the connection's error code (0 done, 19 when the name exists).
  static int CreateNewSystemInDatabase(SQLiteConnection& db, const QString& name);
  // Writes addresses and CAN settings; false (nothing changed) on a failure.
  bool StoreConfigToDatabase(SQLiteConnection& db) const;
  // False (nothing removed) on a failure.
  bool DeleteFromDatabase(SQLiteConnection& db) const;
  // Gives the system of that name the CAN adapter's port and identifier,
  // adding the system when there is none of that name; its Bluetooth
  // addresses and the other rows stay. One transaction: false (nothing
  // changed) on a failure, the connection's error tells why.
  static bool StoreCANSystemToDatabase(SQLiteConnection& db, const QString& name, const QString& port,
                                       std::int64_t canID);

  // Measurement records: the connected gauges' current values with the
  // vehicle's weight offsets, in one transaction; false (all rolled back) on a
  // failure or when a connected gauge finds no vehicle.
  bool WriteMeasurementToDatabase(SQLiteConnection& db, std::int64_t vehicleID, std::int64_t locationID) const;
  static std::array<WheelGaugeDataClass, kPositionCount> ReadMeasurementFromDatabase(SQLiteConnection& db,
                                                                                     std::int64_t measurementID);

  // "front left" ... "rear right", "invalid" outside 0 to 3; looked up anew
  // at every call.
  static QString Position2Str(int position);
  static QString kPositionFront();
  static QString kPositionRear();
  static QString kPositionLeft();
  static QString kPositionRight();
  static QString kPositionInvalid();

  static eBluetoothType DifferentiateBluetoothType(const QString& address);
  // Six groups separated by ":", each one or more hexadecimal digits with a
  // value of at most 255.
  static bool IsMacValid(const QString& address);

  std::int64_t GetRowID() const { return RowID; }

  std::array<std::unique_ptr<BTCL_ConnClass>, kPositionCount> BTCLConnections;
  // The main window's display timer steps every existing entry (run_bt) while
  // a Bluetooth measurement runs.
  std::array<std::unique_ptr<BTLE_ConnClass>, kPositionCount> BTLEConnections;
  CasterMeasurementClass Zedize;
  // The vehicle of the last Start; stays after Stop.
  std::shared_ptr<VehicleClass> Vehicle;
  QString Name;
  QString CanPort;         // serial port of the CAN adapter; empty: none
  std::int64_t CanID = 0;  // system identifier on the CAN adapter
  std::array<QString, kPositionCount> BTAddresses;  // "xx:xx:xx:xx:xx:xx" or empty

 private:
  bool StartBluetooth();
  bool StartCAN();
  void BuildTransports();

  std::array<std::unique_ptr<WheelGaugeClass>, kPositionCount> WheelGauges;
  std::unique_ptr<CanConnClass> CanConnection;
  eConnType ConnType = eConnType::None;
  std::array<std::unique_ptr<CanMapperClass>, kPositionCount> CanMappers;
  bool WeightTareIsSet = false;
  std::int64_t RowID;
};

// The vehicle a system measures with; one started without a vehicle shows its
// values with a new vehicle's settings.
const VehicleClass& VehicleOf(const GaugeSystemClass& system);
