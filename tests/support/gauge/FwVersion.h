#pragma once

#include "gauge/WheelGaugeClass.h"

#include <cstdint>

// A gauge's reported firmware version for test tables.
inline WheelGaugeClass::tFWVersions FwVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch) {
  WheelGaugeClass::tFWVersions v;
  v.Major = major;
  v.Minor = minor;
  v.Patch = patch;
  return v;
}
