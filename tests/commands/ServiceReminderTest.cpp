/*
 * Tests ServiceReminder against a fixed clock, kNow. The tests cover mapping weeks left to a
 * level, storing each gauge's level under "GaugeCheck" in the Registry store while reporting
 * whether to remind, naming the stored levels, and building the reminder and reset texts. The
 * fixture sets a UK English locale, so dates come out day first. It removes the store file before
 * and after each test, so no stored level carries over between tests.
 */
#include "commands/ServiceReminder.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ServiceReminder::Gauge;

const QDateTime kNow(QDate(2024, 3, 3), QTime(9, 5));
constexpr qint64 kDay = 86400;

// A gauge whose service falls due this many seconds from now.
Gauge DueIn(const QString& name, const QString& id, qint64 seconds) {
  // The last service is put one interval before the due time, so a gauge made with 35 * kDay falls
  // due 35 days after kNow, whatever the interval is.
  return {name, id, kNow.addSecs(seconds - ServiceReminder::kServiceIntervalSeconds)};
}

class Reminder : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QFile::remove(Registry::StorePath());
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    QFile::remove(Registry::StorePath());
  }
};

TEST_F(Reminder, LevelsByTheWeeksLeft) {
  struct Case {
    double weeks;
    int level;
  };
  // From the cases, 6 and 40 weeks give 0, exactly 3 and exactly 5 weeks give 1, 15 days and 0
  // give 2, anything below zero gives 3, and NaN gives 0.
  const Case cases[] = {{42.0 / 7, 0},  {40, 0},   {21.0 / 7, 1}, {35.0 / 7, 1},
                        {15.0 / 7, 2},  {0.0, 2},  {-1e-9, 3},    {-5, 3},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(ServiceReminder::Level(c.weeks), c.level) << c.weeks;
}

TEST_F(Reminder, AnEarlyStageRemindsOnceAndOverdueEveryTime) {
  const std::vector<Gauge> soon{DueIn("Sys / front left", "BTMAC_A", 35 * kDay)};
  // 35 days is 5 weeks, which is level 1. The first call stores it and reminds; the second finds
  // the same level stored and returns false.
  EXPECT_TRUE(ServiceReminder::UpdateLevels(soon, kNow));
  EXPECT_EQ(Registry::ReadInteger("GaugeCheck", "BTMAC_A"), 1);
  EXPECT_FALSE(ServiceReminder::UpdateLevels(soon, kNow));
  // Into the three-week window: once more.
  const std::vector<Gauge> sooner{DueIn("Sys / front left", "BTMAC_A", 15 * kDay)};
  // 15 days gives level 2, above the stored 1, so it reminds once, and the repeat call does not.
  EXPECT_TRUE(ServiceReminder::UpdateLevels(sooner, kNow));
  EXPECT_FALSE(ServiceReminder::UpdateLevels(sooner, kNow));

  const std::vector<Gauge> overdue{DueIn("Sys / rear left", "BTMAC_B", -35 * kDay),
                                   DueIn("Sys / rear right", "BTMAC_C", 280 * kDay)};
  // BTMAC_B is 5 weeks overdue (level 3) and BTMAC_C 40 weeks away (level 0). Level 3 reminds on
  // the second call too, although it is already stored.
  EXPECT_TRUE(ServiceReminder::UpdateLevels(overdue, kNow));
  EXPECT_TRUE(ServiceReminder::UpdateLevels(overdue, kNow));
  EXPECT_EQ(Registry::ReadInteger("GaugeCheck", "BTMAC_B"), 3);
  EXPECT_EQ(Registry::ReadInteger("GaugeCheck", "BTMAC_C"), 0);

  // After a reset the level falls back and is stored without a reminder.
  EXPECT_FALSE(ServiceReminder::UpdateLevels({DueIn("Sys / rear left", "BTMAC_B", 365 * kDay)}, kNow));
  EXPECT_EQ(Registry::ReadInteger("GaugeCheck", "BTMAC_B"), 0);
}

// A gauge with an address keeps its level under that; one without (a CAN
// gauge) under its system and wheel, so that no two gauges share a level.
TEST_F(Reminder, EachGaugeKeepsItsLevelUnderANameOfItsOwn) {
  EXPECT_EQ(ServiceReminder::LevelName("BTMAC_A", 7, 2), "BTMAC_A");
  EXPECT_EQ(ServiceReminder::LevelName("", 7, 2), "SYSTEM_7_POSITION_2");
  EXPECT_EQ(ServiceReminder::LevelName("", 12, 0), "SYSTEM_12_POSITION_0");

  std::vector<Gauge> gauges;
  for (int position = 0; position < 4; ++position) {
    // Only position 2 is 5 weeks from due. The stored levels come out 1 at position 2 and 0
    // elsewhere only because each position has a name of its own.
    const qint64 due = (position == 2 ? 35 : 280) * kDay;
    gauges.push_back(DueIn("CAN / wheel", ServiceReminder::LevelName("", 7, position), due));
  }
  EXPECT_TRUE(ServiceReminder::UpdateLevels(gauges, kNow));
  for (int position = 0; position < 4; ++position) {
    EXPECT_EQ(Registry::ReadInteger("GaugeCheck", QStringLiteral("SYSTEM_7_POSITION_%1").arg(position)),
              position == 2 ? 1 : 0)
        << position;
  }
}

TEST_F(Reminder, AStoreThatCannotBeReadStillReminds) {
  ASSERT_TRUE(QDir().mkpath(Registry::StorePath()));
  // With a folder in place of the store file, no level is read back, so the second identical call
  // reminds again.
  EXPECT_TRUE(ServiceReminder::UpdateLevels({DueIn("G", "BTMAC_A", 35 * kDay)}, kNow));
  EXPECT_TRUE(ServiceReminder::UpdateLevels({DueIn("G", "BTMAC_A", 35 * kDay)}, kNow));
  // Removing the folder lets TearDown's file removal and later tests start from no store.
  QDir(Registry::StorePath()).removeRecursively();
}

TEST_F(Reminder, TheTextsListEveryGauge) {
  const std::vector<Gauge> gauges{{"Sys / front left", "BTMAC_A", QDateTime(QDate(2023, 4, 8), QTime(10, 0))},
                                  {"Sys / front right", "", std::nullopt},
                                  {"Sys / rear left", "BTMAC_C", QDateTime(QDate(2024, 1, 2), QTime(0, 0))}};
  // The gauge without a date is left out. Each listed date is the next service, one interval after
  // the last, and each line ends with "\n" after ": " follows the heading.
  EXPECT_EQ(ServiceReminder::ReminderText(
                "Please take note of the gauge service interval.\rNext service", gauges),
            "Please take note of the gauge service interval.\rNext service: Sys / front left -> 07/04/2024\n"
            "Sys / rear left -> 01/01/2025\n");
  // The reset question names every gauge, lists the undated one by name only, and puts the current
  // date at its head.
  EXPECT_EQ(ServiceReminder::ResetQuestion({"Current date is", "Reset service interval for the following gauges?",
                                            "last service", "next service"},
                                           gauges, kNow),
            "Current date is: 03/03/2024\nReset service interval for the following gauges?\n\n"
            "Sys / front left\nlast service: 08/04/2023 next service 07/04/2024\n\n"
            "Sys / front right\n\n"
            "Sys / rear left\nlast service: 02/01/2024 next service 01/01/2025\n\n");
  // The list with the undated gauge is not ready; without that gauge, it is.
  EXPECT_FALSE(ServiceReminder::Ready(gauges));
  EXPECT_TRUE(ServiceReminder::Ready({gauges[0], gauges[2]}));
}

}  // namespace
