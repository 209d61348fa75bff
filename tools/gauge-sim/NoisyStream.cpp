/*
 * Replaces a simulated gauge's round with a functor that counts rounds modulo kCycle and, on
 * measuring rounds, redraws load and angles around the values captured when noise began before
 * building the messages. AddNoise installs one such functor per gauge, all four drawing from one
 * shared seeded engine.
 */
#include "NoisyStream.h"

#include "SimCanAdapter.h"

NoisyRound::NoisyRound(const SimGaugeValues& steady, std::shared_ptr<std::mt19937> random)
    : steady_(steady), random_(std::move(random)) {}

std::vector<ByteBuffer> NoisyRound::operator()(SimGauge& gauge) {
  const int round = round_;
  round_ = (round_ + 1) % kCycle;
  // Rounds 0 to 7 measure, round 8 sends the status group and round 9 the temperature group.
  if (round < kMeasuringRounds) {
    Wander(gauge.Values());
    return {gauge.Message(0x10), gauge.Message(0x00)};
  }
  std::vector<ByteBuffer> messages;
  if (round == kMeasuringRounds) {
    messages = {gauge.Message(0x30), gauge.Message(0x74)};
    if (gauge.StreamsToe()) messages.insert(messages.end(), {gauge.Message(0x09), gauge.Message(0x08)});
  } else {
    messages = {gauge.Message(0x20)};
    if (gauge.StreamsRideHeight()) messages.insert(messages.end(), {gauge.Message(0x19), gauge.Message(0x18)});
  }
  return messages;
}

void NoisyRound::Wander(SimGaugeValues& v) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  v.Weight = steady_.Weight + kWeightNoise * unit(*random_);
  // Shifting the raw load by the same offset keeps it equal to the load whenever both started
  // equal.
  v.WeightRaw = steady_.WeightRaw + (v.Weight - steady_.Weight);
  v.InclX = steady_.InclX + kAngleNoise * unit(*random_);
  v.InclY = steady_.InclY + kAngleNoise * unit(*random_);
}

void AddNoise(SimCanAdapter& adapter, std::uint32_t seed) {
  auto random = std::make_shared<std::mt19937>(seed);
  for (int pos = 0; pos < 4; ++pos) {
    SimGauge& gauge = adapter.Gauge(pos);
    gauge.SetRound(NoisyRound(gauge.Values(), random));
  }
}
