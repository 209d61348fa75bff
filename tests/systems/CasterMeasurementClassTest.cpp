/*
 * Drives CasterMeasurementClass through the recording gauge system of GaugeSystemTest. Read
 * settles a front gauge's inclination and takes the reading for a side (0 left, 1 right) and a
 * step (0 or 1). Once both steps of a side are taken, the class computes caster from the two X
 * readings and SAI from the two Y readings, scaled by the steering angle. A ManualClock set as the
 * current clock lets a test age the gauge's snapshot.
 */
#include "systems/CasterMeasurementClass.h"

#include "GaugeSystemTestSupport.h"
#include "platform/Clock.h"

namespace {

class CasterMeasurementTest : public GaugeSystemTest {
 protected:
  void SetUp() override {
    GaugeSystemTest::SetUp();
    system = RecordingSystem();
  }

  // One reading of a front wheel with the gauge showing these angles.
  void Read(int side, int step, double x, double y) {
    // The model turns the X angle's sign, and the Y angle's on the right.
    SettleInclination(side, -x, side == 0 ? y : -y);
    // The inverted signs passed to SettleInclination make the class read back exactly x and y,
    // which GetInclValue confirms.
    system->Zedize.TakeMeasurement(side, step);
    ASSERT_TRUE(system->Zedize.MeasTaken(side, step));
  }

  ManualClock clock;
  ScopedClock scopedClock{clock};
  std::shared_ptr<GaugeSystemClass> system;
};

TEST_F(CasterMeasurementTest, ANewMeasurementHasNoResults) {
  const CasterMeasurementClass& m = system->Zedize;
  // A fresh measurement starts with a steering angle of 10 degrees and every result and stored
  // angle at zero.
  EXPECT_DOUBLE_EQ(m.GetToeAngle(), 10.0);
  for (int side = 0; side < 2; ++side) {
    EXPECT_FALSE(m.MeasCalculated(side));
    EXPECT_EQ(m.GetCasterValue(side), 0.0);
    EXPECT_EQ(m.GetSAIValue(side), 0.0);
    for (int step = 0; step < 2; ++step)
      for (int axis = 0; axis < 2; ++axis) EXPECT_EQ(m.GetInclValue(side, step, axis), 0.0);
  }
}

TEST_F(CasterMeasurementTest, CasterAndSAIFromTheSwingReadings) {
  struct Case {
    double toeAngle;
    int side;
    bool sai;
    double step0, step1, expected;
  };
  // Left takes step 1 minus step 0 and right takes step 0 minus step 1, so swapping the readings
  // flips the sign and equal readings give 0. At 10 degrees a 3-degree swing gives 8.572301; at 15
  // degrees an 8-degree swing gives 14.943654.
  const Case cases[] = {
      {10.0, 0, false, -1.0, 2.0, 8.572301},  // step 1 minus step 0 on the left
      {10.0, 1, false, 2.0, -1.0, 8.572301},  // step 0 minus step 1 on the right
      {10.0, 0, false, 2.0, -1.0, -8.572301},
      {15.0, 0, true, 4.0, 12.0, 14.943654},
      {15.0, 1, true, 12.0, 4.0, 14.943654},
      {20.0, 1, false, 3.0, 3.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " sai " << c.sai << " " << c.step0 << "/" << c.step1);
    CasterMeasurementClass& m = system->Zedize;
    m.Reset();
    m.SetToeAngle(c.toeAngle);
    // The unused axis is held at 0.5 in both steps, so its difference is zero and its result must
    // stay 0.
    Read(c.side, 0, c.sai ? 0.5 : c.step0, c.sai ? c.step0 : 0.5);
    EXPECT_FALSE(m.MeasCalculated(c.side));
    EXPECT_EQ(m.GetCasterValue(c.side), 0.0);  // one reading is not enough
    Read(c.side, 1, c.sai ? 0.5 : c.step1, c.sai ? c.step1 : 0.5);
    EXPECT_TRUE(m.MeasCalculated(c.side));
    // Completing one side leaves the other side uncalculated.
    EXPECT_FALSE(m.MeasCalculated(1 - c.side));
    const double result = c.sai ? m.GetSAIValue(c.side) : m.GetCasterValue(c.side);
    EXPECT_NEAR(result, c.expected, 5e-7);
    EXPECT_NEAR(c.sai ? m.GetCasterValue(c.side) : m.GetSAIValue(c.side), 0.0, 1e-9);  // other axis unchanged
  }
}

TEST_F(CasterMeasurementTest, ANewSteeringAngleChangesTheResultWithoutNewReadings) {
  CasterMeasurementClass& m = system->Zedize;
  Read(0, 0, -1.0, 0.0);
  Read(0, 1, 2.0, 0.0);
  EXPECT_NEAR(m.GetCasterValue(0), 8.572301, 5e-7);
  // The result is recomputed from the stored readings: the same 3-degree swing at 20 degrees gives
  // less than 8, and the stored angle is unchanged.
  EXPECT_DOUBLE_EQ(m.SetToeAngle(20.0), 20.0);
  EXPECT_LT(m.GetCasterValue(0), 8.0);
  EXPECT_DOUBLE_EQ(m.GetInclValue(0, 1, 0), 2.0);
}

TEST_F(CasterMeasurementTest, SteeringAngleIsLimitedTo5To30) {
  CasterMeasurementClass& m = system->Zedize;
  // Values below 5 become 5 and values above 30 become 30; SetToeAngle returns the value it kept.
  const std::pair<double, double> cases[] = {{3.0, 5.0}, {45.0, 30.0}, {12.5, 12.5}, {5.0, 5.0}, {30.0, 30.0}};
  for (const auto& [given, kept] : cases) {
    EXPECT_DOUBLE_EQ(m.SetToeAngle(given), kept);
    EXPECT_DOUBLE_EQ(m.GetToeAngle(), kept);
  }
}

TEST_F(CasterMeasurementTest, OutOfRangeReadingsAndStaleSnapshotsChangeNothing) {
  CasterMeasurementClass& m = system->Zedize;
  Read(0, 0, -1.0, 4.0);
  // Sides and steps outside 0 and 1 are ignored when taking, and an out-of-range side or axis
  // reads false or 0 when queried.
  for (const auto& [side, step] : {std::pair{2, 0}, {0, 2}, {-1, 0}, {1, -1}}) m.TakeMeasurement(side, step);
  EXPECT_FALSE(m.MeasTaken(1, 0));
  EXPECT_FALSE(m.MeasTaken(1, 1));
  EXPECT_FALSE(m.MeasTaken(-1, 0));
  EXPECT_FALSE(m.MeasTaken(INT64_MAX, INT64_MAX));
  EXPECT_EQ(m.GetInclValue(0, 0, 2), 0.0);
  EXPECT_EQ(m.GetCasterValue(2), 0.0);

  // The gauge's last angles are too old: the reading taken earlier stays.
  clock.AdvanceMs(2500);
  m.TakeMeasurement(0, 0);
  EXPECT_TRUE(m.MeasTaken(0, 0));
  EXPECT_DOUBLE_EQ(m.GetInclValue(0, 0, 0), -1.0);
  // A gauge that is not connected gives no reading either.
  links[1].SetState(eConnState::Disconnected);
  SettleInclination(1, 1.0, 1.0);
  m.TakeMeasurement(1, 0);
  EXPECT_FALSE(m.MeasTaken(1, 0));
}

TEST_F(CasterMeasurementTest, ResetForgetsTheReadingsButKeepsTheAngles) {
  CasterMeasurementClass& m = system->Zedize;
  Read(1, 0, 2.0, 1.0);
  Read(1, 1, -1.0, 3.0);
  // Reset clears the taken and calculated flags and both results, but GetInclValue still returns
  // the stored angles.
  m.Reset();
  EXPECT_FALSE(m.MeasTaken(1, 0));
  EXPECT_FALSE(m.MeasCalculated(1));
  EXPECT_EQ(m.GetCasterValue(1), 0.0);
  EXPECT_EQ(m.GetSAIValue(1), 0.0);
  EXPECT_DOUBLE_EQ(m.GetInclValue(1, 1, 0), -1.0);
  EXPECT_DOUBLE_EQ(m.GetInclValue(1, 1, 1), 3.0);
}

}  // namespace
