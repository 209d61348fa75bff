#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// The five display units, each kept per user as one integer under the
// program's key and checked in one group of the Units menu.
enum class UnitKind { Weight = 0, Camber, RideHeight, Toe, ToeTA };
constexpr int kUnitKindCount = 5;

struct UnitInfo {
  const char* registryName;  // "UnitWeight" ...
  const char* groupName;     // the menu group whose item shows the unit
  qint64 highest;            // values 0 ... highest are units
};
const UnitInfo& InfoOf(UnitKind kind);

using UnitValues = std::array<qint64, kUnitKindCount>;  // by UnitKind

// The stored units; a missing value and one outside its range count as 0.
// None when the store cannot be read: then nothing of it is to be trusted,
// not even what was read before the failure.
std::optional<UnitValues> ReadStoredUnits();
// False when the store refused the value.
bool StoreUnit(UnitKind kind, qint64 value);
