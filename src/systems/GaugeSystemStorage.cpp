// The gauge systems in the table systems, and the building of a system's
// gauges and transports from its row.
#include "systems/GaugeSystemClass.h"

#include "connections/BTCL_ConnClass.h"
#include "connections/BTLE_ConnClass.h"
#include "connections/CanConnClass.h"
#include "connections/CanMapperClass.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/SQLiteConnection.h"

namespace {

// One position's address for one Bluetooth kind; usable only when it is well formed and not
// repeated at a higher position of the same kind.
struct AddressSlot {
  QString address;
  bool usable = false;
};
using AddressTable = std::array<AddressSlot, GaugeSystemClass::kPositionCount>;

// Within one kind only the highest position keeps a repeated address: one
// gauge cannot be linked twice.
void DropRepeatedAddresses(AddressTable& table) {
  // Example: the same address at 0 and 2 makes slot 0 unusable while 2 keeps it. Case is ignored,
  // so "00:18:da:…" and "00:18:DA:…" count as one, and the inner loop stops as soon as slot i is
  // unusable.
  for (int i = 0; i + 1 < GaugeSystemClass::kPositionCount; ++i) {
    for (int j = i + 1; j < GaugeSystemClass::kPositionCount && table[i].usable; ++j) {
      if (table[i].address.compare(table[j].address, Qt::CaseInsensitive) == 0) table[i].usable = false;
    }
  }
}

// Becomes the gauge's UniqueID; the address keeps the case in which it was stored.
QString BluetoothUniqueID(const QString& address) { return QStringLiteral("BTMAC_") + address; }

}  // namespace

// Each id gets its own system, loaded with a further query while the id query is still stepping. A
// system whose row fails to load is still returned, empty, and a failed prepare yields an empty
// list.
std::vector<std::shared_ptr<GaugeSystemClass>> GaugeSystemClass::GetSystemsFromDatabase(SQLiteConnection& db) {
  std::vector<std::shared_ptr<GaugeSystemClass>> systems;
  auto query = db.Prepare(QStringLiteral("SELECT id FROM systems"));
  if (!query) return systems;
  while (query->Step()) {
    auto system = std::make_shared<GaugeSystemClass>(query->IntegerColumn(QStringLiteral("id")));
    system->LoadConfigFromDatabase(db);
    systems.push_back(std::move(system));
  }
  return systems;
}

void GaugeSystemClass::LoadConfigFromDatabase(SQLiteConnection& db) {
  // Built once: the transports hold plain pointers to these gauges, and a
  // changed row takes effect in a system loaded anew.
  if (WheelGauges[0]) return;
  auto query = db.Prepare(QStringLiteral("SELECT * FROM systems WHERE id = ?"));
  if (!query || !query->BindInteger(1, RowID) || !query->Step()) return;
  const QString name = query->TextColumn(QStringLiteral("name"));
  std::array<QString, kPositionCount> addresses;
  for (int p = 0; p < kPositionCount; ++p) addresses[p] = query->TextColumn(QStringLiteral("gauge_%1").arg(p));
  const std::int64_t canID = query->IntegerColumn(QStringLiteral("can_id"));
  const QString canPort = query->TextColumn(QStringLiteral("can_interface"));
  // The row is read into locals and taken only after a second Step finds no more rows and reports
  // done, so a failing or duplicated row leaves the system unchanged.
  if (query->Step() || query->ResultCode() != 101 /* SQLITE_DONE */) return;  // exactly one row

  Name = name;
  BTAddresses = addresses;
  CanID = canID;
  CanPort = canPort;
  // BuildTransports reads the members just assigned, so they must be set first.
  BuildTransports();
}

// An address of unknown prefix or bad form gets no transport, but every position still gets a
// gauge.
void GaugeSystemClass::BuildTransports() {
  AddressTable lowEnergy, classic;
  for (int p = 0; p < kPositionCount; ++p) {
    const eBluetoothType type = DifferentiateBluetoothType(BTAddresses[p]);
    if (type == eBluetoothType::Unknown) continue;
    AddressSlot& slot = type == eBluetoothType::Classic ? classic[p] : lowEnergy[p];
    slot.address = BTAddresses[p];
    slot.usable = IsMacValid(BTAddresses[p]);
  }
  DropRepeatedAddresses(lowEnergy);
  DropRepeatedAddresses(classic);

  // The adapter routes by the low byte of the identifier (300 gives 44).
  if (!CanPort.isEmpty()) CanConnection = std::make_unique<CanConnClass>(CanPort, static_cast<std::uint8_t>(CanID & 0xFF));

  // Each gauge is named "<system name> / <position>" and takes its side from parity. Each mapper
  // listens under its position number, and when both links exist the UniqueID ends as the classic
  // address.
  for (int p = 0; p < kPositionCount; ++p) {
    const auto side = p % 2 == 0 ? WheelGaugeClass::eSide::Left : WheelGaugeClass::eSide::Right;
    WheelGauges[p] = std::make_unique<WheelGaugeClass>(Name + QStringLiteral(" / ") + Position2Str(p), side);
    WheelGaugeClass* gauge = WheelGauges[p].get();
    if (CanConnection) {
      CanMappers[p] = std::make_unique<CanMapperClass>(CanConnection.get(), p);
      CanMappers[p]->Associate(gauge);
      CanConnection->AddMessageListener(CanMappers[p].get(), p);
    }
    if (lowEnergy[p].usable) {
      BTLEConnections[p] = std::make_unique<BTLE_ConnClass>(lowEnergy[p].address);
      BTLEConnections[p]->Associate(gauge);
      gauge->UniqueID = BluetoothUniqueID(lowEnergy[p].address);
    }
    if (classic[p].usable) {
      BTCLConnections[p] = std::make_unique<BTCL_ConnClass>(classic[p].address);
      BTCLConnections[p]->Associate(gauge);
      gauge->UniqueID = BluetoothUniqueID(classic[p].address);
    }
  }
}

namespace {

// The statements of a change, run inside the caller's transaction.
bool InsertSystemRow(SQLiteConnection& db, const QString& name) {
  // Only the name is set; the other columns take whatever the table supplies.
  auto insert = db.Prepare(QStringLiteral("INSERT INTO systems (name) VALUES (?)"));
  return insert && insert->BindText(1, name) && insert->Execute();
}

// Parameters 1 to 4 are the addresses in position order, 5 the port, 6 the identifier and 7 the
// row; binding stops at the first failure.
bool UpdateSystemRow(SQLiteConnection& db, const GaugeSystemClass& system) {
  auto update = db.Prepare(QStringLiteral(
      "UPDATE systems SET gauge_0 = ?, gauge_1 = ?, gauge_2 = ?, gauge_3 = ?, can_interface = ?, can_id = ? "
      "WHERE id = ?;"));
  if (!update) return false;
  bool bound = true;
  for (int p = 0; p < GaugeSystemClass::kPositionCount; ++p) {
    bound = bound && update->BindText(p + 1, system.BTAddresses[p]);
  }
  bound = bound && update->BindText(5, system.CanPort) && update->BindInteger(6, system.CanID) &&
          update->BindInteger(7, system.GetRowID());
  return bound && update->Execute();
}

// The row of the system of that name; 0 when there is none or the query fails.
std::int64_t SystemRowByName(SQLiteConnection& db, const QString& name) {
  // Only the first matching row is used; a stored id of 0 cannot be told from "none".
  auto query = db.Prepare(QStringLiteral("SELECT id FROM systems WHERE name = ?"));
  if (!query || !query->BindText(1, name) || !query->Step()) return 0;
  return query->IntegerColumn(QStringLiteral("id"));
}

}  // namespace

// The code read after Commit is returned, so a failed commit is reported as well.
int GaugeSystemClass::CreateNewSystemInDatabase(SQLiteConnection& db, const QString& name) {
  SQLiteTransaction transaction(db);
  if (!transaction.Active()) return db.ErrorCode();
  if (!InsertSystemRow(db, name)) return db.ErrorCode();
  transaction.Commit();
  return db.ErrorCode();
}

bool GaugeSystemClass::StoreConfigToDatabase(SQLiteConnection& db) const {
  SQLiteTransaction transaction(db);
  return transaction.Active() && UpdateSystemRow(db, *this) && transaction.Commit();
}

bool GaugeSystemClass::StoreCANSystemToDatabase(SQLiteConnection& db, const QString& name, const QString& port,
                                                std::int64_t canID) {
  SQLiteTransaction transaction(db);
  if (!transaction.Active()) return false;
  // A row of 0 with error code 0 means there is no such system: it is inserted, and its new id is
  // taken.
  std::int64_t row = SystemRowByName(db, name);
  if (row == 0 && db.ErrorCode() != 0) return false;
  if (row == 0) {
    if (!InsertSystemRow(db, name)) return false;
    row = db.LastRowID();
  }
  // Loading a temporary system confirms that the row is readable and carries that name. Its stored
  // addresses are written back unchanged by the update, and its gauges and transports go with it
  // on return.
  GaugeSystemClass system(row);
  system.LoadConfigFromDatabase(db);
  if (system.Name != name) return false;
  system.CanPort = port;
  system.CanID = canID;
  return UpdateSystemRow(db, system) && transaction.Commit();
}

bool GaugeSystemClass::DeleteFromDatabase(SQLiteConnection& db) const {
  SQLiteTransaction transaction(db);
  if (!transaction.Active()) return false;
  auto remove = db.Prepare(QStringLiteral("DELETE FROM systems WHERE id = ?"));
  return remove && remove->BindInteger(1, RowID) && remove->Execute() && transaction.Commit();
}
