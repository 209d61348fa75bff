/*
 * Checks the display model that turns four WheelGaugeDataClass snapshots and a VehicleClass into
 * text. Update filters each load, converts and rounds it, tests it against its gauge's limit and
 * builds per-wheel, combined and total weight texts, plus camber, toe and ride height texts in the
 * chosen units. Static helpers format numbers and convert or name units on their own. Units, modes
 * and each load's filter persist across Update calls, and Clear keeps them while resetting texts
 * to "---", so most tests build a fresh Model per case. Indices 0 and 1 are the front axle and 2
 * and 3 the rear, as the height flags show.
 */
#include "overview/DataStoreOverviewClass.h"

#include "gauge/WheelGaugeDataClass.h"
#include "systems/VehicleClass.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Model = DataStoreOverviewClass;
using Snapshots = std::array<WheelGaugeDataClass, 4>;

std::string S(const QString& text) { return text.toStdString(); }

// Every load is valid and has the same limit, so a test only sets what differs.
Snapshots Loads(std::array<double, 4> kg, double limit = 500.0) {
  Snapshots data;
  for (int i = 0; i < 4; ++i) {
    data[i].Scale_Weight = kg[i];
    data[i].Scale_WeightIsValid = true;
    data[i].Scale_Weightlimit = limit;
  }
  return data;
}

// Turns text arrays into std::string vectors so gtest can compare and print them whole.
std::vector<std::string> Texts(const std::array<QString, 4>& texts) {
  return {S(texts[0]), S(texts[1]), S(texts[2]), S(texts[3])};
}

std::vector<std::string> Texts(const std::array<QString, 6>& texts) {
  std::vector<std::string> all;
  for (const QString& t : texts) all.push_back(S(t));
  return all;
}

// --- Numbers and units ---------------------------------------------------------

TEST(DataStoreOverviewFormatTest, FormatsWithDecimals) {
  struct Case {
    std::int64_t decimals;
    double value;
    const char* text;
  };
  // Rounding is half away from zero (0.25 gives 0.3, -2.25 gives -2.3). A result that rounds to
  // zero loses its minus sign (-0.04 gives 0.0), and negative decimals count as 0 (7.6 gives 8).
  for (const Case& c : std::vector<Case>{{0, 12.4, "12"},
                                         {0, 0.0, "0"},
                                         {3, 1.5, "1.500"},
                                         {1, 0.25, "0.3"},
                                         {1, -2.25, "-2.3"},
                                         {1, -0.04, "0.0"},
                                         {0, -0.4, "0"},
                                         {2, 1234567.891, "1234567.89"},
                                         {-1, 7.6, "8"},
                                         {1, 0.5, "0.5"}}) {
    EXPECT_EQ(S(Model::FormatWithDecimals(c.decimals, c.value)), c.text) << c.decimals << " " << c.value;
  }
}

TEST(DataStoreOverviewFormatTest, ConvertsUnits) {
  // Pounds use 2.20462262 per kilogram; an unknown unit gives 0.
  EXPECT_DOUBLE_EQ(Model::CalcWeight(100, Model::eUnitWeight::Kilogram), 100);
  EXPECT_DOUBLE_EQ(Model::CalcWeight(100, Model::eUnitWeight::Pound), 220.462262);
  EXPECT_DOUBLE_EQ(Model::CalcWeight(100, Model::eUnitWeight{2}), 0);
  // Units 1 and 3 divide millimetres by 25.4 (100 gives 3.937008), unit 2 keeps them, and unit 4
  // is unknown and gives 0.
  EXPECT_DOUBLE_EQ(Model::CalcRideHeight(100, Model::eUnitRideHeight{1}), 3.937008);
  EXPECT_DOUBLE_EQ(Model::CalcRideHeight(100, Model::eUnitRideHeight{2}), 100);
  EXPECT_DOUBLE_EQ(Model::CalcRideHeight(100, Model::eUnitRideHeight{3}), 3.937008);
  EXPECT_DOUBLE_EQ(Model::CalcRideHeight(100, Model::eUnitRideHeight{4}), 0);
  // Unit 0 is angle minutes. Units 2 and 4 scale the displacement by rim diameter over wheel base
  // (25 × 450 / 2500 = 4.5 mm), and unit 4 then converts to inches. A wheel base of zero or below
  // gives 0, as does the unknown unit 5.
  EXPECT_DOUBLE_EQ(Model::CalcToe(2.5, Model::eUnitToe{0}, 2500, 450), 3.438);
  EXPECT_DOUBLE_EQ(Model::CalcToe(25, Model::eUnitToe{2}, 2500, 450), 4.5);
  EXPECT_DOUBLE_EQ(Model::CalcToe(25, Model::eUnitToe{4}, 2500, 450), 4.5 * 0.03937008);
  EXPECT_DOUBLE_EQ(Model::CalcToe(2.5, Model::eUnitToe{1}, 0, 450), 0);
  EXPECT_DOUBLE_EQ(Model::CalcToe(2.5, Model::eUnitToe{3}, -1, 450), 0);
  EXPECT_DOUBLE_EQ(Model::CalcToe(2.5, Model::eUnitToe{5}, 2500, 450), 0);
}

TEST(DataStoreOverviewFormatTest, NamesUnits) {
  const std::vector<std::string> weight{"kg", "lbs", ""};
  // Height units 0 and 2 share a name, as do 1 and 3; a value past the end, or below zero, gives
  // an empty name.
  const std::vector<std::string> height{"mm", "\"", "mm", "\"", ""};
  const std::vector<std::string> toe{"'", "mm", "mm", "\"", "\"", ""};
  for (std::size_t u = 0; u < weight.size(); ++u)
    EXPECT_EQ(S(Model::GetWeightUnitStr(Model::eUnitWeight(u))), weight[u]) << u;
  for (std::size_t u = 0; u < height.size(); ++u)
    EXPECT_EQ(S(Model::GetRideHeightUnitStr(Model::eUnitRideHeight(u))), height[u]) << u;
  for (std::size_t u = 0; u < toe.size(); ++u) EXPECT_EQ(S(Model::GetToeUnitStr(Model::eUnitToe(u))), toe[u]) << u;
  EXPECT_EQ(S(Model::GetToeUnitStr(Model::eUnitToe{-1})), "");
}

// --- Update ---------------------------------------------------------------------

class DataStoreOverviewTest : public ::testing::Test {
 protected:
  // Shared by the tests; several change its fields before calling Update.
  VehicleClass vehicle{1};
  Model model;
};

TEST_F(DataStoreOverviewTest, StartsWithEmptyTextsAndDefaultUnits) {
  // A new model has empty texts, not "---", until Update or Clear runs.
  EXPECT_EQ(Texts(model.Weight), (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(model.ToeUnit, Model::eUnitToe::MillimetreMeasured);
  EXPECT_EQ(model.WeightUnit, Model::eUnitWeight::Kilogram);
  EXPECT_EQ(model.RideHeightUnit, Model::eUnitRideHeight::RideHeightMillimetre);
  EXPECT_EQ(model.PercentMode, Model::ePercentMode::Loads);
}

TEST_F(DataStoreOverviewTest, FiltersEachLoadWithDeadBandAndHysteresis) {
  struct Case {
    double tare;
    std::vector<double> readings;
    const char* shown;
  };
  // Tare is subtracted before filtering: 100.4 against a tare of 100 is 0.4, inside the band, so
  // 0.0 is shown. A later reading replaces the shown value only for a big enough step from the
  // last accepted one. Steps of 0.05 are ignored, while steps of 0.1 and 0.25 are taken. In the
  // last case 250.05 is rejected, so 250.1 is compared with 250, not with 250.05, and is taken.
  const std::vector<Case> cases{
      {100.0, {100.4}, "0.0 kg"},           // inside the dead band
      {100.0, {99.6}, "0.0 kg"},            // below zero too
      {100.0, {100.5}, "0.5 kg"},           // its bounds are outside
      {0.0, {250.0, 250.05}, "250.0 kg"},   // too small a step
      {0.0, {250.0, 249.95}, "250.0 kg"},
      {0.0, {250.0, 250.25}, "250.3 kg"},   // accepted
      {0.0, {250.0, 250.1}, "250.1 kg"},    // exactly the step
      {0.0, {250.0, 250.05, 250.1}, "250.1 kg"},
  };
  for (const Case& c : cases) {
    // A fresh model per case, because the filter keeps the last accepted load across Update calls.
    Model fresh;
    Snapshots data = Loads({0, 0, 0, 0});
    data[0].Scale_Tara = c.tare;
    for (double reading : c.readings) {
      data[0].Scale_Weight = reading;
      fresh.Update(vehicle, data);
    }
    EXPECT_EQ(S(fresh.Weight[0]), c.shown) << c.tare << " " << c.readings.back();
  }
}

TEST_F(DataStoreOverviewTest, AnInvalidLoadLeavesItsFilterAsItWas) {
  Snapshots data = Loads({250.0, 0, 0, 0});
  model.Update(vehicle, data);
  data[0].Scale_WeightIsValid = false;
  // The invalid reading shows "---" without reaching the filter, and Clear keeps the filter too,
  // so 250.05 afterwards is still too small a step from 250.
  model.Update(vehicle, data);
  EXPECT_EQ(S(model.Weight[0]), "---");
  model.Clear();
  data[0].Scale_WeightIsValid = true;
  data[0].Scale_Weight = 250.05;
  model.Update(vehicle, data);
  EXPECT_EQ(S(model.Weight[0]), "250.0 kg");
}

TEST_F(DataStoreOverviewTest, ConvertsRoundsAndTestsTheLimit) {
  struct Case {
    std::int64_t unit;
    std::int64_t decimals;
    double offset;
    double limit;
    double reading;
    const char* shown;
  };
  // The limit is tested on the gauge reading before the offset is added: with offset 10, 495 shows
  // as 505 under a 500 limit, while 500.1 is overloaded. The limit stays in kilograms whatever the
  // unit, so 500 kg shows as 1102.3 lbs. Unit 7 keeps the kilogram number with an empty unit name.
  const std::vector<Case> cases{
      {0, 1, 0, 600, 512.3, "512.3 kg"},
      {0, 0, 0, 600, 512.3, "512 kg"},
      {1, 1, 0, 600, 100.0, "220.5 lbs"},
      {0, 1, 0, 500, 500.0, "500.0 kg"},  // at the limit
      {0, 1, 0, 500, 500.1, "Overload"},
      {0, 1, 10, 500, 495.0, "505.0 kg"},  // the offset is no load on the gauge
      {0, 1, 10, 500, 500.1, "Overload"},
      {1, 1, 0, 500, 500.0, "1102.3 lbs"},
      {1, 1, 0, 500, 500.1, "Overload"},
      {7, 1, 0, 600, 512.3, "512.3 "},  // no such unit
  };
  for (const Case& c : cases) {
    Model fresh;
    fresh.WeightUnit = Model::eUnitWeight(c.unit);
    VehicleClass v(2);
    v.DecimalsWeight = c.decimals;
    v.WeightOffsets = {c.offset, 0, 0, 0};
    // The other three loads of 100 keep the sums valid.
    fresh.Update(v, Loads({c.reading, 100, 100, 100}, c.limit));
    EXPECT_EQ(S(fresh.Weight[0]), c.shown) << c.unit << " " << c.reading;
  }
}

TEST_F(DataStoreOverviewTest, CombinesLoadsAndPercentages) {
  struct Case {
    std::int64_t mode;
    std::array<double, 4> loads;
    std::vector<std::string> weights;
    std::vector<std::string> combined;
    const char* total;
  };
  // Combined texts are sums of index pairs in the order (0,1), (2,3), (0,2), (1,3), (0,3), (1,2).
  // With 300, 300, 200, 200 these are 600, 400, 500, 500, 500 and 500 of 1000, shown as 60 % down
  // to 50 %. In percent mode each 200/600 rounds to 33.3, the last wheel gets 100 minus 99.9, and
  // the pairs add the rounded shares. Mode 2 shows loads per wheel and percentages only for the
  // pairs.
  const std::vector<Case> cases{
      {0, {200, 200, 200, 0}, {"200.0 kg", "200.0 kg", "200.0 kg", "0.0 kg"},
       {"400.0 kg", "200.0 kg", "400.0 kg", "200.0 kg", "200.0 kg", "400.0 kg"}, "600.0 kg"},
      // The remainder goes to rear right, so the four add up to 100.
      {1, {200, 200, 200, 0}, {"33.3 %", "33.3 %", "33.3 %", "0.1 %"},
       {"66.6 %", "33.4 %", "66.6 %", "33.4 %", "33.4 %", "66.6 %"}, "600.0 kg"},
      {1, {300, 300, 200, 200}, {"30.0 %", "30.0 %", "20.0 %", "20.0 %"},
       {"60.0 %", "40.0 %", "50.0 %", "50.0 %", "50.0 %", "50.0 %"}, "1000.0 kg"},
      {2, {300, 300, 200, 200}, {"300.0 kg", "300.0 kg", "200.0 kg", "200.0 kg"},
       {"60.0 %", "40.0 %", "50.0 %", "50.0 %", "50.0 %", "50.0 %"}, "1000.0 kg"},
      // Nothing on the scales: no percentage to show.
      {1, {0, 0, 0, 0}, {"---", "---", "---", "---"}, {"---", "---", "---", "---", "---", "---"}, "0.0 kg"},
      {2, {0, 0, 0, 0}, {"0.0 kg", "0.0 kg", "0.0 kg", "0.0 kg"}, {"---", "---", "---", "---", "---", "---"},
       "0.0 kg"},
  };
  for (const Case& c : cases) {
    Model fresh;
    fresh.PercentMode = Model::ePercentMode(c.mode);
    fresh.Update(vehicle, Loads(c.loads));
    EXPECT_EQ(Texts(fresh.Weight), c.weights) << c.mode << " " << c.loads[0];
    EXPECT_EQ(Texts(fresh.WeightCombined), c.combined) << c.mode << " " << c.loads[0];
    EXPECT_EQ(S(fresh.WeightTotal), c.total) << c.mode << " " << c.loads[0];
  }
}

TEST_F(DataStoreOverviewTest, PercentagesOfNegativeTotalShowNoValue) {
  // Each wheel shows 10 - 50 = -40, so the total is -160; a total below zero gives no percentages,
  // as a zero total does.
  vehicle.WeightOffsets = {-50, -50, -50, -50};
  model.PercentMode = Model::ePercentMode::Percent;
  model.Update(vehicle, Loads({10, 10, 10, 10}));
  EXPECT_EQ(Texts(model.Weight), (std::vector<std::string>{"---", "---", "---", "---"}));
  EXPECT_EQ(S(model.WeightCombined[0]), "---");
  EXPECT_EQ(S(model.WeightTotal), "-160.0 kg");
}

TEST_F(DataStoreOverviewTest, AnInvalidOrOverloadedWheelHidesTheSums) {
  struct Case {
    std::int64_t mode;
    bool overload;  // else invalid
    std::vector<std::string> weights;
  };
  // Any invalid or overloaded wheel hides every sum and the total; 600 is above the 500 limit set
  // by Loads. In percent mode the other wheels also show "---", while an overloaded wheel still
  // shows Overload.
  const std::vector<Case> cases{
      {0, false, {"100.0 kg", "---", "100.0 kg", "100.0 kg"}},
      {0, true, {"100.0 kg", "Overload", "100.0 kg", "100.0 kg"}},
      {2, true, {"100.0 kg", "Overload", "100.0 kg", "100.0 kg"}},
      // Percentages need all four loads.
      {1, false, {"---", "---", "---", "---"}},
      {1, true, {"---", "Overload", "---", "---"}},
  };
  for (const Case& c : cases) {
    Model fresh;
    fresh.PercentMode = Model::ePercentMode(c.mode);
    Snapshots data = Loads({100, 100, 100, 100});
    if (c.overload)
      data[1].Scale_Weight = 600;
    else
      data[1].Scale_WeightIsValid = false;
    fresh.Update(vehicle, data);
    EXPECT_EQ(Texts(fresh.Weight), c.weights) << c.mode << " " << c.overload;
    EXPECT_EQ(Texts(fresh.WeightCombined), std::vector<std::string>(6, "---")) << c.mode << " " << c.overload;
    EXPECT_EQ(S(fresh.WeightTotal), "---") << c.mode << " " << c.overload;
  }
}

TEST_F(DataStoreOverviewTest, ShowsCamberInItsUnit) {
  struct Case {
    std::int64_t unit;
    double degrees;
    bool valid;
    const char* shown;
  };
  // Unit 0 is degrees with two places and unit 1 is minutes at 60 per degree (1.5 gives 90.0).
  // -0.001 rounds to 0.00 with no minus sign, and an unknown unit gives empty text.
  for (const Case& c : std::vector<Case>{{0, 1.5, true, "1.50\u00B0"},
                                         {1, 1.5, true, "90.0 '"},
                                         {1, -1.5, true, "-90.0 '"},
                                         {0, -0.001, true, "0.00\u00B0"},
                                         {0, 1.5, false, "---"},
                                         {5, 1.5, true, ""}}) {
    Model fresh;
    fresh.CamberUnit = Model::eUnitCamber(c.unit);
    // Default snapshots leave the other wheels invalid; only wheel 3, read back as Camber[3],
    // matters.
    Snapshots data;
    data[3].Incl_XAxis = c.degrees;
    data[3].Incl_XAxisIsValid = c.valid;
    fresh.Update(vehicle, data);
    EXPECT_EQ(S(fresh.Camber[3]), c.shown) << c.unit << " " << c.degrees;
  }
}

TEST_F(DataStoreOverviewTest, ShowsToeInItsUnit) {
  struct Case {
    std::int64_t unit;
    std::int64_t decimals;
    double displacement;
    double wheelBase;
    const char* shown;
  };
  // A positive displacement reads as in, and zero or negative as out, shown without its sign. Unit
  // 3 gives 50 / 25.4 = 1.97 inches, and unit 4 converts the rim value 4.5 mm to 0.18 inches. A
  // wheel base of zero or below gives "---" even in unit 1. Unit 9 shows 0.0 with an empty unit
  // name.
  const std::vector<Case> cases{
      {0, 1, 2.5, 2500, "3.4 ' in"},
      {1, 1, -2.5, 2500, "2.5 mm out"},
      {2, 1, 25, 2500, "4.5 mm in"},
      {3, 2, 50, 2500, "1.97 \" in"},
      {4, 2, 25, 2500, "0.18 \" in"},
      {1, 1, 0, 2500, "0.0 mm out"},
      {1, 1, 2.5, 0, "---"},
      {1, 1, 2.5, -100, "---"},
      {9, 1, 2.5, 2500, "0.0  out"},
  };
  for (const Case& c : cases) {
    Model fresh;
    fresh.ToeUnit = Model::eUnitToe(c.unit);
    VehicleClass v(2);
    v.DecimalsToe = c.decimals;
    v.WheelBase = c.wheelBase;
    Snapshots data;
    data[2].Toe_Displacement = c.displacement;  // what the front left shows
    data[2].Toe_DisplacementValid = data[2].Toe_SensorConnected = true;
    fresh.Update(v, data);
    EXPECT_EQ(S(fresh.Toe[0]), c.shown) << c.unit << " " << c.displacement;
  }
}

TEST_F(DataStoreOverviewTest, TakesEachWheelsToeFromTheOtherAxleAndSumsTheAxles) {
  vehicle.RimDiameter = {500, 1000};
  model.ToeUnit = Model::eUnitToe::MillimetreAtRim;
  vehicle.WheelBase = 1000;
  Snapshots data;
  for (int i = 0; i < 4; ++i) {
    data[i].Toe_Displacement = i + 1.0;
    data[i].Toe_DisplacementValid = data[i].Toe_SensorConnected = true;
  }
  // Wheel i shows the displacement of data[(i + 2) % 4]. The front toes 3 and 4, on the 500 rim
  // over a 1000 wheel base, halve to 1.5 and 2.0, while the rear toes 1 and 2, on the 1000 rim,
  // stay 1.0 and 2.0.
  model.Update(vehicle, data);
  // Front wheels at the front rim (half the displacement), rear at the rear one.
  EXPECT_EQ(Texts(model.Toe), (std::vector<std::string>{"1.5 mm in", "2.0 mm in", "1.0 mm in", "2.0 mm in"}));
  EXPECT_EQ(S(model.ToeAvg[0]), "3.5 mm in");  // (3 + 4) at the front rim
  EXPECT_EQ(S(model.ToeAvg[1]), "3.0 mm in");  // (1 + 2) at the rear rim
  EXPECT_TRUE(model.Toe_SensorConnected);

  // Average mode halves the axle sum: (1 + 2) / 2 = 1.5 in the measured unit, which is not scaled
  // by the rim.
  model.ToeTAUnit = Model::eUnitToeTA::Average;
  model.ToeUnit = Model::eUnitToe::MillimetreMeasured;
  data[2].Toe_Displacement = 1.0;
  data[3].Toe_Displacement = 2.0;
  model.Update(vehicle, data);
  EXPECT_EQ(S(model.ToeAvg[0]), "1.5 mm in");

  // One invalid wheel hides its own text and its axle's sum.
  data[3].Toe_DisplacementValid = false;
  model.Update(vehicle, data);
  EXPECT_EQ(S(model.Toe[1]), "---");
  EXPECT_EQ(S(model.ToeAvg[0]), "---");
}

TEST_F(DataStoreOverviewTest, WithoutToeSensorsKeepsTheLastToeTexts) {
  Snapshots data;
  data[0].Toe_Displacement = 2.0;
  data[0].Toe_DisplacementValid = data[0].Toe_SensorConnected = true;
  model.Update(vehicle, data);
  ASSERT_EQ(S(model.Toe[2]), "2.0 mm in");
  // With no toe sensor connected, the per-wheel toe texts stay as they were while the axle sums
  // show "---".
  model.Update(vehicle, Snapshots{});
  EXPECT_FALSE(model.Toe_SensorConnected);
  EXPECT_EQ(S(model.Toe[2]), "2.0 mm in");
  EXPECT_EQ(S(model.ToeAvg[1]), "---");
}

TEST_F(DataStoreOverviewTest, ShowsRideAndDropHeights) {
  struct Case {
    std::int64_t unit;
    bool negative;
    const char* shown;
  };
  // Inches divide by 25.4, so 95 mm gives 3.7 and the negated drop height of 85 mm gives -3.3. The
  // offset at index 2 applies to wheel 2 only. Unit 8 is unknown and gives 0.0 with an empty name.
  const std::vector<Case> cases{
      {0, false, "95.0 mm"},  // 50 + offset 10 + base 35
      {2, false, "85.0 mm"},  // drop height: no offset
      {0, true, "-95.0 mm"},
      {1, false, "3.7 \""},
      {3, true, "-3.3 \""},   // -85 mm
      {8, false, "0.0 "},
  };
  for (const Case& c : cases) {
    Model fresh;
    fresh.RideHeightUnit = Model::eUnitRideHeight(c.unit);
    fresh.NegativeHeightMeasurementRear = c.negative;
    vehicle.RideHeightOffset = {0, 0, 10, 0};
    Snapshots data;
    data[2].RH_Height = 50;
    data[2].RH_HeightValid = data[2].RH_SensorConnected = true;
    fresh.Update(vehicle, data);
    EXPECT_EQ(S(fresh.RideHeight[2]), c.shown) << c.unit << " " << c.negative;
    EXPECT_TRUE(fresh.RH_SensorConnected);
  }
}

TEST_F(DataStoreOverviewTest, TurnsHeightsOfEachAxleByItsOwnFlag) {
  Snapshots data;
  for (auto& d : data) {
    d.RH_Height = 10;
    d.RH_HeightValid = d.RH_SensorConnected = true;
  }
  model.NegativeHeightMeasurementFront = true;
  model.Update(vehicle, data);
  // 45 is the reading of 10 plus the base of 35, with no offset on this vehicle; only the front
  // axle is negated.
  EXPECT_EQ(Texts(model.RideHeight), (std::vector<std::string>{"-45.0 mm", "-45.0 mm", "45.0 mm", "45.0 mm"}));
  model.NegativeHeightMeasurementFront = false;
  model.NegativeHeightMeasurementRear = true;
  // An invalid height shows "---", while a valid height with its sensor flag cleared still shows
  // its value.
  data[1].RH_HeightValid = false;
  data[3].RH_SensorConnected = false;
  model.Update(vehicle, data);
  EXPECT_EQ(Texts(model.RideHeight), (std::vector<std::string>{"45.0 mm", "---", "-45.0 mm", "45.0 mm"}));
}

TEST_F(DataStoreOverviewTest, ClearShowsNoValueEverywhereAndKeepsTheRest) {
  model.Update(vehicle, Loads({250, 250, 250, 250}));
  model.WeightUnit = Model::eUnitWeight::Pound;
  // Clear resets every text to "---", including the six combined texts, the two axle sums and the
  // total, and leaves units, modes and each load filter as they were.
  model.Clear();
  for (const auto* texts : {&model.Camber, &model.Weight, &model.Toe, &model.RideHeight})
    EXPECT_EQ(Texts(*texts), std::vector<std::string>(4, "---"));
  EXPECT_EQ(Texts(model.WeightCombined), std::vector<std::string>(6, "---"));
  // Three "---" texts joined give nine dashes.
  EXPECT_EQ(S(model.ToeAvg[0]) + S(model.ToeAvg[1]) + S(model.WeightTotal), "---------");
  EXPECT_EQ(model.WeightUnit, Model::eUnitWeight::Pound);
  model.WeightUnit = Model::eUnitWeight::Kilogram;
  model.Update(vehicle, Loads({250.05, 250, 250, 250}));
  EXPECT_EQ(S(model.Weight[0]), "250.0 kg");  // the filter remembered 250
}

TEST_F(DataStoreOverviewTest, PercentModeCycles) {
  std::vector<Model::ePercentMode> modes;
  for (int i = 0; i < 3; ++i) {
    // The modes cycle Loads, Percent, CombinedPercent and back to Loads; a value outside them is
    // left unchanged.
    model.NextPercentMode();
    modes.push_back(model.PercentMode);
  }
  EXPECT_EQ(modes, (std::vector<Model::ePercentMode>{Model::ePercentMode::Percent, Model::ePercentMode::CombinedPercent,
                                                     Model::ePercentMode::Loads}));
  model.PercentMode = Model::ePercentMode{7};
  model.NextPercentMode();
  EXPECT_EQ(model.PercentMode, Model::ePercentMode{7});
}

}  // namespace
