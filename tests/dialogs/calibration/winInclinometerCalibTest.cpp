/*
 * Drives the inclinometer zero-adjustment dialog with its poll timer stopped, each tick advancing
 * the manual clock 100 ms and then calling PollTimer_Action. A run is Start, which sends a clear
 * command, then a 10 s wait and a first sampling phase. The dialog then waits for rotation and
 * Continue, and a second sampling phase ends by sending the averaged offset. The tests check the
 * commands on the recording connection, the recorded message boxes, buttons, firmware gating, the
 * service and develop arguments, and closing mid-run. App() arguments and stage code outlive a
 * test, so TearDown clears the arguments and stage-code tests set the code back.
 */
#include "dialogs/calibration/winInclinometerCalib.h"

#include "GaugeDialogTest.h"
#include "HexBytes.h"
#include "LayoutCheck.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = winInclinometerCalib::eAdjustStates;

// A firmware version written into the gauge's reported versions.
struct Version {
  std::uint8_t major, minor, patch;
};

class InclinometerCalib : public GaugeDialogTest<winInclinometerCalib> {
 protected:
  InclinometerCalib() : GaugeDialogTest(QStringLiteral("Garage / rear right"), WheelGaugeClass::eSide::Right) {}

  void SetUp() override {
    // 1.1.3 is a version the Start test shows the dialog accepts.
    SetVersion({1, 1, 3});
    dialog = MakeDialog();
  }
  // Arguments such as --service or --develop must not reach the next test.
  void TearDown() override { App().SetArguments({}); }

  void SetVersion(Version v) {
    gauge->System_FWVersions.Major = v.major;
    gauge->System_FWVersions.Minor = v.minor;
    gauge->System_FWVersions.Patch = v.patch;
  }
  QString Procedure() const { return Child<QLabel>("lProcedureOut")->text(); }
  int Progress() const { return Child<QProgressBar>("pbAdjustProgress")->value(); }

  // One tick stands for one timer period: 100 ms on the manual clock, then one poll.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      clock.AdvanceMs(100);
      dialog->PollTimer_Action();
    }
  }
  // Start, the 10 s wait and the first phase at the given angles.
  void RunFirstPhase(double x, double y) {
    dialog->pbUserAction_Action();
    // After 100 ticks the 10 s delay has only just been reached and the run still waits; the 101st
    // tick starts sampling.
    Tick(101);
    gauge->Incl_XAxisRaw = x;
    gauge->Incl_YAxisRaw = y;
    // The angles are set after the wait, so each of the 21 first-phase samples reads them. The
    // 21st tick leaves the dialog waiting for rotation.
    Tick(21);
  }
  // Continue, then the second angles. 21 ticks end the phase and send the offset; fewer leave it
  // still sampling.
  void RunSecondPhase(double x, double y, int ticks = 21) {
    dialog->pbUserAction_Action();
    gauge->Incl_XAxisRaw = x;
    gauge->Incl_YAxisRaw = y;
    Tick(ticks);
  }
  void ExpectButtons(bool close, bool action, bool reset) const {
    EXPECT_EQ(Button("pbCloseButton")->isEnabled(), close);
    EXPECT_EQ(Button("pbUserAction")->isEnabled(), action);
    EXPECT_EQ(Button("pbResetAdjustment")->isEnabled(), reset);
    // AutoNull stays enabled in every state, unlike the other three buttons.
    EXPECT_TRUE(Button("pbUseAutoNull")->isEnabled());
  }
};

// The service group shows only if --service was set when the dialog was built, hence the new
// dialog after setting it. A dialog built without MakeDialog shows its own timer running at 100
// ms.
TEST_F(InclinometerCalib, OpensIdleWithTheServiceGroupHidden) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Inclinometer zero adjustment - Garage / rear right"));
  EXPECT_EQ(dialog->AdjustState(), State::Idle);
  EXPECT_EQ(Child<QLabel>("lAngleOut")->text(), QStringLiteral("-"));
  EXPECT_EQ(Button("pbUserAction")->text(), QStringLiteral("Start"));
  EXPECT_EQ(Procedure(), winInclinometerCalib::kProcedureStart());
  EXPECT_EQ(Progress(), 0);
  EXPECT_EQ(Child<QProgressBar>("pbAdjustProgress")->maximum(), 100);
  EXPECT_FALSE(Child<QGroupBox>("gpFactoryZero")->isVisibleTo(dialog.get()));
  EXPECT_TRUE(Child<QGroupBox>("gpAdjustment")->isVisibleTo(dialog.get()));
  EXPECT_EQ(Button("pbUseAutoNull")->text(), QStringLiteral("AutoNull"));

  App().SetArguments({QStringLiteral("--service")});
  dialog = MakeDialog();
  EXPECT_TRUE(Child<QGroupBox>("gpFactoryZero")->isVisibleTo(dialog.get()));

  winInclinometerCalib fresh(gauge);
  auto* timer = fresh.findChild<QTimer*>(QStringLiteral("PollTimer"));
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 100);
}

// Firmware 0.0.0 and 0.2.9 make each of the three buttons show one unsupported message and send
// nothing. 0.3.0, accepted in the next test, is the lowest version seen working.
TEST_F(InclinometerCalib, OldOrUnreportedFirmwareRefusesEveryCommand) {
  for (Version v : {Version{0, 0, 0}, Version{0, 2, 9}}) {
    SetVersion(v);
    dialogs.Messages.clear();
    dialog->pbUserAction_Action();
    dialog->pbResetAdjustment_Action();
    dialog->pbUseAutoNull_Action();
    EXPECT_EQ(dialogs.Messages, QStringList(3, winInclinometerCalib::kDeviceFunctionUnsupported()));
    EXPECT_EQ(dialog->AdjustState(), State::Idle);
    EXPECT_TRUE(conn.Sent().empty());
  }
}

// Start sends one clear command and enters the wait. Only the three versions with patch 5 expect
// the second clear code; 0.4.4 beside 0.4.5 puts the difference on the patch number.
TEST_F(InclinometerCalib, StartClearsTheOffsetByTheCodeOfTheFirmware) {
  struct Case {
    Version version;
    const char* sent;
  };
  for (const Case& c : {Case{{0, 3, 0}, "82 00 00 00 00"}, Case{{0, 5, 0}, "82 00 00 00 00"},
                        Case{{0, 5, 2}, "82 00 00 00 00"}, Case{{1, 0, 0}, "82 00 00 00 00"},
                        Case{{1, 1, 3}, "82 00 00 00 00"}, Case{{0, 4, 4}, "82 00 00 00 00"},
                        Case{{0, 4, 5}, "82 FF 7F FF 7F"}, Case{{0, 5, 5}, "82 FF 7F FF 7F"},
                        Case{{1, 4, 5}, "82 FF 7F FF 7F"}}) {
    SetVersion(c.version);
    dialog = MakeDialog();
    conn.ClearSent();
    dialog->pbUserAction_Action();
    ASSERT_EQ(conn.Sent().size(), 1u);
    EXPECT_EQ(conn.Sent()[0], HexBytes(c.sent)) << int(c.version.minor) << "." << int(c.version.patch);
    EXPECT_EQ(dialog->AdjustState(), State::WaitAfterReset);
  }
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// The reset button sends the zero clear code even on 0.4.5, where Start sends the other one.
// AutoNull during the wait sends its single byte at once without restarting the wait: 30 ticks
// before plus 71 after make the 101 that end it.
TEST_F(InclinometerCalib, ServiceCommandsGoAtOnceAndLeaveTheRunAlone) {
  SetVersion({0, 4, 5});
  dialog->pbResetAdjustment_Action();
  ASSERT_EQ(conn.Sent().size(), 1u);
  EXPECT_EQ(conn.Sent()[0], HexBytes("82 00 00 00 00"));

  dialog->pbUserAction_Action();
  Tick(30);
  conn.ClearSent();
  dialog->pbUseAutoNull_Action();
  ASSERT_EQ(conn.Sent().size(), 1u);
  EXPECT_EQ(conn.Sent()[0], HexBytes("81"));
  EXPECT_EQ(dialog->AdjustState(), State::WaitAfterReset);
  Tick(71);
  EXPECT_EQ(dialog->AdjustState(), State::SampleFirst);
}

TEST_F(InclinometerCalib, WalksThroughTheRunAtTimerTicks) {
  dialog->pbUserAction_Action();
  EXPECT_EQ(dialog->AdjustState(), State::WaitAfterReset);
  ExpectButtons(false, false, false);
  EXPECT_EQ(Button("pbUserAction")->text(), QStringLiteral("Continue"));
  EXPECT_EQ(Procedure(), winInclinometerCalib::kProcedureWait());

  // Progress counts the wait in percent, so 50 of 100 ticks shows 50.
  Tick(50);
  EXPECT_EQ(Progress(), 50);
  Tick(50);
  EXPECT_EQ(Progress(), 100);  // exactly at the end the delay has not yet elapsed
  EXPECT_EQ(dialog->AdjustState(), State::WaitAfterReset);
  Tick();
  EXPECT_EQ(Progress(), 0);
  EXPECT_EQ(dialog->AdjustState(), State::SampleFirst);
  EXPECT_TRUE(dialog->AdjSamplesX().empty());
  ExpectButtons(false, false, false);
  EXPECT_EQ(Procedure(), winInclinometerCalib::kProcedureWait());

  dialog->pbUserAction_Action();  // the disabled button does nothing here
  Tick(20);
  EXPECT_EQ(dialog->AdjustState(), State::SampleFirst);
  Tick();
  // The 21st sampling tick moves on to waiting for rotation, with 21 samples on each axis.
  EXPECT_EQ(dialog->AdjustState(), State::WaitRotation);
  EXPECT_EQ(dialog->AdjSamplesX().size(), 21u);
  EXPECT_EQ(dialog->AdjSamplesY().size(), 21u);
  ExpectButtons(false, true, false);
  EXPECT_EQ(Button("pbUserAction")->text(), QStringLiteral("Continue"));
  EXPECT_EQ(Procedure(), winInclinometerCalib::kProcedureSecondSample());
  // Waiting for rotation has no time-out: 30 more ticks leave it there.
  Tick(30);
  EXPECT_EQ(dialog->AdjustState(), State::WaitRotation);

  dialog->pbUserAction_Action();
  EXPECT_EQ(dialog->AdjustState(), State::SampleSecond);
  ExpectButtons(false, false, false);
  EXPECT_EQ(Procedure(), winInclinometerCalib::kProcedureWait());
  Tick(20);
  // The second phase starts from empty sample lists, so 20 ticks give 20 samples.
  EXPECT_EQ(dialog->AdjSamplesX().size(), 20u);
  Tick();
  EXPECT_EQ(dialog->AdjSamplesX().size(), 21u);
  EXPECT_EQ(dialog->AdjustState(), State::Idle);
  ExpectButtons(true, true, true);
  EXPECT_EQ(Button("pbUserAction")->text(), QStringLiteral("Start"));
  EXPECT_EQ(Procedure(), winInclinometerCalib::kProcedureStart());
}

// The first position averages 0.40 and -0.10 and the second 0.20 and 0.30, so the offset carries
// means of 0.30 and 0.10 in one command. The tick inside the message box shows the run is already
// Idle when the box appears, so a poll during it cannot send again.
TEST_F(InclinometerCalib, SendsTheMeanOfBothPositionsAndSaysSo) {
  RunFirstPhase(0.40, -0.10);
  conn.ClearSent();
  // A tick inside the closing box finds the run over.
  dialogs.WhileShown = [&](const QString&) {
    Tick();
    EXPECT_EQ(dialog->AdjustState(), State::Idle);
  };
  RunSecondPhase(0.20, 0.30);
  ASSERT_EQ(conn.Sent().size(), 1u);
  EXPECT_EQ(conn.Sent()[0], HexBytes("82 E2 FF F6 FF"));
  EXPECT_EQ(dialogs.Messages, QStringList{winInclinometerCalib::kAdjustmentComplete()});
}

TEST_F(InclinometerCalib, AnOffsetTheGaugeWouldNotTakeIsNotReportedAsDone) {
  struct Case {
    double x, y;
  };
  // 100 degrees is beyond the gauge's range; a saturated 327.67 on both axes
  // would read as the clear code.
  for (const Case& c : {Case{100.0, 0.0}, Case{0.0, -100.0}, Case{327.67, 327.67}}) {
    // Each case builds a new dialog. A refused offset sends nothing and shows the out-of-range
    // message in place of the completion message, and the run still ends Idle.
    dialog = MakeDialog();
    dialogs.Messages.clear();
    RunFirstPhase(c.x, c.y);
    conn.ClearSent();
    RunSecondPhase(c.x, c.y);
    EXPECT_TRUE(conn.Sent().empty()) << c.x;
    EXPECT_EQ(dialogs.Messages, QStringList{winInclinometerCalib::kErrOffsetOutOfRange()});
    EXPECT_EQ(dialog->AdjustState(), State::Idle);
  }
}

// In WaitReconnect, Start shows the not-connected message and stays Idle. Later the second phase
// is left one tick short and the link drops. The closing tick finds it down, so nothing is sent
// and the run ends Idle with the same message.
TEST_F(InclinometerCalib, NeedsTheLinkToStartAndToSend) {
  conn.SetState(eConnState::WaitReconnect);
  dialog->pbUserAction_Action();
  EXPECT_EQ(dialogs.Messages, QStringList{winInclinometerCalib::kErrGaugeNotConnected()});
  EXPECT_EQ(dialog->AdjustState(), State::Idle);
  EXPECT_TRUE(conn.Sent().empty());

  conn.SetState(eConnState::Connected);
  dialogs.Messages.clear();
  RunFirstPhase(0.4, 0.1);
  conn.ClearSent();
  RunSecondPhase(0.2, 0.3, 20);
  conn.SetState(eConnState::Disconnected);
  Tick();
  EXPECT_TRUE(conn.Sent().empty());
  EXPECT_EQ(dialogs.Messages, QStringList{winInclinometerCalib::kErrGaugeNotConnected()});
  EXPECT_EQ(dialog->AdjustState(), State::Idle);
}

TEST_F(InclinometerCalib, ShowsTheLiveAngleByTheStageCode) {
  // AngleText rounds to two decimals and drops a leading zero, as -0.5 becomes "-.50°". Stage code
  // 0 appends Y after " Zedize: " and stage code 3 shows only X; the live label follows at the
  // next tick.
  EXPECT_EQ(winInclinometerCalib::AngleText(1.234, -0.5, 3), QStringLiteral("1.23°"));
  EXPECT_EQ(winInclinometerCalib::AngleText(-0.5, 12.345, 0), QStringLiteral("-.50° Zedize: 12.35°"));
  App().SetStageCode(0);
  gauge->Incl_XAxisRaw = 0.25;
  gauge->Incl_YAxisRaw = -1.0;
  Tick();
  EXPECT_EQ(Child<QLabel>("lAngleOut")->text(), QStringLiteral(".25° Zedize: -1.00°"));
  App().SetStageCode(3);
  Tick();
  EXPECT_EQ(Child<QLabel>("lAngleOut")->text(), QStringLiteral(".25°"));
}

// Closed in the wait after Start or in the second sampling phase (whose end
// would send the offset): however long the time then runs, its timer stays
// still and nothing more is sent.
TEST_F(InclinometerCalib, ClosingDuringTheWaitSendsNothingMore) {
  struct Case {
    const char* name;
    int ticksBeforeClosing;  // after Start
    bool pressContinue;
    State state;
  };
  // 30 ticks lie inside the 10 s wait. 122 ticks are 101 to end the wait plus 21 for the first
  // phase, so Continue then starts the second phase.
  for (const Case& c : {Case{"wait after the reset", 30, false, State::WaitAfterReset},
                        Case{"second sampling phase", 122, true, State::SampleSecond}}) {
    dialog = MakeDialog();
    dialog->show();
    auto* timer = Child<QTimer>("PollTimer");
    // The timer is started for real here, so the test can show that closing stops it.
    timer->start();
    dialog->pbUserAction_Action();
    Tick(c.ticksBeforeClosing);
    if (c.pressContinue) dialog->pbUserAction_Action();
    ASSERT_EQ(dialog->AdjustState(), c.state) << c.name;
    conn.ClearSent();
    dialog->close();
    EXPECT_FALSE(dialog->isVisible()) << c.name;
    // Thirty seconds, ticked as the timer would while it runs.
    for (int i = 0; i < 300; ++i) {
      clock.AdvanceMs(100);
      // Timeout is emitted only while the timer is active, as a running timer would emit it.
      if (timer->isActive()) QMetaObject::invokeMethod(timer, "timeout");
    }
    EXPECT_FALSE(timer->isActive()) << c.name;
    EXPECT_EQ(dialog->AdjustState(), c.state) << c.name;
    EXPECT_TRUE(conn.Sent().empty()) << c.name;
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << c.name;
  }
}

// With --develop the first phase ends in a box listing sample counts and samples. The second phase
// shows the completion box first and, last, the formula with each axis's two means halved and
// summed.
TEST_F(InclinometerCalib, WithDevelopShowsTheSamplesAndTheFormula) {
  App().SetArguments({QStringLiteral("--develop")});
  RunFirstPhase(0.5, -0.25);
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].startsWith(QStringLiteral("X: 20\nY: 20\n\n0.5, -0.25\n0.5, -0.25")))
      << dialogs.Messages[0].toStdString();
  RunSecondPhase(0.25, 0.75);
  ASSERT_EQ(dialogs.Messages.size(), 4);
  EXPECT_EQ(dialogs.Messages[1], winInclinometerCalib::kAdjustmentComplete());
  EXPECT_EQ(dialogs.Messages[3], QStringLiteral("X: 0.5*(0.5 + 0.25) = 0.375\nY: 0.5*(-0.25 + 0.75) = 0.25"));
}

// Escape, Return and Enter on either focused button must neither close the dialog nor start a run.
TEST_F(InclinometerCalib, NeitherReturnNorEscapeCloses) {
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  for (const char* name : {"pbUserAction", "pbCloseButton"}) {
    QPushButton* focused = Button(name);
    focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focused) << name;
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(focused, key);
    EXPECT_TRUE(dialog->isVisible()) << name;
    EXPECT_EQ(dialog->AdjustState(), State::Idle) << name;
  }
  EXPECT_TRUE(conn.Sent().empty());
}

// The service group shown, a development build's both angles at the widest
// the gauge reports, in every state's texts.
TEST_F(InclinometerCalib, WidestValuesFitTheirRoom) {
  App().SetArguments({QStringLiteral("--service")});
  App().SetStageCode(0);
  dialog = MakeDialog();
  dialog->show();
  // -327.68 is the widest value both angle texts must show in full.
  gauge->Incl_XAxisRaw = -327.68;
  gauge->Incl_YAxisRaw = -327.68;
  const auto expectFits = [&](const char* when) {
    const QStringList faults = TextsWiderThanTheirRoom(*dialog);
    EXPECT_TRUE(faults.isEmpty()) << when << ": " << faults.join(QLatin1Char('\n')).toStdString();
  };
  Tick();
  ASSERT_EQ(Child<QLabel>("lAngleOut")->text(), QStringLiteral("-327.68° Zedize: -327.68°"));
  expectFits("idle");
  RunFirstPhase(-327.68, -327.68);
  expectFits("waiting for the rotation");
  // TearDown clears only the arguments, so the stage code is set to 3 here, as in the other
  // stage-code test.
  App().SetStageCode(3);
}

// The average of nothing is 0; otherwise it is the plain mean.
TEST(InclinometerAverage, IsTheMeanAndZeroForNothing) {
  EXPECT_EQ(winInclinometerCalib::Average({}), 0.0);
  EXPECT_DOUBLE_EQ(winInclinometerCalib::Average({0.4, 0.2}), 0.3);
}

}  // namespace
