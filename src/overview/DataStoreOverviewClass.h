#pragma once

#include <QString>

#include <array>
#include <cstdint>

class VehicleClass;
class WheelGaugeDataClass;

// The display model of a four-wheel panel: the panel's unit choices and, after
// each Update, the texts it draws. Update turns four wheel snapshots and the
// vehicle's settings into those texts: tare, dead band and hysteresis on each
// load, the vehicle's offsets, units and decimals, the overload test,
// percentages that add up to 100, toe per wheel and axle, ride or drop height.
// A value without a reading shows kNoValue.
class DataStoreOverviewClass {
 public:
  // The numbers are stored in the registry and passed around as they stand;
  // a value outside an enumeration gives empty unit texts and zero values.
  enum class eUnitWeight : std::int64_t { Kilogram = 0, Pound = 1 };
  enum class eUnitCamber : std::int64_t { Degree = 0, ArcMinute = 1 };
  enum class eUnitRideHeight : std::int64_t {
    RideHeightMillimetre = 0,
    RideHeightInch = 1,
    DropHeightMillimetre = 2,
    DropHeightInch = 3,
  };
  enum class eUnitToe : std::int64_t {
    ArcMinute = 0,
    MillimetreMeasured = 1,
    MillimetreAtRim = 2,
    InchMeasured = 3,
    InchAtRim = 4,
  };
  enum class eUnitToeTA : std::int64_t { Total = 0, Average = 1 };
  enum class ePercentMode : std::int64_t {
    Loads = 0,             // loads everywhere
    Percent = 1,           // wheels and combined loads in percent
    CombinedPercent = 2,   // wheels as loads, combined loads in percent
  };

  static constexpr double kPoundsPerKilogram = 2.20462262;
  static constexpr double kInchesPerMillimetre = 0.03937008;
  static constexpr double kArcMinutesPerRadian = 3438.0;
  static constexpr double kArcMinutesPerDegree = 60.0;
  // Added to every ride and drop height: the gauge's own height.
  static constexpr double kHeightBase = 35.0;
  static const QString kNoValue;  // "---"

  // data: the four snapshots by wheel position.
  void Update(const VehicleClass& vehicle, const std::array<WheelGaugeDataClass, 4>& data);
  // Every text becomes kNoValue; filter state, units and modes stay.
  void Clear();
  // 0 -> 1 -> 2 -> 0.
  void NextPercentMode();

  static double CalcWeight(double kilograms, eUnitWeight unit);
  static double CalcRideHeight(double millimetres, eUnitRideHeight unit);
  // 0 for a wheel base of 0 or less, whatever the unit.
  static double CalcToe(double displacement, eUnitToe unit, double wheelBase, double rimDiameter);
  static QString GetWeightUnitStr(eUnitWeight unit);
  static QString GetRideHeightUnitStr(eUnitRideHeight unit);
  static QString GetToeUnitStr(eUnitToe unit);

  // The number rounded to that many decimals (a negative count: none), with a
  // "." and a leading 0 below 1, a minus sign only when something non-zero
  // shows, and no grouping.
  static QString FormatWithDecimals(std::int64_t decimals, double value);

  std::array<QString, 4> Camber;
  std::array<QString, 4> RideHeight;
  std::array<QString, 4> Toe;
  std::array<QString, 2> ToeAvg;  // 0 front axle, 1 rear axle
  std::array<QString, 4> Weight;
  // 0 front axle, 1 rear axle, 2 left side, 3 right side, 4 front left with
  // rear right, 5 front right with rear left.
  std::array<QString, 6> WeightCombined;
  QString WeightTotal;
  eUnitCamber CamberUnit = eUnitCamber::Degree;
  eUnitWeight WeightUnit = eUnitWeight::Kilogram;
  ePercentMode PercentMode = ePercentMode::Loads;
  bool Toe_SensorConnected = false;  // some snapshot of the last Update has a toe sensor
  bool RH_SensorConnected = false;   // the same for a ride-height sensor
  eUnitRideHeight RideHeightUnit = eUnitRideHeight::RideHeightMillimetre;
  eUnitToe ToeUnit = eUnitToe::MillimetreMeasured;
  eUnitToeTA ToeTAUnit = eUnitToeTA::Total;
  bool NegativeHeightMeasurementFront = false;  // heights of positions 0 and 1 shown negated
  bool NegativeHeightMeasurementRear = false;   // heights of positions 2 and 3 shown negated

  static QString kOverload();

 private:
  QString FormatWeight(std::int64_t decimals, double value, bool isPercent) const;
  QString FormatAngle(std::int64_t decimals, double degrees) const;
  static QString FormatToe(std::int64_t decimals, double displacement, eUnitToe unit, double wheelBase,
                           double rimDiameter);
  static QString FormatRideHeight(std::int64_t decimals, double offset, double height, eUnitRideHeight unit,
                                  bool negative);
  static QString CalcArcMinute(double degrees);

  void UpdateWeights(const VehicleClass& vehicle, const std::array<WheelGaugeDataClass, 4>& data);
  void UpdateToe(const VehicleClass& vehicle, const std::array<WheelGaugeDataClass, 4>& data);
  void UpdateRideHeight(const VehicleClass& vehicle, const std::array<WheelGaugeDataClass, 4>& data);

  // Per position the last accepted load in kg (tare off, dead band applied,
  // before the offset): what the hysteresis compares with.
  std::array<double, 4> LastWeight{0.0, 0.0, 0.0, 0.0};
};
