#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A stored or typed number as a whole number, its fraction dropped (toward
// zero). Values beyond the 64-bit range stay at its ends and NaN gives 0, so
// a damaged settings row or file never becomes an out-of-range conversion.
inline std::int64_t TruncatedInteger(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 9223372036854774784.0;  // largest double below 2^63
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(value));
}
