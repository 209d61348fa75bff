/*
 * Turns the four wheel snapshots into the overview's display texts. UpdateWeights builds per-wheel
 * loads, camber, six combined sums and a total, keeping the last accepted load of each wheel in
 * LastWeight from one call to the next for the hysteresis. UpdateToe and UpdateRideHeight fill the
 * toe and height texts and the sensor flags. All numbers go through FormatWithDecimals, which
 * rounds halves away from zero and drops a minus sign from a result that shows only zeros. Clear
 * sets every text back to kNoValue.
 */
#include "overview/DataStoreOverviewClass.h"

#include "gauge/WheelGaugeDataClass.h"
#include "platform/TextConstants.h"
#include "systems/VehicleClass.h"

#include <algorithm>
#include <cmath>

namespace {

using Data = std::array<WheelGaugeDataClass, 4>;

// Readings closer to zero than this count as an empty wheel (kg, bounds
// excluded).
constexpr double kDeadBand = 0.5;
// A load changes on the display only once it moved this far from the last
// accepted one (kg). The allowance keeps a step of exactly 0.1 kg from being
// lost to binary rounding (250.1 - 250.0 is 0.09999...).
constexpr double kHysteresis = 0.1 - 1e-9;
// More decimals than a double holds show nothing more; the cap keeps the text
// and the rounding factor finite.
constexpr std::int64_t kMaxDecimals = 30;
// Largest decimal count for which FormatWithDecimals does its own rounding before QString::number.
constexpr std::int64_t kMaxExactRounding = 15;

// The inch unit text, shared by the ride-height and toe inch units.
const QString kInchMark = QStringLiteral("\"");

// The wheel positions combined into each of the six sums.
constexpr int kCombined[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};

// True for texts such as "-0" or "-0.00": a leading minus followed only by zeros and points.
bool IsNegativeZero(const QString& text) {
  return text.startsWith(QLatin1Char('-')) &&
         std::all_of(text.begin() + 1, text.end(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
}

}  // namespace

const QString DataStoreOverviewClass::kNoValue = QStringLiteral("---");

QString DataStoreOverviewClass::kOverload() { return TextConstant("DataStoreOverviewClass.kOverload", "Overload"); }

void DataStoreOverviewClass::Update(const VehicleClass& vehicle, const Data& data) {
  UpdateWeights(vehicle, data);
  UpdateToe(vehicle, data);
  UpdateRideHeight(vehicle, data);
}

// Tare, dead band and hysteresis work in kg on the raw reading, before offsets and unit
// conversion. An invalid wheel leaves its LastWeight alone, keeps filtered at 0 and clears
// allValid.
void DataStoreOverviewClass::UpdateWeights(const VehicleClass& vehicle, const Data& data) {
  std::array<double, 4> filtered{};
  bool allValid = true;
  for (std::size_t j = 0; j < data.size(); ++j) {
    if (!data[j].Scale_WeightIsValid) {
      allValid = false;
      continue;
    }
    double w = data[j].Scale_Weight - data[j].Scale_Tara;
    if (-kDeadBand < w && w < kDeadBand) w = 0.0;
    // Example: LastWeight 250.0, reading 250.05 gives a change of 0.05 and keeps 250.0; reading
    // 250.1 gives 0.09999..., which still reaches kHysteresis and is accepted.
    if (std::abs(LastWeight[j] - w) >= kHysteresis) LastWeight[j] = w;
    filtered[j] = LastWeight[j];
  }

  // Shown values are converted first and rounded after, in the display unit.
  const double f = std::pow(10.0, static_cast<double>(std::clamp(vehicle.DecimalsWeight, -kMaxDecimals, kMaxDecimals)));
  const double factor = WeightUnit == eUnitWeight::Pound ? kPoundsPerKilogram : 1.0;
  auto shownValue = [&](double kg) { return std::round(kg * factor * f) / f; };
  std::array<double, 4> shown{};
  std::array<bool, 4> overload{};
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    // The offset is added after the hysteresis, so an invalid wheel's shown value is its rounded
    // offset, and that value still goes into sum.
    filtered[i] += vehicle.WeightOffsets[i];
    shown[i] = shownValue(filtered[i]);
    sum += shown[i];
    // The gauge's limit holds for the load it carries, without the offset; a
    // load equal to the limit is no overload.
    const double load = shown[i] - shownValue(vehicle.WeightOffsets[i]);
    overload[i] = data[i].Scale_WeightIsValid && load > shownValue(data[i].Scale_Weightlimit);
    if (overload[i]) allValid = false;
  }

  // Percentages need a load to divide by; rear right takes the remainder so
  // that the four add up to 100.
  const bool percent = PercentMode != ePercentMode::Loads;
  // Loads mode needs no divisor; both percent modes need a positive sum.
  const bool percentKnown = !percent || sum > 0.0;
  std::array<double, 4> part = shown;
  if (percent && percentKnown) {
    double running = 0.0;
    for (int i = 0; i < 3; ++i) {
      // Rounds to one decimal of a percent. Example: shown 300, 300, 200, 200 (sum 1000) gives
      // 30.0, 30.0 and 20.0, and the last wheel gets 100 - 80 = 20.0.
      part[i] = std::round(shown[i] * 1000.0 / sum) / 10.0;
      running += part[i];
    }
    part[3] = 100.0 - running;
  }

  // FormatWithDecimals clamps this to 0..30, so negative counts print whole numbers even though
  // the values were rounded to tens.
  const std::int64_t decimals = vehicle.DecimalsWeight;
  for (int i = 0; i < 4; ++i) {
    Camber[i] = data[i].Incl_XAxisIsValid ? FormatAngle(vehicle.DecimalsCamber, data[i].Incl_XAxis) : kNoValue;
    // Invalid comes before overload, and overload before the mode. Only Percent mode shows
    // per-wheel percentages. Loads and CombinedPercent both show the converted load.
    if (!data[i].Scale_WeightIsValid)
      Weight[i] = kNoValue;
    else if (overload[i])
      Weight[i] = kOverload();
    else if (PercentMode == ePercentMode::Percent)
      Weight[i] = allValid && percentKnown ? FormatWeight(decimals, part[i], true) : kNoValue;
    else
      Weight[i] = FormatWeight(decimals, shown[i], false);
  }

  // In Loads mode part equals shown, so these are load sums. In either percent mode they are
  // percentage sums. With 0 and 1 the front positions (as UpdateRideHeight treats them), the pairs
  // are front, rear, the two sides and the two diagonals.
  for (int c = 0; c < 6; ++c) {
    WeightCombined[c] = allValid && percentKnown
                            ? FormatWeight(decimals, part[kCombined[c][0]] + part[kCombined[c][1]], percent)
                            : kNoValue;
  }
  // Depends only on allValid: a zero sum still prints as a total.
  WeightTotal = allValid ? FormatWeight(decimals, sum, false) : kNoValue;
}

// Position k shows gauge (k + 2) % 4, so 0 and 2, and 1 and 3, swap. A position whose source has
// no sensor keeps its previous text. The flag is true if any source has one. The rim diameter is
// chosen by the displayed axle (k / 2).
void DataStoreOverviewClass::UpdateToe(const VehicleClass& vehicle, const Data& data) {
  // The toe sensor on one gauge looks along its side at the gauge of the other
  // axle: the front positions show what the rear gauges measure and back.
  Toe_SensorConnected = false;
  for (int k = 0; k < 4; ++k) {
    const WheelGaugeDataClass& source = data[(k + 2) % 4];
    if (!source.Toe_SensorConnected) continue;
    Toe_SensorConnected = true;
    Toe[k] = source.Toe_DisplacementValid ? FormatToe(vehicle.DecimalsToe, source.Toe_Displacement, ToeUnit,
                                                      vehicle.WheelBase, vehicle.RimDiameter[k / 2])
                                          : kNoValue;
  }
  // Axle 0 combines gauges 2 and 3, the ones shown at positions 0 and 1, with RimDiameter[0]. The
  // sum is halved only in Average mode.
  for (int a = 0; a < 2; ++a) {
    const WheelGaugeDataClass& first = data[a == 0 ? 2 : 0];
    const WheelGaugeDataClass& second = data[a == 0 ? 3 : 1];
    if (!first.Toe_DisplacementValid || !second.Toe_DisplacementValid) {
      ToeAvg[a] = kNoValue;
      continue;
    }
    double t = first.Toe_Displacement + second.Toe_Displacement;
    if (ToeTAUnit == eUnitToeTA::Average) t *= 0.5;
    ToeAvg[a] = FormatToe(vehicle.DecimalsToe, t, ToeUnit, vehicle.WheelBase, vehicle.RimDiameter[a]);
  }
}

void DataStoreOverviewClass::UpdateRideHeight(const VehicleClass& vehicle, const Data& data) {
  RH_SensorConnected = false;
  // Each position shows its own gauge. A position without a sensor keeps its previous text.
  for (int l = 0; l < 4; ++l) {
    if (!data[l].RH_SensorConnected) continue;
    RH_SensorConnected = true;
    const bool negative = l < 2 ? NegativeHeightMeasurementFront : NegativeHeightMeasurementRear;
    RideHeight[l] = data[l].RH_HeightValid ? FormatRideHeight(vehicle.DecimalsHeight, vehicle.RideHeightOffset[l],
                                                              data[l].RH_Height, RideHeightUnit, negative)
                                           : kNoValue;
  }
}

void DataStoreOverviewClass::Clear() {
  // LastWeight and the sensor flags are not reset, so the hysteresis goes on from the last
  // accepted loads.
  for (auto* texts : {&Camber, &Weight, &Toe, &RideHeight}) texts->fill(kNoValue);
  ToeAvg.fill(kNoValue);
  WeightCombined.fill(kNoValue);
  WeightTotal = kNoValue;
}

// Cycles Loads, Percent, CombinedPercent, then back to Loads.
void DataStoreOverviewClass::NextPercentMode() {
  switch (PercentMode) {
    case ePercentMode::Loads: PercentMode = ePercentMode::Percent; break;
    case ePercentMode::Percent: PercentMode = ePercentMode::CombinedPercent; break;
    case ePercentMode::CombinedPercent: PercentMode = ePercentMode::Loads; break;
  }
}

QString DataStoreOverviewClass::FormatWithDecimals(std::int64_t decimals, double value) {
  // Decimals are clamped to 0..30. Example: 2.5 with 0 decimals rounds to 3, and -0.004 with 2
  // decimals rounds to -0.0, which prints "-0.00" and loses its sign below.
  const int n = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, kMaxDecimals));
  double rounded = value;
  // Halves go away from zero; beyond what a double holds exactly the
  // conversion's own rounding stands.
  if (n <= kMaxExactRounding) {
    const double scale = std::pow(10.0, n);
    const double scaled = std::round(value * scale) / scale;
    // When value * scale overflows to infinity, the unrounded value is printed instead.
    if (std::isfinite(scaled)) rounded = scaled;
  }
  QString text = QString::number(rounded, 'f', n);
  if (IsNegativeZero(text)) text.remove(0, 1);
  return text;
}

QString DataStoreOverviewClass::FormatWeight(std::int64_t decimals, double value, bool isPercent) const {
  if (isPercent) return FormatWithDecimals(decimals, value) + QStringLiteral(" %");
  return FormatWithDecimals(decimals, value) + QLatin1Char(' ') + GetWeightUnitStr(WeightUnit);
}

QString DataStoreOverviewClass::FormatAngle(std::int64_t decimals, double degrees) const {
  switch (CamberUnit) {
    case eUnitCamber::Degree: return FormatWithDecimals(decimals, degrees) + QChar(0x00B0);
    case eUnitCamber::ArcMinute: return CalcArcMinute(degrees);
  }
  return QString();
}

QString DataStoreOverviewClass::CalcArcMinute(double degrees) {
  return FormatWithDecimals(1, degrees * kArcMinutesPerDegree) + QStringLiteral(" '");
}

double DataStoreOverviewClass::CalcToe(double displacement, eUnitToe unit, double wheelBase, double rimDiameter) {
  // A wheel base that is zero, negative or NaN gives 0 without dividing.
  if (!(wheelBase > 0.0)) return 0.0;
  switch (unit) {
    // Takes displacement over wheel base as an angle in radians. The AtRim units scale the
    // displacement to the rim: 2 mm over a 2000 mm wheel base on a 400 mm rim gives 0.4 mm.
    case eUnitToe::ArcMinute: return (displacement / wheelBase) * kArcMinutesPerRadian;
    case eUnitToe::MillimetreMeasured: return displacement;
    case eUnitToe::MillimetreAtRim: return (rimDiameter * displacement) / wheelBase;
    case eUnitToe::InchMeasured: return kInchesPerMillimetre * displacement;
    case eUnitToe::InchAtRim: return kInchesPerMillimetre * ((rimDiameter * displacement) / wheelBase);
  }
  return 0.0;
}

QString DataStoreOverviewClass::FormatToe(std::int64_t decimals, double displacement, eUnitToe unit, double wheelBase,
                                          double rimDiameter) {
  // Checked here as well, so an unusable wheel base shows kNoValue rather than a formatted 0.
  if (!(wheelBase > 0.0)) return kNoValue;
  const double t = CalcToe(displacement, unit, wheelBase, rimDiameter);
  // The magnitude is printed. Positive is "in", while zero and negative read "out".
  const QString direction = t > 0.0 ? QStringLiteral("in") : QStringLiteral("out");
  return FormatWithDecimals(decimals, std::abs(t)) + QLatin1Char(' ') + GetToeUnitStr(unit) + QLatin1Char(' ') +
         direction;
}

double DataStoreOverviewClass::CalcWeight(double kilograms, eUnitWeight unit) {
  switch (unit) {
    case eUnitWeight::Kilogram: return kilograms;
    case eUnitWeight::Pound: return kilograms * kPoundsPerKilogram;
  }
  return 0.0;
}

double DataStoreOverviewClass::CalcRideHeight(double millimetres, eUnitRideHeight unit) {
  switch (unit) {
    case eUnitRideHeight::RideHeightMillimetre:
    case eUnitRideHeight::DropHeightMillimetre: return millimetres;
    case eUnitRideHeight::RideHeightInch:
    case eUnitRideHeight::DropHeightInch: return millimetres * kInchesPerMillimetre;
  }
  return 0.0;
}

QString DataStoreOverviewClass::FormatRideHeight(std::int64_t decimals, double offset, double height,
                                                 eUnitRideHeight unit, bool negative) {
  double v = 0.0;
  switch (unit) {
    case eUnitRideHeight::RideHeightMillimetre:
    case eUnitRideHeight::RideHeightInch:
      // Ride height adds the position offset and kHeightBase to the measured height. With negative
      // set, every term changes sign. The sum is in mm and is converted to inches only afterwards.
      v = negative ? (-height) + (-offset) + (-kHeightBase) : (offset + height) + kHeightBase;
      break;
    case eUnitRideHeight::DropHeightMillimetre:
    case eUnitRideHeight::DropHeightInch:
      // Drop height leaves the position offset out.
      v = negative ? (-height) + (-kHeightBase) : kHeightBase + height;
      break;
  }
  return FormatWithDecimals(decimals, CalcRideHeight(v, unit)) + QLatin1Char(' ') + GetRideHeightUnitStr(unit);
}

QString DataStoreOverviewClass::GetWeightUnitStr(eUnitWeight unit) {
  switch (unit) {
    case eUnitWeight::Kilogram: return QStringLiteral("kg");
    case eUnitWeight::Pound: return QStringLiteral("lbs");
  }
  return QString();
}

QString DataStoreOverviewClass::GetRideHeightUnitStr(eUnitRideHeight unit) {
  switch (unit) {
    case eUnitRideHeight::RideHeightMillimetre:
    case eUnitRideHeight::DropHeightMillimetre: return QStringLiteral("mm");
    case eUnitRideHeight::RideHeightInch:
    case eUnitRideHeight::DropHeightInch: return kInchMark;
  }
  return QString();
}

QString DataStoreOverviewClass::GetToeUnitStr(eUnitToe unit) {
  switch (unit) {
    case eUnitToe::ArcMinute: return QStringLiteral("'");
    case eUnitToe::MillimetreMeasured:
    case eUnitToe::MillimetreAtRim: return QStringLiteral("mm");
    case eUnitToe::InchMeasured:
    case eUnitToe::InchAtRim: return kInchMark;
  }
  return QString();
}
