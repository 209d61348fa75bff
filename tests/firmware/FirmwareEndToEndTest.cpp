// The firmware window against simulated gauges with a boot loader, over the
// simulated classic Bluetooth link, in manual time.
#include "firmware/winFirmwareUpdate.h"

#include "FirmwareTestSystem.h"
#include "FirmwareWindowPictures.h"
#include "RecordingDialogs.h"
#include "SimBluetooth.h"
#include "SimBootLoader.h"
#include "connections/BTCL_ConnClass.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// kOld reads as 0.5.1 in the window and kShipped is 0.5.2, the classic version that SetUp passes
// to SetFirmware. So each gauge is first offered the update and reads as up to date once its boot
// loader has activated the image.
const std::array<std::uint8_t, 6> kOld{0, 0, 0, 0, 5, 1};
const std::array<std::uint8_t, 6> kShipped{0, 0, 0, 0, 5, 2};
// 640 bytes in 32-byte blocks give 20 blocks. At one block per 100 ms that is 2 s of writing per
// gauge.
constexpr std::size_t kImageSize = 640;  // 20 blocks: 2 s of writing

class FirmwareEndToEndTest : public ::testing::Test {
 protected:
  // Time moves only when Run advances this clock. Members are built in order of declaration, so
  // the clock and its scope exist before the simulated links and gauges and are destroyed after
  // them.
  ManualClock clock;
  ScopedClock scopedClock{clock};
  SimBluetooth bt;
  RecordingDialogs dialogs;
  SimClassicGauge left{QStringLiteral("00:06:66:00:00:01")};
  SimClassicGauge right{QStringLiteral("00:06:66:00:00:02")};
  SimBootLoader leftBoot{left.Gauge(), kTestGuardWord, kShipped};
  SimBootLoader rightBoot{right.Gauge(), kTestGuardWord, kShipped};
  std::shared_ptr<const ByteBuffer> image = CountingImage(kImageSize);
  std::unique_ptr<FirmwareTestSystem> bench;
  // Microsecond time of the next stream round. Starting at 0 makes the first slice of Run stream
  // at once.
  double nextRound = 0.0;

  void SetUp() override {
    WheelGaugeClass::SetGuardWords(std::nullopt, kTestGuardWord);
    // The counting image goes in as the L471 classic image, with classic version 0.5.2 and LE
    // version 1.1.3.
    winFirmwareUpdate::SetFirmware(nullptr, image, nullptr, 0, 5, 2, 1, 1, 3);
    for (SimClassicGauge* peer : {&left, &right}) {
      // The gauges get their old versions and are added to the RFCOMM simulation before the system
      // starts. The 1.5 s run then lets both links come up and report, and the assertion confirms
      // each gauge reported minor 5 before any test begins.
      peer->SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
      peer->Gauge().Values().FWVersions = kOld;
      bt.Rfcomm.Add(*peer);
    }
    bench = std::make_unique<FirmwareTestSystem>(
        std::array<const char*, 4>{"00:06:66:00:00:01", "00:06:66:00:00:02", "", ""});
    ASSERT_TRUE(bench->System->Start(GaugeSystemClass::eConnType::Bluetooth, nullptr));
    Run(1500);
    for (int p : {0, 1}) ASSERT_EQ(bench->System->GetWheelGauge(p)->System_FWVersions.Minor, 5) << p;
  }
  void TearDown() override {
    // The system is stopped before the bench that owns it is released. The guard words and
    // firmware are then cleared so that no later test inherits them.
    bench->System->Stop();
    bench.reset();
    WheelGaugeClass::SetGuardWords(std::nullopt, std::nullopt);
    winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0);
  }

  static void Pump() {
    // Several passes, so that work posted while handling events also runs within the same 10 ms
    // slice.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }
  // Time moves in 10 ms slices; the gauges stream a round every 100 ms, as a
  // live gauge keeps its link busy; the window polls every 50 ms.
  void Run(double ms, winFirmwareUpdate* window = nullptr, const std::function<void(double)>& at = {}) {
    // For example, Run(40000) makes 4000 slices. Each slice advances the clock, pumps events,
    // streams a round when one is due, polls the window and calls the hook.
    for (double done = 0; done < ms; done += 10) {
      clock.AdvanceMs(10);
      Pump();
      if (clock.Microseconds() >= nextRound) {
        for (SimClassicGauge* peer : {&left, &right}) peer->Gauge().StreamRound();
        nextRound = clock.Microseconds() + 100000.0;
      }
      // (done + 10) is a multiple of 50 on every fifth slice, so the window is polled at 50, 100,
      // 150 ms and so on, and only while its poll timer runs.
      if (window && window->PollTimer()->isActive() && static_cast<int>(done + 10) % 50 == 0)
        window->PollTimer_Action();
      // The hook gets the milliseconds elapsed after this slice, such as 6000 for the link loss
      // below.
      if (at) at(done + 10);
    }
  }
  // Runs a window's update until its run has ended.
  void RunUpdate(winFirmwareUpdate& window, const std::function<void(double)>& at = {}) {
    window.pbStartUpdate()->click();
    Run(40000, &window, at);
    // The poll timer stopping marks the end of the window's run. 40 s leaves room for the 20
    // blocks and the waits around them.
    EXPECT_FALSE(window.PollTimer()->isActive());
  }
  QByteArray Flashed() const {
    QByteArray expected = image->ToQByteArray();
    // The flash should hold the image and then 0xFF up to kFlashSize, since the 20 blocks write
    // only the first 640 bytes.
    expected.append(QByteArray(SimBootLoader::kFlashSize - kImageSize, char(0xFF)));
    return expected;
  }
};

TEST_F(FirmwareEndToEndTest, AFullRunBringsBothGaugesUpToDate) {
  winFirmwareUpdate window(bench->System);
  // Before the run, the box shows the gauge's reported 0.5.1 with the classic suffix.
  EXPECT_EQ(window.cbUpdate(0)->text(), "0.5.1_CL");
  EXPECT_TRUE(window.cbUpdate(1)->isChecked());
  RunUpdate(window);
  EXPECT_EQ(dialogs.Messages, (QStringList{"Do not switch the devices off during update!", "Update complete"}));
  for (SimBootLoader* boot : {&leftBoot, &rightBoot}) {
    // Each boot loader sees exactly one erase, all 20 blocks and one activation, and ends up with
    // the same flash contents.
    EXPECT_EQ(boot->Erases(), 1);
    EXPECT_EQ(boot->BlocksWritten(), 20);
    EXPECT_EQ(boot->Activations(), 1);
    EXPECT_TRUE(boot->Flash() == Flashed());
  }
  EXPECT_EQ(window.cbUpdate(0)->text(), "0.5.2_CL (up to date)");
  EXPECT_EQ(window.cbUpdate(1)->text(), "0.5.2_CL (up to date)");
}

TEST_F(FirmwareEndToEndTest, ALinkLossDuringTheBlocksNamesTheGaugeAndANewWindowThenSucceeds) {
  {
    winFirmwareUpdate window(bench->System);
    RunUpdate(window, [&](double ms) {
      // At 6000 ms the right gauge is in its block phase. Only that gauge fails, and the message
      // names its position.
      if (ms == 6000) right.Drop();  // amid the blocks
    });
    ASSERT_EQ(dialogs.Messages.size(), 2);
    EXPECT_EQ(dialogs.Messages.back(), "Update not complete:\nFront right: link lost");
    // The left gauge finishes and activates even though its neighbour lost its link.
    EXPECT_EQ(leftBoot.Activations(), 1);
    EXPECT_EQ(rightBoot.Activations(), 0);
    EXPECT_EQ(window.cbUpdate(0)->text(), "0.5.2_CL (up to date)");
    EXPECT_EQ(window.cbUpdate(1)->text(), "0.5.1_CL");
  }
  // The link has come back by now.
  ASSERT_EQ(bench->System->GetWheelGauge(1)->GetConnState(), eConnState::Connected);
  winFirmwareUpdate again(bench->System);
  RunUpdate(again);
  ASSERT_EQ(dialogs.Messages.size(), 4);
  EXPECT_EQ(dialogs.Messages.back(), "Update complete");
  EXPECT_EQ(rightBoot.Activations(), 1);
  EXPECT_TRUE(rightBoot.Flash() == Flashed());
  // The second window leaves out the gauge already at 0.5.2, so the left boot loader still counts
  // one erase.
  EXPECT_EQ(leftBoot.Erases(), 1);  // the gauge already up to date is left alone
}

TEST_F(FirmwareEndToEndTest, PictureDuringARun) {
  if (PictureFolder().isEmpty()) GTEST_SKIP() << "ALIGNORA_PICTURE_DIR not set";
  // A three-digit patch checks that the box text has room for it.
  right.Gauge().Values().FWVersions = {0, 0, 0, 0, 4, 200};  // a version with three digits
  // Asks the gauge again so the system holds the new version before the window reads it. The 500
  // ms run lets the answer arrive.
  bench->System->GetWheelGauge(1)->SystemRequestBasicInfo();
  Run(500);
  winFirmwareUpdate window(bench->System);
  EXPECT_EQ(window.cbUpdate(1)->text(), "0.4.200_CL");
  window.pbStartUpdate()->click();
  // Runs 6.2 s into the update so the picture shows the window mid-run. Then 30 s let the run end
  // before the window is destroyed.
  Run(6200, &window);
  EXPECT_TRUE(SavePicture(window, QStringLiteral("firmware.png")));
  Run(30000, &window);
}

}  // namespace
