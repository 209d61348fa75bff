#pragma once

#include "platform/ByteBuffer.h"

#include "OverviewTestSystem.h"

#include <cmath>
#include <cstdint>

// Both inclinations of a gauge, settled through its smoothing; the left
// gauges count X the other way round, Y as the panel is to see it.
inline void SetInclination(OverviewTestSystem& rig, int position, double x, double y) {
  ByteBuffer m(7);
  m.LittleEndian = true;
  m.SetUInt8Value(0, 0x00);
  m.SetInt16Value(1, static_cast<std::int16_t>(std::lround(-x * 100)));
  m.SetInt16Value(3, static_cast<std::int16_t>(std::lround((position % 2 == 0 ? y : -y) * 100)));
  m.SetUInt8Value(5, 1);
  m.SetUInt8Value(6, 1);
  for (int i = 0; i < 80; ++i) rig.Links[position].Feed(m);
}
