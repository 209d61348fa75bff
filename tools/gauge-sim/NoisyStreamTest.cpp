#include "NoisyStream.h"
#include "SimCanAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

struct Streamed {
  std::map<std::uint8_t, int> count;  // messages by identifier
  std::set<std::int32_t> weights;     // as sent, in 10 g steps
  std::set<std::int16_t> angles;      // X as sent, in 0.01 degree steps
  double farthestWeight = 0.0;        // kg from the set load
  double farthestAngle = 0.0;         // degrees from the set angles
};

// Rounds of one gauge as gauge-sim --noise streams them.
Streamed Stream(int rounds, bool toe, bool rideHeight) {
  SimCanAdapter adapter;
  SimGauge& gauge = adapter.Gauge(0);
  gauge.Values().Weight = gauge.Values().WeightRaw = 250.0;
  gauge.Values().InclX = 1.25;
  gauge.Values().InclY = -0.5;
  gauge.SetStreamToe(toe);
  gauge.SetStreamRideHeight(rideHeight);
  AddNoise(adapter, 7);
  Streamed s;
  gauge.SetSender([&](const ByteBuffer& m) {
    ++s.count[m[0]];
    if (m[0] == 0x10) {
      s.weights.insert(m.Int32Value(1));
      s.farthestWeight = std::max(s.farthestWeight, std::abs(m.Int32Value(1) / 100.0 - 250.0));
      EXPECT_EQ(m.Int32Value(1), m.Int32Value(5)) << "the raw load wanders with the load";
    }
    if (m[0] == 0x00) {
      s.angles.insert(m.Int16Value(1));
      s.farthestAngle = std::max({s.farthestAngle, std::abs(m.Int16Value(1) / 100.0 - 1.25),
                                  std::abs(m.Int16Value(3) / 100.0 + 0.5)});
    }
  });
  for (int round = 0; round < rounds; ++round) gauge.StreamRound();
  return s;
}

TEST(NoisyStream, EightLoadsAndAnglesOfEveryTenRoundsAndOneStatusAndTemperature) {
  const Streamed s = Stream(100, false, false);
  EXPECT_EQ(s.count.at(0x10), 80);
  EXPECT_EQ(s.count.at(0x00), 80);
  EXPECT_EQ(s.count.at(0x30), 10);
  EXPECT_EQ(s.count.at(0x20), 10);
  EXPECT_EQ(s.count.at(0x74), 10);
  EXPECT_EQ(s.count.size(), 5u);
}

TEST(NoisyStream, EveryLoadAndAngleCarriesNewNoiseWithinItsRange) {
  const Streamed s = Stream(100, false, false);
  // 80 draws of the 61 load steps and of the 11 angle steps of the wire.
  EXPECT_GT(s.weights.size(), 40u);
  EXPECT_GE(s.angles.size(), 10u);
  EXPECT_LE(s.farthestWeight, NoisyRound::kWeightNoise + 0.005);
  EXPECT_LE(s.farthestAngle, NoisyRound::kAngleNoise + 0.005);
  EXPECT_GT(s.farthestWeight, NoisyRound::kWeightNoise / 2);
  EXPECT_GT(s.farthestAngle, NoisyRound::kAngleNoise / 2);
}

TEST(NoisyStream, ToeAndRideHeightComeWithTheStatusAndTheTemperature) {
  const Streamed s = Stream(20, true, true);
  for (std::uint8_t id : {0x09, 0x08, 0x19, 0x18}) EXPECT_EQ(s.count.at(id), 2) << int(id);
  EXPECT_EQ(s.count.at(0x10), 16);
}

}  // namespace
