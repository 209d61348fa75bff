/*
 * Exercises the firmware update window: a FirmwareTestSystem of four gauges reports versions, MCU
 * IDs and battery voltages, the window judges each row, and Start hands the checked rows to update
 * tasks that send over TimedConnection links. A ManualClock is advanced in 50 ms steps by RunFor,
 * which also calls PollTimer_Action while the poll timer runs, so progress and the end of a run
 * come at fixed virtual times. RecordingDialogs captures message boxes and WindowLog the window's
 * log lines. Images, shipped versions and guard words are static, so SetUp sets them and TearDown
 * resets them.
 */
#include "firmware/winFirmwareUpdate.h"

#include "DialogKeyPresses.h"
#include "FirmwareTestSystem.h"
#include "RecordingDialogs.h"
#include "platform/ApplicationCore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// kLow does not block an update (0.5.0 at kLow stays checked), while kCritical gives "battery to
// low".
constexpr std::uint16_t kGood = 4000;      // mV
constexpr std::uint16_t kLow = 2400;
constexpr std::uint16_t kCritical = 2000;

// The log lines of the firmware window, without their time stamps.
class WindowLog {
 public:
  WindowLog() {
    // Keeps only lines containing the marker and stores the text after it, dropping the time stamp
    // and other sources; the destructor detaches the sink before the captured this goes away.
    App().AttachLogSink([this](const QString& line) {
      const QString marker = QStringLiteral(": winFirmwareUpdate: ");
      if (const qsizetype at = line.indexOf(marker); at >= 0) Lines << line.mid(at + marker.size());
    });
  }
  ~WindowLog() { App().DetachLogSink(); }
  QStringList Lines;
};

class FirmwareWindowTest : public ::testing::Test {
 protected:
  ManualClock clock;
  // Declared after clock because members are built in declaration order and scopedClock is handed
  // clock; it is also destroyed first.
  ScopedClock scopedClock{clock};
  RecordingDialogs dialogs;
  WindowLog log;
  FirmwareTestSystem bench{{"00:06:66:00:00:01", "00:06:66:00:00:02", "00:06:66:00:00:03", "00:06:66:00:00:04"}};

  void SetUp() override {
    // Start needs the second guard word, which
    // StartWithoutTheActivationWordSaysWhyAndChangesNothing clears; SetFirmware ships 0.5.2 for CL
    // and 1.1.3 for LE, as lVersion shows.
    WheelGaugeClass::SetGuardWords(std::nullopt, kTestGuardWord);
    // Images of different lengths, so that their tasks end apart.
    winFirmwareUpdate::SetFirmware(CountingImage(64), CountingImage(100), CountingImage(3200), 0, 5, 2, 1, 1, 3);
  }
  void TearDown() override {
    WheelGaugeClass::SetGuardWords(std::nullopt, std::nullopt);
    winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0);
  }

  static void Pump() {
    // Several rounds, so events posted while an earlier round runs are handled too.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Moves time on in poll periods, polling as the window's timer does.
  static void RunFor(winFirmwareUpdate& window, ManualClock& clock, double ms) {
    // One poll per 50 ms step, so 5200 ms is 104 polls; once the run stops the timer, further
    // steps only move the clock.
    for (double done = 0; done < ms; done += 50) {
      clock.AdvanceMs(50);
      if (window.PollTimer()->isActive()) window.PollTimer_Action();
    }
  }
  void Start(winFirmwareUpdate& window) {
    window.pbStartUpdate()->click();
    Pump();
  }
  // A gauge that has taken its image reports the shipped version.
  void ReportShipped(int position) {
    // The reply follows the family major: 0 answers 0.5.2 and any other 1.1.3, the versions SetUp
    // ships, so the row then counts as up to date.
    const std::uint8_t major = bench.System->GetWheelGauge(position)->System_FWVersions.Major;
    bench.Links[position].Feed({0x71, 0, 0, 0, major, major == 0 ? std::uint8_t{5} : std::uint8_t{1},
                                major == 0 ? std::uint8_t{2} : std::uint8_t{3}});
  }
};

TEST_F(FirmwareWindowTest, TheVersionTableJudgesEachGauge) {
  struct Case {
    std::uint8_t major, minor, patch;
    std::uint16_t deviceId;
    std::uint16_t batteryMv;
    const char* caption;
    bool checked;
  };
  // 0.5.1 needs a known MCU ID (0x400 reads "unknown") while 0.5.0 and 0.4.9 are checked without
  // one; 0.0.0 reads "unknown" and a major of 2 is captioned _CL.
  const Case cases[] = {
      {0, 5, 1, 0x415, kGood, "0.5.1_CL", true},
      {1, 1, 2, 0x415, kCritical, "1.1.2_LE (battery to low)", false},
      {1, 1, 3, 0x422, kGood, "1.1.3_LE (up to date)", false},
      {1, 1, 2, 0x422, kGood, "1.1.2_LE (wrong MCU ID)", false},  // the LE image is for the STM32L471 only
      {0, 6, 0, 0x415, kGood, "0.6.0_CL (not updateable)", false},
      {0, 0, 0, 0x415, kGood, "unknown", false},
      {1, 1, 2, 0, kGood, "unknown", false},   // the LE family needs its microcontroller
      {0, 5, 1, 0x400, kGood, "unknown", false},
      {0, 5, 0, 0, kLow, "0.5.0_CL", true},   // exactly 0.5.0 is judged without it
      {0, 4, 9, 0, kGood, "0.4.9_CL", true},
      {2, 1, 3, 0, kGood, "2.1.3_CL (up to date)", false},
      {2, 0, 0, 0, kGood, "2.0.0_CL (not updateable)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    FirmwareTestSystem system;
    system.Report(0, c.major, c.minor, c.patch, c.deviceId, c.batteryMv);
    const winFirmwareUpdate window(system.System);
    EXPECT_EQ(window.cbUpdate(0)->text(), c.caption);
    EXPECT_EQ(window.cbUpdate(0)->isChecked(), c.checked);
    // The box stays disabled in every case, so only the judgement sets it.
    EXPECT_FALSE(window.cbUpdate(0)->isEnabled());
  }

  FirmwareTestSystem system;  // rear right has no gauge; front right is not connected
  system.Report(0, 0, 5, 1);
  // The transport is removed after the report; the row still reads from that report, while "not
  // connected" appears for the position without a gauge.
  system.Report(1, 1, 1, 2).ConnectTo(nullptr);
  const winFirmwareUpdate window(system.System);
  EXPECT_EQ(window.lVersion()->text(), "0.5.2_CL / 1.1.3_LE");
  EXPECT_EQ(window.cbUpdate(1)->text(), "1.1.2_LE (battery to low)");
  EXPECT_EQ(window.cbUpdate(2)->text(), "unknown");
  EXPECT_EQ(window.cbUpdate(3)->text(), "not connected");
  EXPECT_EQ(window.windowTitle(), "Firmwareupdate");
  EXPECT_EQ(window.gpVersions()->title(), "Devices ready for update");
  EXPECT_EQ(window.RowLabel(2)->text(), "Rear left:");
  // Neither button is default or auto-default, so Return in the window presses neither.
  EXPECT_FALSE(window.pbStartUpdate()->autoDefault() || window.pbStartUpdate()->isDefault());
  EXPECT_FALSE(window.pbQuit()->autoDefault() || window.pbQuit()->isDefault());

  // Without a system the shipped versions still show and the rows read "-".
  const winFirmwareUpdate noSystem(nullptr);
  EXPECT_EQ(noSystem.lVersion()->text(), "0.5.2_CL / 1.1.3_LE");
  EXPECT_EQ(noSystem.cbUpdate(0)->text(), "-");
}

// The first block a gauge was sent, after the erase: which image it is given.
QString FirstBlock(const TimedConnection& link) {
  // Sent()[0] is the erase; bytes 3 to 34 of the second frame are compared with the image's first
  // 32 bytes. Fewer than two frames give an empty string.
  return link.Sent().size() < 2 ? QString() : link.Sent()[1].Mid(3, 32).ToHex();
}

TEST_F(FirmwareWindowTest, StartUpdatesExactlyTheCheckedRowsEachWithItsImage) {
  // Images told apart by their first byte.
  auto marked = [](std::size_t size, std::uint8_t mark) {
    // A copy, so marking its first byte leaves the shared counting image untouched.
    auto image = std::make_shared<ByteBuffer>(*CountingImage(size));
    image->SetUInt8Value(0, mark);
    return std::shared_ptr<const ByteBuffer>(image);
  };
  const auto f302 = marked(64, 0xF3), l471CL = marked(100, 0xC1), l471LE = marked(3200, 0xE1);
  winFirmwareUpdate::SetFirmware(f302, l471CL, l471LE, 0, 5, 2, 1, 1, 3);
  struct Case {
    std::uint8_t major, minor, patch;
    std::uint16_t deviceId;
    std::shared_ptr<const ByteBuffer> image;  // none: unchecked, sent nothing
    const char* message;
  };
  // LE 1.1.2 on 0x415 gets l471LE; CL 0.5.1 gets l471CL on 0x415 and f302 on 0x422; without an ID
  // 0.4.9 gets f302 and 0.5.0 l471CL, while 0.5.0 on 0x422 gets f302.
  const Case cases[] = {
      {1, 1, 2, 0x415, l471LE, "Do not switch the devices off during update!"},
      {1, 1, 2, 0, nullptr, "No update started:\nFront left: no MCU ID received"},
      {1, 1, 2, 0x400, nullptr, "No update started:\nFront left: wrong MCU ID"},
      {1, 1, 2, 0x422, nullptr, "No update started:\nFront left: wrong MCU ID"},
      {0, 5, 1, 0x415, l471CL, "Do not switch the devices off during update!"},
      {0, 5, 1, 0x422, f302, "Do not switch the devices off during update!"},
      {0, 5, 1, 0, nullptr, "No update started:\nFront left: no MCU ID received"},
      {0, 4, 9, 0, f302, "Do not switch the devices off during update!"},
      {0, 5, 0, 0, l471CL, "Do not switch the devices off during update!"},
      {0, 5, 0, 0x422, f302, "Do not switch the devices off during update!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1.%2.%3 on 0x%4").arg(c.major).arg(c.minor).arg(c.patch).arg(c.deviceId, 0, 16).toStdString());
    FirmwareTestSystem system;
    system.Report(0, c.major, c.minor, c.patch, c.deviceId);
    // dialogs outlives the loop, so it is cleared per case and value(0) is this case's first
    // message.
    dialogs.Messages.clear();
    winFirmwareUpdate window(system.System);
    EXPECT_EQ(window.cbUpdate(0)->isChecked(), c.image != nullptr);
    Start(window);
    RunFor(window, clock, 5200);  // the erase and the first block
    EXPECT_EQ(dialogs.Messages.value(0).toStdString(), c.message);
    EXPECT_EQ(window.UpdateThread(0) != nullptr, c.image != nullptr);
    if (c.image)
      EXPECT_EQ(FirstBlock(system.Links[0]).toStdString(), c.image->Mid(0, 32).ToHex().toStdString());
    else
      EXPECT_TRUE(system.Links[0].Sent().empty());
  }
}

TEST_F(FirmwareWindowTest, GaugesWithoutAFittingImageAreLoggedAndNamedAtTheEnd) {
  // Only front left fits. The log numbers positions from 0, so "Gauge 1" is front right, while the
  // final message uses row names.
  bench.Report(0, 0, 5, 1, 0x415);
  bench.Report(1, 1, 1, 2, 0x422);
  bench.Report(2, 0, 5, 1, 0);
  bench.Report(3, 1, 1, 2, 0);
  winFirmwareUpdate window(bench.System);
  Start(window);
  EXPECT_EQ(log.Lines, (QStringList{"Gauge 1: wrong MCU ID detected - update not possible",
                                    "Gauge 2: no MCU ID received", "Gauge 3: no MCU ID received"}));
  EXPECT_EQ(dialogs.Messages, QStringList{"Do not switch the devices off during update!"});
  for (int p : {1, 2, 3}) EXPECT_EQ(window.UpdateThread(p), nullptr) << p;
  // Quit stays disabled while a run is going.
  EXPECT_FALSE(window.pbQuit()->isEnabled());

  RunFor(window, clock, 26000);  // four blocks, activated, asked for its versions
  ReportShipped(0);
  // After the shipped report, two more seconds end the run.
  RunFor(window, clock, 2000);
  EXPECT_FALSE(window.PollTimer()->isActive());
  EXPECT_TRUE(window.pbQuit()->isEnabled());
  EXPECT_FALSE(window.pbStartUpdate()->isEnabled());
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(dialogs.Messages.back().toStdString(),
            "Update not complete:\nFront right: wrong MCU ID\nRear left: no MCU ID received\n"
            "Rear right: no MCU ID received");
  // Refused rows are never sent anything, not even the erase.
  for (int p : {1, 2, 3}) EXPECT_TRUE(bench.Links[p].Sent().empty()) << p;
}

TEST_F(FirmwareWindowTest, ImagesThatAreMissingOrTooLongLeaveTheirRowsUnchecked) {
  // The first and third images are missing and the second is kFlashSize + 1 bytes, logged as
  // 61441.
  winFirmwareUpdate::SetFirmware(nullptr, CountingImage(FirmwareUpdateClass::kFlashSize + 1), nullptr, 0, 5, 2, 1, 1,
                                 3);
  bench.Report(0, 0, 5, 1, 0x415);
  bench.Report(1, 1, 1, 2, 0x415);
  winFirmwareUpdate window(bench.System);
  // The caption calls the too-long image missing too; only the log tells the two apart.
  EXPECT_EQ(window.cbUpdate(0)->text(), "0.5.1_CL (no firmware image)");
  EXPECT_FALSE(window.cbUpdate(0)->isChecked() || window.cbUpdate(1)->isChecked());
  Start(window);
  ASSERT_EQ(log.Lines.size(), 2);
  EXPECT_TRUE(log.Lines[0].startsWith("Gauge 0: firmware image too large (61441 bytes)")) << log.Lines[0].toStdString();
  EXPECT_TRUE(log.Lines[1].startsWith("Gauge 1: no firmware image")) << log.Lines[1].toStdString();
  EXPECT_EQ(dialogs.Messages,
            QStringList{"No update started:\nFront left: no firmware image\nFront right: no firmware image"});
  // A refused start leaves both buttons enabled and no poll running.
  EXPECT_TRUE(window.pbStartUpdate()->isEnabled() && window.pbQuit()->isEnabled());
  EXPECT_FALSE(window.PollTimer()->isActive());
  EXPECT_TRUE(bench.Links[0].Sent().empty() && bench.Links[1].Sent().empty());
}

TEST_F(FirmwareWindowTest, TwoGaugesOneFinishingFirstAndTheRunEndsWithTheSecond) {
  bench.Report(0, 0, 5, 1, 0x415);  // 100 bytes: 4 blocks
  bench.Report(1, 1, 1, 2, 0x415);  // 3200 bytes: 100 blocks
  bench.Report(2, 1, 1, 3, 0x415);  // up to date: not selected
  winFirmwareUpdate window(bench.System);
  EXPECT_TRUE(window.cbUpdate(0)->isChecked() && window.cbUpdate(1)->isChecked());
  Start(window);
  ASSERT_NE(window.UpdateThread(0), nullptr);
  ASSERT_NE(window.UpdateThread(1), nullptr);
  EXPECT_EQ(window.UpdateThread(2), nullptr);

  RunFor(window, clock, 2600);
  for (int p : {0, 1}) {
    EXPECT_TRUE(window.pbarUpdate(p)->isEnabled());
    // The bar shows the task's progress as a rounded percent after the polls.
    EXPECT_EQ(window.pbarUpdate(p)->value(), qRound(100 * window.UpdateThread(p)->GetProgress()));
    EXPECT_GT(window.pbarUpdate(p)->value(), 0);
  }
  EXPECT_FALSE(window.pbarUpdate(2)->isEnabled());

  RunFor(window, clock, 25100);  // 27.7 s: the first has finished
  ReportShipped(0);
  // A finished row's bar is disabled and reset to 0, while the other row runs on and the timer
  // stays on.
  EXPECT_FALSE(window.pbarUpdate(0)->isEnabled());
  EXPECT_EQ(window.pbarUpdate(0)->value(), 0);
  EXPECT_TRUE(window.pbarUpdate(1)->isEnabled());
  EXPECT_GE(window.pbarUpdate(1)->value(), 75);
  EXPECT_TRUE(window.PollTimer()->isActive());
  // Only the start warning so far; no end message yet.
  EXPECT_EQ(dialogs.Messages.size(), 1);

  RunFor(window, clock, 9400);  // 37.1 s: the second ends at 37.2 s (96 further blocks)
  EXPECT_TRUE(window.PollTimer()->isActive());
  // The run ends only once the second gauge also reports the shipped version; the next 100 ms
  // carries it past 37.2 s.
  ReportShipped(1);
  RunFor(window, clock, 100);
  EXPECT_FALSE(window.PollTimer()->isActive());
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(dialogs.Messages.back(), "Update complete");
  EXPECT_EQ(window.cbUpdate(0)->text(), "0.5.2_CL (up to date)");
  EXPECT_EQ(window.cbUpdate(1)->text(), "1.1.3_LE (up to date)");
  // A finished task is released, so UpdateThread returns null again.
  EXPECT_EQ(window.UpdateThread(1), nullptr);
  EXPECT_TRUE(window.pbQuit()->isEnabled());
  EXPECT_FALSE(window.pbStartUpdate()->isEnabled());
}

TEST_F(FirmwareWindowTest, TheEndNamesGaugesThatDidNotComeUpToDate) {
  bench.Report(0, 0, 5, 1, 0x415);
  bench.Report(1, 0, 4, 0, 0x422);
  bench.Report(2, 1, 1, 2, 0x415);
  winFirmwareUpdate window(bench.System);
  window.pbStartUpdate()->click();
  // Front right never sends anything and ends as "not connected".
  bench.Links[1].SetState(eConnState::Disconnected);  // before its task begins
  Pump();
  RunFor(window, clock, 3000);
  // Dropped for 200 ms and then restored, rear left still ends as "link lost"; front left finishes
  // but, with no shipped report, "still reports 0.5.1".
  bench.Links[2].SetState(eConnState::WaitReconnect);  // during the erase
  RunFor(window, clock, 200);
  bench.Links[2].SetState(eConnState::Connected);
  RunFor(window, clock, 36000);
  EXPECT_FALSE(window.PollTimer()->isActive());
  EXPECT_TRUE(bench.Links[1].Sent().empty());
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(dialogs.Messages.back(),
            "Update not complete:\nFront left: still reports 0.5.1\nFront right: not connected\nRear left: link lost");
}

TEST_F(FirmwareWindowTest, StartWithoutTheActivationWordSaysWhyAndChangesNothing) {
  // Clears the second word that SetUp set; the message then names GuardBootActivate.
  WheelGaugeClass::SetGuardWords(std::nullopt, std::nullopt);
  bench.Report(0, 0, 5, 1);
  winFirmwareUpdate window(bench.System);
  Start(window);
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].contains("GuardBootActivate")) << dialogs.Messages[0].toStdString();
  EXPECT_TRUE(window.pbStartUpdate()->isEnabled() && window.pbQuit()->isEnabled());
  EXPECT_FALSE(window.PollTimer()->isActive());
  EXPECT_TRUE(bench.Links[0].Sent().empty());
}

TEST_F(FirmwareWindowTest, WhoIsNotSelectedAndWhatTheUserIsTold) {
  struct Case {
    const char* name;
    std::function<void(FirmwareTestSystem&)> setUp;
    const char* message;
  };
  const Case cases[] = {
      {"all up to date",
       [](FirmwareTestSystem& s) {
         s.Report(0, 0, 5, 2);
         s.Report(1, 1, 1, 3);
       },
       "All devices are already at the latest version"},
      {"no version yet", [](FirmwareTestSystem& s) { s.Bind(0); }, "All devices are already at the latest version"},
      {"not connected",
       [](FirmwareTestSystem& s) {
         s.Report(0, 0, 5, 1);
         // Connecting counts as not connected.
         s.Links[0].SetState(eConnState::Connecting);
       },
       "No update started:\nFront left: not connected"},
      {"critical battery",
       [](FirmwareTestSystem& s) {
         s.Report(0, 0, 5, 1, 0x415, kCritical);
         s.Report(2, 1, 1, 2, 0x415, kCritical);
         // Front right is up to date and is left out of the message.
         s.Report(1, 1, 1, 3);
       },
       "No update started:\nFront left: battery to low\nRear left: battery to low"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareTestSystem system;
    c.setUp(system);
    dialogs.Messages.clear();
    winFirmwareUpdate window(system.System);
    Start(window);
    EXPECT_EQ(dialogs.Messages, QStringList{c.message});
    EXPECT_TRUE(window.pbStartUpdate()->isEnabled() && window.pbQuit()->isEnabled());
    EXPECT_FALSE(window.PollTimer()->isActive());
  }
}

TEST_F(FirmwareWindowTest, TheCloseBoxWaitsForTheRunAndNoKeyClosesTheWindow) {
  bench.Report(0, 0, 5, 1, 0x415);
  winFirmwareUpdate window(bench.System);
  ASSERT_TRUE(PressReturnEnterEscapeOnEveryControl(window));  // idle
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(dialogs.Messages.isEmpty());  // nor was "Start Update" pressed

  Start(window);
  RunFor(window, clock, 1000);
  dialogs.Messages.clear();
  // Both the close box and reject are refused during a run, each with its own message.
  window.close();
  window.reject();
  EXPECT_EQ(dialogs.Messages, QStringList(2, QStringLiteral("Please wait until firmware update is complete")));
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.PollTimer()->isActive());

  // 29 s in all ends the 100-byte run without a shipped report; keys still do nothing and only
  // close() shuts the window.
  RunFor(window, clock, 28000);
  EXPECT_FALSE(window.PollTimer()->isActive());
  ASSERT_TRUE(PressReturnEnterEscapeOnEveryControl(window));
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(FirmwareWindowTest, DestroyedMidRunNothingMoreIsSent) {
  bench.Report(0, 0, 5, 1, 0x415);
  auto window = std::make_unique<winFirmwareUpdate>(bench.System);
  Start(*window);
  RunFor(*window, clock, 5200);
  const std::size_t sent = bench.Links[0].Sent().size();
  window.reset();
  // Destroying the window clears the static open flag.
  EXPECT_FALSE(winFirmwareUpdate::IsWindowOpen());
  // Thirty more seconds with events pumped add no frame, so the window's tasks stop with it.
  clock.AdvanceMs(30000);
  Pump();
  EXPECT_EQ(bench.Links[0].Sent().size(), sent);
}

}  // namespace
