#pragma once

#include "SimGauge.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class SimCanAdapter;

// Rounds as real gauges stream them, with noise in every measurement: of
// every ten rounds, eight carry a weight and an inclination message, each
// with new noise (the load up to kWeightNoise, both angles up to kAngleNoise
// around the values set when the noise began), one carries the status and one
// the temperature. The messages a real gauge sends seldom go with those two:
// the internal voltage and the toe with the status, the ride height with the
// temperature.
class NoisyRound {
 public:
  static constexpr double kWeightNoise = 0.3;  // kg
  static constexpr double kAngleNoise = 0.05;  // degrees
  static constexpr int kCycle = 10;            // rounds
  static constexpr int kMeasuringRounds = 8;

  NoisyRound(const SimGaugeValues& steady, std::shared_ptr<std::mt19937> random);

  std::vector<ByteBuffer> operator()(SimGauge& gauge);

 private:
  void Wander(SimGaugeValues& values);

  SimGaugeValues steady_;
  std::shared_ptr<std::mt19937> random_;
  int round_ = 0;
};

// Every gauge of the adapter streams noisy rounds from its present values on.
void AddNoise(SimCanAdapter& adapter, std::uint32_t seed);
