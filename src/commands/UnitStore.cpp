/*
 * Reads and writes the five display units through Registry, using one table indexed by UnitKind;
 * ReadStoredUnits reads all five before checking any range.
 */
#include "commands/UnitStore.h"

#include "platform/Registry.h"

namespace {

// Rows follow UnitKind's order, since InfoOf indexes by the enum's value.
constexpr UnitInfo kUnits[kUnitKindCount] = {
    {"UnitWeight", "UnitMenuWeight", 1}, {"UnitCamber", "UnitMenuCamber", 1},
    {"UnitRideHeight", "UnitMenuHeight", 3}, {"UnitToe", "UnitMenuToe", 4},
    {"UnitToeTA", "UnitMenuToeTA", 1},
};

}  // namespace

const UnitInfo& InfoOf(UnitKind kind) { return kUnits[static_cast<int>(kind)]; }

std::optional<UnitValues> ReadStoredUnits() {
  UnitValues read{};
  for (int kind = 0; kind < kUnitKindCount; ++kind) {
    const Registry::ReadResult value = Registry::Read(QString(), QLatin1String(kUnits[kind].registryName));
    if (value.status == Registry::ReadStatus::Unreadable) return std::nullopt;
    read[kind] = value.value;
  }
  UnitValues units{};
  for (int kind = 0; kind < kUnitKindCount; ++kind) {
    // Out-of-range values fall back to 0: a stored 7 for Toe, whose highest is 4, reads as 0.
    if (read[kind] >= 0 && read[kind] <= kUnits[kind].highest) units[kind] = read[kind];
  }
  return units;
}

bool StoreUnit(UnitKind kind, qint64 value) {
  return Registry::WriteInteger(QString(), QLatin1String(InfoOf(kind).registryName), value);
}
