#pragma once

#include <cstdint>

class GaugeSystemClass;

// Caster and steering-axis inclination of the two front wheels by the
// steering-swing method: one inclinometer reading per front wheel with the
// wheels turned by the steering angle to each side. Caster follows from the
// change of the X angle, SAI from the change of the Y angle; both are computed
// afresh on every request.
//
// Reading index = side * 2 + step (side 0 front left, 1 front right; step 0
// or 1 the steering position).
class CasterMeasurementClass {
 public:
  // The gauge system owns the measurement and supplies the wheel snapshots.
  explicit CasterMeasurementClass(const GaugeSystemClass* system);

  double GetCasterValue(std::int64_t side) const;
  double GetInclValue(std::int64_t side, std::int64_t step, std::int64_t axis) const;
  double GetSAIValue(std::int64_t side) const;
  double GetToeAngle() const { return ToeAngle; }
  bool MeasCalculated(std::int64_t side) const;
  bool MeasTaken(std::int64_t side, std::int64_t step) const;
  // Every reading counts as not taken; the stored angles stay readable.
  void Reset();
  // Limits the steering angle to 5..30 degrees, keeps and returns it.
  double SetToeAngle(double angle);
  // Takes the reading of one front wheel at one steering position when its
  // snapshot has valid X and Y angles; otherwise changes nothing.
  void TakeMeasurement(std::int64_t side, std::int64_t step);

 private:
  double Compute(std::int64_t side, int axis) const;

  double MeasIncl_[4][2] = {};
  bool MeasTaken_[4] = {};
  double ToeAngle = 10.0;
  const GaugeSystemClass* AssocGaugeSystem;
};
