/*
 * Drives the factory settings window and the factory test window and checks their fields, radio
 * choices, poll timer and the exact frames sent. The fixture links one gauge to one
 * TimedConnection before each test. Report feeds a weight-limit frame that the window reads when
 * it is built or when PollTimer_Action is called by hand.
 */
#include "firmware/winFactory.h"
#include "firmware/winFactoryTest.h"

#include "DialogKeyPresses.h"
#include "FirmwareTestSystem.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A gauge that has reported a weight limit (hundredths of a kilogram) and an
// inverse sensitivity.
class FactoryWindowTest : public ::testing::Test {
 protected:
  TimedConnection link;
  std::shared_ptr<WheelGaugeClass> gauge =
      std::make_shared<WheelGaugeClass>(QStringLiteral("Bench / front right"), WheelGaugeClass::eSide::Right);

  // ConnectTo gives the gauge its transport and Associate points the link back at the gauge, so
  // fed frames reach it; AGaugeWithoutATransportRaisesNothing undoes only the first half.
  void SetUp() override {
    gauge->ConnectTo(&link);
    link.Associate(gauge.get());
  }
  void Report(std::int32_t hundredths, std::uint16_t invSens) {
    // Exactly seven bytes: a one-byte tag at 0, a four-byte signed limit at 1 and a two-byte
    // inverse sensitivity at 5.
    ByteBuffer m(7);
    m.SetUInt8Value(0, 0x13);
    m.SetInt32Value(1, hundredths);
    m.SetUInt16Value(5, invSens);
    link.Feed(m);
  }
};

TEST_F(FactoryWindowTest, OpensWithTheReportedLimitOrElse500) {
  struct Case {
    std::int32_t hundredths;
    std::uint16_t invSens;
    int selected;
    double limit;
  };
  // Only 75000 hundredths (750 kg) selects the second choice; 500.5 kg and a zero report fall back
  // to the first, 500 kg, and the inverse sensitivity opens at 500 whatever was reported.
  for (const Case c : {Case{75000, 500, 1, 750}, Case{50000, 500, 0, 500}, Case{50050, 300, 0, 500}, Case{0, 0, 0, 500}}) {
    SCOPED_TRACE(c.hundredths);
    Report(c.hundredths, c.invSens);
    // A fresh window per case; the gauge keeps only the latest report, so each case reads its own.
    const winFactory window(gauge);
    EXPECT_EQ(window.windowTitle(), "Factory settings - Bench / front right");
    EXPECT_TRUE(window.rbWeightLimit(c.selected)->isChecked());
    EXPECT_DOUBLE_EQ(window.GetWeightLimit(), c.limit);
    EXPECT_DOUBLE_EQ(window.GetLCInvSensitivity(), 500.0);
    EXPECT_TRUE(window.rbLCSensitivity(0)->isChecked());
    EXPECT_EQ(window.tfWeightLimit()->text(), QString::number(c.limit) + " kg");
    EXPECT_EQ(window.tfInvSensitivity()->text(), "500");
    EXPECT_TRUE(window.PollTimer()->isActive());
    EXPECT_EQ(window.PollTimer()->interval(), 1000);
  }
  EXPECT_TRUE(link.Sent().empty());  // opening sends nothing
}

TEST_F(FactoryWindowTest, SetLimitSendsTheChosenLimitWithSensitivity500) {
  // The reported 321 never reaches the sent frames, which is what the expected bytes below check.
  Report(50000, 321);
  winFactory window(gauge);
  window.pbSetWeightLimit()->click();
  window.rbWeightLimit(1)->click();
  EXPECT_EQ(link.Sent().size(), 1u);  // choosing alone sends nothing
  window.pbSetWeightLimit()->click();
  window.rbWeightLimit(0)->click();
  window.rbLCSensitivity(0)->click();
  window.pbSetWeightLimit()->click();
  ASSERT_EQ(link.Sent().size(), 3u);
  EXPECT_EQ(link.Sent()[0].ToHex(), "94 50 C3 00 00 F4 01");
  EXPECT_EQ(link.Sent()[1].ToHex(), "94 F8 24 01 00 F4 01");
  // Equal to the first frame because choice 0 is picked again before the third press.
  EXPECT_EQ(link.Sent()[2].ToHex(), "94 50 C3 00 00 F4 01");
}

TEST_F(FactoryWindowTest, GetLimitAsksAndShowsDashesUntilTheNextTick) {
  winFactory window(gauge);
  window.pbGetWeightLimit()->click();
  ASSERT_EQ(link.Sent().size(), 1u);
  EXPECT_EQ(link.Sent()[0].ToHex(), "93");
  EXPECT_EQ(window.tfWeightLimit()->text(), "-");
  EXPECT_EQ(window.tfInvSensitivity()->text(), "-");

  // The limit field reads "750 kg" and "500 kg" but "Unknown" for 500.5 kg and 749.99 kg, while
  // the sensitivity field shows the reported value as is, 0 included.
  const std::vector<std::tuple<std::int32_t, std::uint16_t, const char*, const char*>> ticks{
      {75000, 500, "750 kg", "500"}, {50050, 500, "Unknown", "500"}, {50000, 480, "500 kg", "480"},
      {74999, 0, "Unknown", "0"}};
  for (const auto& [hundredths, invSens, limit, sensitivity] : ticks) {
    Report(hundredths, invSens);
    window.PollTimer_Action();
    EXPECT_EQ(window.tfWeightLimit()->text(), limit);
    EXPECT_EQ(window.tfInvSensitivity()->text(), sensitivity);
  }
  EXPECT_TRUE(window.rbWeightLimit(0)->isChecked());  // the poll changes no choice
}

TEST_F(FactoryWindowTest, NoKeyPressesAButtonOrClosesTheWindow) {
  winFactory window(gauge);
  ASSERT_TRUE(PressReturnEnterEscapeOnEveryControl(window));
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(link.Sent().empty());  // neither "Set limit" nor "Get limit"
  window.close();                    // the close box still closes it
  EXPECT_FALSE(window.isVisible());
}

TEST_F(FactoryWindowTest, AGaugeWithoutATransportRaisesNothing) {
  gauge->ConnectTo(nullptr);
  winFactory window(gauge);
  window.pbSetWeightLimit()->click();
  window.pbGetWeightLimit()->click();
  EXPECT_EQ(window.tfWeightLimit()->text(), "-");
  // Nothing was ever reported, so the poll turns the dashes left by "Get limit" into "Unknown".
  window.PollTimer_Action();
  EXPECT_EQ(window.tfWeightLimit()->text(), "Unknown");
}

TEST(FactoryTestWindowTest, TitleAndTheFourWheelRows) {
  // The trailing space of the system name stays in the title.
  FirmwareTestSystem bench({"", "", "", ""}, QStringLiteral("Team car "));
  winFactoryTest window(bench.System);
  EXPECT_EQ(window.windowTitle(), "Factory Test - Team car ");
  ASSERT_EQ(window.pmWheelGauge()->count(), 4);
  QStringList rows;
  for (int i = 0; i < 4; ++i) rows << window.pmWheelGauge()->itemText(i);
  EXPECT_EQ(rows, (QStringList{"Front Left", "Front Right", "Rear Left", "Rear Right"}));
  QStringList texts;
  for (const QLabel* label : window.Labels()) texts << label->text();
  // Eleven labels: each caption is followed by its value "-", except "CAN ID", which has no value
  // label in the list.
  EXPECT_EQ(texts, (QStringList{"Firmware", "-", "Weight", "-", "Inclinometer", "-", "Battery", "-", "Voltage", "-",
                                "CAN ID"}));
  // Choosing a wheel with no gauge behind it keeps the eleven labels and their dashes.
  window.pmWheelGauge()->setCurrentIndex(2);
  ASSERT_EQ(window.Labels().size(), 11);
  EXPECT_EQ(window.Labels()[1]->text(), "-");

  // Without a system the title gets no suffix and the four wheel rows are still listed.
  const winFactoryTest noSystem(nullptr);
  EXPECT_EQ(noSystem.windowTitle(), "Factory Test");
  EXPECT_EQ(noSystem.pmWheelGauge()->count(), 4);
}

}  // namespace
