#include "platform/ApplicationCore.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

struct StampCase {
  double elapsedMs;
  const char* stamp;
};

class LogStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(LogStamp, Format) {
  EXPECT_EQ(ApplicationCore::FormatStamp(GetParam().elapsedMs * 1000.0), QString::fromLatin1(GetParam().stamp));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogStamp,
    ::testing::Values(StampCase{0, "0:00:00.000"},
                      StampCase{42, "0:00:00.042"},
                      StampCase{61041.6, "0:01:01.042"},  // rounded to the whole millisecond
                      StampCase{61041.4, "0:01:01.041"},
                      StampCase{(1 * 3600 + 2 * 60 + 5) * 1000.0 + 42, "1:02:05.042"},
                      StampCase{(25 * 3600 + 3 * 60 + 4) * 1000.0 + 7, "1:03:04.007"},  // hours modulo 24
                      StampCase{(23 * 3600 + 59 * 60 + 59) * 1000.0 + 999.6, "0:00:00.000"},
                      StampCase{-5, "0:00:00.000"}));

struct Sender {
  static constexpr const char* kClassName = "winMain.winMain";
};

TEST(ApplicationLog, LineCarriesStampClassAndMessage) {
  ManualClock clock;
  ScopedClock scoped(clock);
  ApplicationCore app;
  app.Open();
  QStringList lines;
  app.AttachLogSink([&](const QString& line) { lines << line; });
  clock.AdvanceMs((1 * 3600 + 2 * 60 + 5) * 1000.0 + 42);
  Sender sender;
  app.LogMessage(&sender, QStringLiteral("M"), 0);
  app.LogMessage(&sender, QStringLiteral("M"), 3);  // the level changes nothing
  EXPECT_EQ(lines, QStringList({"1:02:05.042: winMain.winMain: M", "1:02:05.042: winMain.winMain: M"}));
}

TEST(ApplicationLog, LinesBeforeThePageAttachesAreKeptAndAfterItClosesDropped) {
  ApplicationCore app;
  app.Open();
  app.LogMessage("BTLE_ConnClass", QStringLiteral("early"), 3);
  QStringList lines;
  app.AttachLogSink([&](const QString& line) { lines << line; });
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": BTLE_ConnClass: early")));
  app.DetachLogSink();
  app.LogMessage("BTLE_ConnClass", QStringLiteral("late"), 3);
  app.AttachLogSink([&](const QString& line) { lines << line; });
  EXPECT_EQ(lines.size(), 1);
}

struct SwitchCase {
  QStringList arguments;
  const char* name;
  bool expected;
};

class CmdLineSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CmdLineSwitch, Matches) {
  ApplicationCore app;
  app.SetArguments(GetParam().arguments);
  EXPECT_EQ(app.HasCmdLineArg(QString::fromLatin1(GetParam().name)), GetParam().expected)
      << GetParam().arguments.join(' ').toStdString() << " / " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CmdLineSwitch,
    ::testing::Values(SwitchCase{{"-develop", "-service"}, "service", true},
                      SwitchCase{{"-develop", "-service"}, "develop", true},
                      SwitchCase{{"-develop", "-service"}, "factory", false},
                      SwitchCase{{"-servicex"}, "service", false},
                      SwitchCase{{"--service"}, "service", true},
                      SwitchCase{{"-", "service"}, "service", true},
                      SwitchCase{{"-service=1"}, "service", false},
                      SwitchCase{{"-services"}, "service", false},
                      SwitchCase{{"-Service"}, "service", true},
                      SwitchCase{{}, "service", false},
                      SwitchCase{{}, "", false}));

TEST(CmdLineSwitch, TheProgramPathNeverCounts) {
  // Run from a folder named "x-develop": the path must not unlock anything.
  ApplicationCore app;
  EXPECT_FALSE(app.HasCmdLineArg(QStringLiteral("develop")));
  app.SetArguments({});
  EXPECT_FALSE(app.HasCmdLineArg(QStringLiteral("develop")));
}

}  // namespace
