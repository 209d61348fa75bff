#include "systems/CasterMeasurementClass.h"

#include "gauge/WheelGaugeDataClass.h"
#include "systems/GaugeSystemClass.h"

#include <cmath>

namespace {

// The conversions use 3.141592, not the full pi: the results users compare
// with their earlier sheets were computed that way (8.572301, not 8.572300).
constexpr double kPi = 3.141592;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

bool ValidIndex(std::int64_t side, std::int64_t step) { return side >= 0 && side <= 1 && step >= 0 && step <= 1; }

// The reading index side * 2 + step, or -1 when it lies outside 0..3; the
// bounds first keep the arithmetic clear of overflow.
int ReadingIndex(std::int64_t side, std::int64_t step) {
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  if (side < -kFar || side > kFar || step < -kFar || step > kFar) return -1;
  const std::int64_t index = side * 2 + step;
  return index >= 0 && index <= 3 ? static_cast<int>(index) : -1;
}

}  // namespace

CasterMeasurementClass::CasterMeasurementClass(const GaugeSystemClass* system) : AssocGaugeSystem(system) {}

void CasterMeasurementClass::TakeMeasurement(std::int64_t side, std::int64_t step) {
  if (!ValidIndex(side, step) || !AssocGaugeSystem) return;
  WheelGaugeDataClass snapshot;
  AssocGaugeSystem->GetWheelGaugeData(static_cast<int>(side), &snapshot);
  if (!snapshot.Incl_XAxisIsValid || !snapshot.Incl_YAxisIsValid) return;
  const auto index = side * 2 + step;
  MeasIncl_[index][0] = snapshot.Incl_XAxis;
  MeasIncl_[index][1] = snapshot.Incl_YAxis;
  MeasTaken_[index] = true;
}

bool CasterMeasurementClass::MeasTaken(std::int64_t side, std::int64_t step) const {
  const int index = ReadingIndex(side, step);
  return index >= 0 && MeasTaken_[index];
}

bool CasterMeasurementClass::MeasCalculated(std::int64_t side) const {
  if (side < 0 || side > 1) return false;
  return MeasTaken_[side * 2] && MeasTaken_[side * 2 + 1];
}

double CasterMeasurementClass::GetInclValue(std::int64_t side, std::int64_t step, std::int64_t axis) const {
  const int index = ReadingIndex(side, step);
  if (index < 0 || axis < 0 || axis > 1) return 0.0;
  return MeasIncl_[index][axis];
}

double CasterMeasurementClass::GetCasterValue(std::int64_t side) const { return Compute(side, 0); }

double CasterMeasurementClass::GetSAIValue(std::int64_t side) const { return Compute(side, 1); }

double CasterMeasurementClass::Compute(std::int64_t side, int axis) const {
  if (side < 0 || side > 1) return 0.0;
  // Step 1 minus step 0 on the left wheel, step 0 minus step 1 on the right:
  // both wheels then give the same sign for the same geometry.
  const int a = side == 0 ? 1 : 2;
  const int b = side == 0 ? 0 : 3;
  if (!MeasTaken_[a] || !MeasTaken_[b]) return 0.0;
  const double y = std::sin(kDegToRad * MeasIncl_[a][axis]) - std::sin(kDegToRad * MeasIncl_[b][axis]);
  return kRadToDeg * std::atan2(y, 2.0 * std::sin(kDegToRad * ToeAngle));
}

void CasterMeasurementClass::Reset() {
  for (bool& taken : MeasTaken_) taken = false;
}

double CasterMeasurementClass::SetToeAngle(double angle) {
  if (angle < 5.0) angle = 5.0;
  if (angle > 30.0) angle = 30.0;
  ToeAngle = angle;
  return ToeAngle;
}
