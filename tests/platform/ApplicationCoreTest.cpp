/*
 * Tests three parts of ApplicationCore: the log stamp text, the log sink that keeps early lines
 * until it is attached, and command-line switch matching. The stamp table and the log-line tests
 * run on a ManualClock installed through ScopedClock, so their stamps are exact. The last switch
 * test runs the test binary again as a child process under a changed program path, and the two
 * runs share one test body.
 */
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Set only in the child run, where it turns the path test from starting a process into checking
// one.
constexpr const char* kUnderDevelopPath = "ALIGNORA_TEST_UNDER_DEVELOP_PATH";

struct StampCase {
  double elapsedMs;
  const char* stamp;
};

class LogStamp : public ::testing::TestWithParam<StampCase> {};

// The table holds milliseconds, but FormatStamp takes microseconds, so each value is scaled by
// 1000 before the call.
TEST_P(LogStamp, Format) {
  EXPECT_EQ(ApplicationCore::FormatStamp(GetParam().elapsedMs * 1000.0), QString::fromLatin1(GetParam().stamp));
}

// Worked cases: 61041.6 ms is 61 s plus 41.6 ms, which rounds to .042; 25 h 3 min 4.007 s wraps
// its hours to 1:03:04.007; 23:59:59.9996 rounds up to 24:00:00.000 and so wraps to zero; a
// negative time prints as zero.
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

// When LogMessage is given a pointer to this object, the expected lines show the class part is
// taken from kClassName.
struct Sender {
  static constexpr const char* kClassName = "winMain.winMain";
};

// The clock moves only after Open, and the expected stamp equals that advance alone. Each line
// reads "stamp: class: message".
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

// LogMessage here takes the class name as a plain string. The early line is handed to the sink as
// soon as it attaches.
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
  // Attaching again must not bring back "late", which was logged while no sink was attached, so
  // the count stays at one.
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

// In this table, leading hyphens may number one or two, and a lone "-" followed by "service" still
// matches. Case is ignored. A suffix or an "=value" part stops a match, and an empty list or an
// empty name never matches.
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

// The test binary runs itself once more under a name whose last piece, split
// at its hyphen, is "develop"; the copy checks that its own path unlocks
// nothing.
TEST(CmdLineSwitch, TheProgramPathNeverCounts) {
  // Child run: argument 0 is the linked path ending in " -develop". The core is built without
  // SetArguments and still must not report the switch.
  if (qEnvironmentVariableIsSet(kUnderDevelopPath)) {
    const QStringList arguments = QCoreApplication::arguments();
    ASSERT_FALSE(arguments.isEmpty());
    ASSERT_TRUE(arguments[0].endsWith(QStringLiteral(" -develop"))) << arguments[0].toStdString();
    ApplicationCore app;
    EXPECT_FALSE(app.HasCmdLineArg(QStringLiteral("develop")));
    return;
  }
  ApplicationCore app;
  app.SetArguments({});
  EXPECT_FALSE(app.HasCmdLineArg(QStringLiteral("develop")));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The link's name ends in a space and "-develop", so splitting the path on spaces leaves a last
  // piece that looks like the switch.
  const QString program = QDir(folder.path()).filePath(QStringLiteral("QMAlignora -develop"));
  ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), program));
  QProcess copy;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kUnderDevelopPath), QStringLiteral("1"));
  // The filter limits the child to this test, so its output must report exactly one passed test.
  environment.insert(QStringLiteral("GTEST_FILTER"), QStringLiteral("CmdLineSwitch.TheProgramPathNeverCounts"));
  copy.setProcessEnvironment(environment);
  // Merged channels put the child's error output into the failure message.
  copy.setProcessChannelMode(QProcess::MergedChannels);
  copy.start(program, {});
  ASSERT_TRUE(copy.waitForFinished(30000));
  const QString output = QString::fromLocal8Bit(copy.readAll());
  EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

}  // namespace
