/*
 * Drives the toe-angle and ride-height sensor adjustment dialog against a simulated gauge on a
 * loopback link, with a manual clock so that the two-second age limit can be crossed at will. The
 * dialog's timer is stopped right after opening, so each test calls Poll itself and delivers the
 * simulator's answers with sendPostedEvents. A poll sequence first asks for the sensor type, then
 * reads the configuration words one per poll, and only then turns Live. Once Live, edits, range
 * changes, analog points and Save become write commands. Commands that reach the simulated gauge
 * are compared as upper-case hex strings.
 */
#include "LayoutCheck.h"
#include "LoopbackGaugeLink.h"
#include "dialogs/calibration/winToeAndRHSensorAdjust.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/Clock.h"
#include "platform/TextConstants.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tuple>

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using Kind = winToeAndRHSensorAdjust::eBasicSensType;
using State = winToeAndRHSensorAdjust::eState;
using Hardware = winToeAndRHSensorAdjust::eHardwareType;

// Sensor type codes the simulated gauge reports. The toe dialog takes kToeAngle and refuses
// kTriang, and the ride-height dialog takes kLinear, kTriang and kAnalog and refuses kToeAngle;
// NoSensorTest also uses type 1 as an inclinometer.
constexpr std::uint16_t kToeAngle = 2;
constexpr std::uint16_t kLinear = 3;
constexpr std::uint16_t kTriang = 4;
constexpr std::uint16_t kAnalog = 5;

class SensorAdjustTest : public ::testing::Test {
 protected:
  // The gauge and link are wired both ways before any dialog opens. Tests that need no transport
  // call ConnectTo(nullptr) afterwards.
  SensorAdjustTest() {
    gauge->Name = QStringLiteral("Demo / front right");
    link.Associate(gauge.get());
    gauge->ConnectTo(&link);
  }

  SimGaugeValues& Sim() { return link.Sim().Values(); }

  // Opens the dialog as the menu does, then leaves the polling to the test.
  void Open(Kind kind) {
    // Creating and showing the dialog starts its 100 ms timer, and stopping the timer at once
    // leaves every poll to the test. Assigning a new dialog destroys the previous one, which the
    // loop tests rely on when they reopen.
    dialog = std::make_unique<winToeAndRHSensorAdjust>(nullptr, gauge, kind);
    dialog->show();
    dialog->PollTimer()->stop();
  }

  // Lets the simulated gauge's answers arrive.
  static void Deliver() { QCoreApplication::sendPostedEvents(); }

  // One poll; the commands that reached the gauge during it, as hex.
  QStringList PollOnce() {
    // Clearing first means the result holds only this poll's commands, not those left by earlier
    // polls or writes.
    link.Sim().ClearCommands();
    dialog->Poll();
    Deliver();
    return Commands();
  }

  QStringList Commands() const {
    QStringList hex;
    for (const ByteBuffer& c : link.Sim().Commands()) hex << c.ToHex().toUpper();
    return hex;
  }

  // Joins each poll's commands in order. A poll that sends nothing adds nothing, so PollTimes(4)
  // on the triangulation path yields exactly its four reads.
  QStringList PollTimes(int polls) {
    QStringList all;
    for (int i = 0; i < polls; ++i) all << PollOnce();
    return all;
  }

  // Opens a dialog whose sensor answers at once, polled until it shows live values.
  void OpenLive(Kind kind, std::uint16_t type) {
    // The simulator reports the type before the dialog opens, so detection succeeds on the first
    // request.
    if (kind == Kind::Toe) {
      Sim().ToeSensType = type;
    } else {
      Sim().RHSensType = type;
    }
    Open(kind);
    // Six polls cover the toe path: type request, type answer, three word reads and the turn to
    // Live, as traced in ToeSensorDetectedReadBackAndLive. Seven cover the ride-height path, as
    // traced for triangulation.
    PollTimes(kind == Kind::Toe ? 6 : 7);
    ASSERT_EQ(dialog->State(), State::Live);
    // Drops the start-up requests so that a test sees only the commands that follow.
    link.Sim().ClearCommands();
  }

  // What a user does: select the field's text and type over it.
  static void Type(QLineEdit* field, const QString& text) {
    // selectAll first, so the typed keys replace the old text instead of appending to it.
    // keyClicks sends real key events, as a user's typing would.
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  static void Leave(QWidget* control, Qt::FocusReason reason = Qt::TabFocusReason) {
    // A synthetic focus-out sent straight to the widget, without moving real focus. The reason
    // decides the outcome: a Tab-reason leave commits an edit, a PopupFocusReason leave does not.
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(control, &out);
  }

  // Types into a field and leaves it; the commands that went out.
  QStringList Enter(QLineEdit* field, const QString& text) {
    // The usual way a test writes a field: type, leave with the Tab reason, then deliver the
    // answers.
    link.Sim().ClearCommands();
    Type(field, text);
    Leave(field);
    Deliver();
    return Commands();
  }

  // True when nothing can be adjusted or saved, which is the state before the words come back and
  // after no sensor is found.
  bool AllDisabled() const {
    return !dialog->gpAdjustSensorLinear()->isEnabled() && !dialog->gpAdjustSensorTriang()->isEnabled() &&
           !dialog->gpAdjustSensorAnalog()->isEnabled() && !dialog->pbSave()->isEnabled();
  }

  // The clock and its ScopedClock are declared before the link, gauge and dialog, so they are
  // built first and destroyed last. AdvanceMs then sets the time the dialog sees when it judges a
  // value stale.
  ManualClock clock;
  ScopedClock scopedClock{clock};
  LoopbackGaugeLink link;
  std::shared_ptr<WheelGaugeClass> gauge = std::make_shared<WheelGaugeClass>("FR", WheelGaugeClass::eSide::Right);
  std::unique_ptr<winToeAndRHSensorAdjust> dialog;
};

// --- Window ---------------------------------------------------------------------------

TEST_F(SensorAdjustTest, LayoutTextsAndStartState) {
  Open(Kind::Toe);
  EXPECT_EQ(dialog->windowTitle(), "Toe-angle and ride-height sensor adjustment - Demo / front right");
  // The size is fixed: minimum equals maximum, and the window has no minimize or maximize buttons.
  EXPECT_EQ(dialog->size(), QSize(640, 480));
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(dialog->lLinearOffset0()->text(), "Offset sensor 1");
  EXPECT_EQ(dialog->lLinearOffset2()->text(), "Offset sensor 3");
  EXPECT_EQ(dialog->lMeasuredRawValue()->text(), "Measured raw value:");
  EXPECT_EQ(dialog->pbSetAnalogSensPosB()->text(), "Set Position B");
  EXPECT_EQ(dialog->gpAdjustSensorAnalog()->title(), "Adjust analog sensor");
  EXPECT_EQ(dialog->pbCloseButton()->text(), "OK");
  ASSERT_EQ(dialog->pmTriangRange()->count(), 2);
  EXPECT_EQ(dialog->pmTriangRange()->itemText(0), "50 mm");
  EXPECT_EQ(dialog->pmTriangRange()->itemText(1), "100 mm");
  EXPECT_EQ(dialog->pmTriangRange()->currentIndex(), 0);
  for (QLabel* out : {dialog->lSensorTypeOut(), dialog->lSensorFirmwareOut(), dialog->lMeasuredValueOut(),
                      dialog->lMeasuredRawValueOut()})
    EXPECT_EQ(out->text(), "-");
  for (QLineEdit* field : {dialog->tfLinearOffset0(), dialog->tfTriangOffset(), dialog->tfAnalogPos()})
    EXPECT_TRUE(field->text().isEmpty());
  // Placed in window coordinates, also inside a group.
  EXPECT_EQ(dialog->tfTriangOffset()->mapTo(dialog.get(), QPoint(0, 0)), QPoint(500, 275));
  EXPECT_EQ(dialog->pbSetAnalogSensPosA()->mapTo(dialog.get(), QPoint(0, 0)), QPoint(340, 75));
  // No push button is default or autoDefault, so Return in any field presses none of them.
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();
  // Before any poll, every group and Save are disabled and the dialog waits in RequestInfo.
  EXPECT_TRUE(AllDisabled());
  EXPECT_EQ(dialog->State(), State::RequestInfo);
}

TEST_F(SensorAdjustTest, EveryTextComesFromItsKey) {
  // Texts are looked up when the dialog is built, so keys set before Open and cleared right after
  // still show.
  SetTextConstant("winToeAndRHSensorAdjust.kTitle", "Sensorabgleich");
  SetTextConstant("winToeAndRHSensorAdjust.kCaptionSave", "Speichern");
  Open(Kind::RideHeight);
  ClearTextConstants();
  EXPECT_EQ(dialog->windowTitle(), "Sensorabgleich - Demo / front right");
  EXPECT_EQ(dialog->pbSave()->text(), "Speichern");
}

TEST_F(SensorAdjustTest, TimerRunsFromOpeningUntilTheWindowCloses) {
  // A dialog that is built but not shown has an idle timer. Showing it starts a repeating 100 ms
  // timer, closing stops it, and without a poll no command goes out.
  dialog = std::make_unique<winToeAndRHSensorAdjust>(nullptr, gauge, Kind::Toe);
  EXPECT_FALSE(dialog->PollTimer()->isActive());
  dialog->show();
  EXPECT_TRUE(dialog->PollTimer()->isActive());
  EXPECT_EQ(dialog->PollTimer()->interval(), 100);
  EXPECT_FALSE(dialog->PollTimer()->isSingleShot());
  dialog->pbCloseButton()->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->PollTimer()->isActive());
  EXPECT_TRUE(link.Sim().Commands().empty());
}

TEST_F(SensorAdjustTest, ReturnAndEscapePressNoButtonAndCloseNothing) {
  // Return in an offset field or on OK, and Escape, neither close the dialog nor commit the
  // unedited offset.
  OpenLive(Kind::Toe, kToeAngle);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  dialog->tfLinearOffset0()->setFocus();
  QTest::keyClick(dialog->tfLinearOffset0(), Qt::Key_Return);
  QTest::keyClick(dialog->tfLinearOffset0(), Qt::Key_Escape);
  dialog->pbCloseButton()->setFocus();
  QTest::keyClick(dialog->pbCloseButton(), Qt::Key_Return);
  Deliver();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(Commands().isEmpty());  // neither Save nor an unedited field
}

// With no gauge, the title drops the name part, and ten polls, Save and a direct write queue
// nothing.
TEST_F(SensorAdjustTest, ANullGaugePollsNothing) {
  gauge.reset();
  Open(Kind::Toe);
  EXPECT_EQ(dialog->windowTitle(), "Toe-angle and ride-height sensor adjustment");
  for (int i = 0; i < 10; ++i) dialog->Poll();
  dialog->pbSave()->click();
  dialog->AdjustLinearSensOffset(0, "1");
  EXPECT_TRUE(link.Queued().empty());
}

// --- Detection and read-back --------------------------------------------------------------

TEST_F(SensorAdjustTest, ToeSensorDetectedReadBackAndLive) {
  // Offset words are signed hundredths of a millimetre: 250 shows 2.50, 0xFC18 (−1000) shows
  // −10.00 and 0 shows .00.
  Sim().ToeFirmwareMajor = 1;
  Sim().ToeFirmwareMinor = 4;
  Sim().ToeConfig = {250, 0xFC18, 0};
  Open(Kind::Toe);

  // The first poll asks for the type (8A). The answer is applied on the second poll, which sends
  // nothing and fills in type, firmware and hardware.
  EXPECT_EQ(PollOnce(), QStringList{"8A"});
  EXPECT_EQ(dialog->lSensorTypeOut()->text(), "-");

  EXPECT_TRUE(PollOnce().isEmpty());
  EXPECT_EQ(dialog->lSensorTypeOut()->text(), "toe angle");
  EXPECT_EQ(dialog->lSensorFirmwareOut()->text(), "1.4");
  EXPECT_EQ(dialog->HardwareType(), Hardware::Linear);
  EXPECT_TRUE(AllDisabled());  // nothing to edit before the words are back

  // One read per poll, for words 0, 1 and 2. The fields stay empty until the next poll turns the
  // dialog Live and shows all three.
  EXPECT_EQ(PollOnce(), QStringList{"8B 00"});
  EXPECT_EQ(PollOnce(), QStringList{"8B 01"});
  EXPECT_EQ(PollOnce(), QStringList{"8B 02"});
  EXPECT_TRUE(AllDisabled());
  EXPECT_TRUE(dialog->tfLinearOffset0()->text().isEmpty());

  EXPECT_TRUE(PollOnce().isEmpty());
  EXPECT_EQ(dialog->State(), State::Live);
  EXPECT_EQ(dialog->tfLinearOffset0()->text(), "2.50");
  EXPECT_EQ(dialog->tfLinearOffset1()->text(), "-10.00");
  EXPECT_EQ(dialog->tfLinearOffset2()->text(), ".00");
  EXPECT_TRUE(dialog->gpAdjustSensorLinear()->isEnabled());
  EXPECT_TRUE(dialog->pbSave()->isEnabled());
  EXPECT_FALSE(dialog->gpAdjustSensorTriang()->isEnabled() || dialog->gpAdjustSensorAnalog()->isEnabled());

  // Once Live, a toe dialog sends no requests on its polls.
  EXPECT_TRUE(PollTimes(5).isEmpty());
  EXPECT_EQ(dialog->State(), State::Live);
}

TEST_F(SensorAdjustTest, TriangulationSensorReadsFourWordsAndShowsRangeAndOffset) {
  struct Case {
    std::uint16_t word0;
    const char* row;
  };
  // Word 0 picks the range row: 100 gives "100 mm", and any other word, 0 included, gives "50 mm".
  for (const Case& c : {Case{100, "100 mm"}, Case{50, "50 mm"}, Case{0, "50 mm"}}) {
    Sim().RHSensType = kTriang;
    Sim().RHConfig = {c.word0, 0xFC18, 7, 8};
    Open(Kind::RideHeight);
    EXPECT_EQ(PollOnce(), QStringList{"9A"});
    EXPECT_TRUE(PollOnce().isEmpty());
    EXPECT_EQ(dialog->lSensorTypeOut()->text(), "height triang.");
    EXPECT_EQ(PollTimes(4), (QStringList{"9B 00", "9B 01", "9B 02", "9B 03"}));
    EXPECT_TRUE(AllDisabled());
    EXPECT_TRUE(PollOnce().isEmpty());
    EXPECT_EQ(dialog->State(), State::Live);
    EXPECT_EQ(dialog->pmTriangRange()->currentText(), c.row) << c.word0;
    EXPECT_EQ(dialog->tfTriangOffset()->text(), "-10.00");
    EXPECT_TRUE(dialog->gpAdjustSensorTriang()->isEnabled() && dialog->pbSave()->isEnabled());
    EXPECT_FALSE(dialog->gpAdjustSensorLinear()->isEnabled() || dialog->gpAdjustSensorAnalog()->isEnabled());
    // A Live triangulation dialog asks for the raw value (9F) on every poll.
    EXPECT_EQ(PollOnce(), QStringList{"9F"});
  }
}

TEST_F(SensorAdjustTest, RideHeightTypesPickTheirGroup) {
  struct Case {
    std::uint16_t type;
    Hardware hardware;
    const char* text;
  };
  // Each accepted ride-height type enables only its own group; the triangulation group stays off
  // for both.
  for (const Case& c : {Case{kLinear, Hardware::Linear, "height linear"}, Case{kAnalog, Hardware::Analog, "height analog"}}) {
    OpenLive(Kind::RideHeight, c.type);
    EXPECT_EQ(dialog->HardwareType(), c.hardware);
    EXPECT_EQ(dialog->lSensorTypeOut()->text(), c.text);
    EXPECT_EQ(dialog->gpAdjustSensorLinear()->isEnabled(), c.hardware == Hardware::Linear);
    EXPECT_EQ(dialog->gpAdjustSensorAnalog()->isEnabled(), c.hardware == Hardware::Analog);
    EXPECT_FALSE(dialog->gpAdjustSensorTriang()->isEnabled());
  }
}

class NoSensorTest : public SensorAdjustTest, public ::testing::WithParamInterface<const char*> {};

// Detection gives up on the seventh poll whatever the cause: silence, a type this dialog does not
// take, or no transport. After NoSensor, a valid type answer changes nothing, no further requests
// go out, and every label stays a dash.
TEST_P(NoSensorTest, EndsOnTheSeventhPollAndIgnoresALaterAnswer) {
  const std::string why = GetParam();
  Kind kind = Kind::Toe;
  if (why == "silent") link.Sim().SetMode(SimGauge::Mode::Silent);
  if (why == "inclinometer") Sim().ToeSensType = 1;
  if (why == "ride height type in the toe dialog") Sim().ToeSensType = kTriang;
  if (why == "toe type in the ride-height dialog") {
    Sim().RHSensType = kToeAngle;
    kind = Kind::RideHeight;
  }
  if (why == "no transport") gauge->ConnectTo(nullptr);
  Open(kind);
  for (int poll = 1; poll <= 6; ++poll) {
    EXPECT_NO_THROW(dialog->PollTimer_Action());
    Deliver();
    EXPECT_NE(dialog->State(), State::NoSensor) << poll;
  }
  EXPECT_NO_THROW(dialog->PollTimer_Action());
  EXPECT_EQ(dialog->State(), State::NoSensor);

  // An accepted type, too late.
  gauge->OnMessageReceived(kind == Kind::Toe ? ByteBuffer{0x0A, kToeAngle, 0, 1, 4} : ByteBuffer{0x1A, kTriang, 0, 1, 4});
  link.Sim().ClearCommands();
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(dialog->PollTimer_Action());
  Deliver();
  EXPECT_EQ(dialog->State(), State::NoSensor);
  EXPECT_TRUE(Commands().isEmpty());
  for (QLabel* out : {dialog->lSensorTypeOut(), dialog->lSensorFirmwareOut(), dialog->lMeasuredValueOut(),
                      dialog->lMeasuredRawValueOut()})
    EXPECT_EQ(out->text(), "-");
  EXPECT_TRUE(AllDisabled());
}

INSTANTIATE_TEST_SUITE_P(Causes, NoSensorTest,
                         ::testing::Values("silent", "inclinometer", "ride height type in the toe dialog",
                                           "toe type in the ride-height dialog", "no transport"));

// --- Live values ------------------------------------------------------------------

TEST_F(SensorAdjustTest, LiveToeValueIsShownWhileCurrent) {
  OpenLive(Kind::Toe, kToeAngle);
  Sim().Toe = 1.5;
  link.Sim().SetStreamToe(true);
  link.Sim().StreamRound();
  EXPECT_TRUE(PollOnce().isEmpty());
  EXPECT_EQ(dialog->lMeasuredValueOut()->text(), "1.50 mm");
  EXPECT_EQ(dialog->lMeasuredRawValueOut()->text(), "-");
  // Stream values count only while younger than 2000 ms, so advancing by exactly 2000 ms turns the
  // value into a dash.
  clock.AdvanceMs(2000);
  PollOnce();
  EXPECT_EQ(dialog->lMeasuredValueOut()->text(), "-");
  Sim().Toe = -3.25;
  link.Sim().StreamRound();
  // With the link down, even a fresh stream value shows a dash. After reconnecting, the next round
  // shows −3.25 mm.
  link.SetState(eConnState::Disconnected);
  PollOnce();
  EXPECT_EQ(dialog->lMeasuredValueOut()->text(), "-");
  link.SetState(eConnState::Connected);
  link.Sim().StreamRound();
  PollOnce();
  EXPECT_EQ(dialog->lMeasuredValueOut()->text(), "-3.25 mm");
}

// An analog sensor shows the raw answer in mV, triangulation shows it bare, and a linear sensor
// sends no 9F and shows a dash. The first poll asks, and the answer shows after the second.
TEST_F(SensorAdjustTest, LiveRawValueByHardwareOneRequestPerPoll) {
  struct Case {
    std::uint16_t type;
    const char* raw;
    QStringList perPoll;
  };
  for (const Case& c : {Case{kAnalog, "1234 mV", {"9F"}}, Case{kTriang, "1234", {"9F"}}, Case{kLinear, "-", {}}}) {
    Sim().RHRawValue = 1234;
    Sim().RideHeight = 42.5;
    link.Sim().SetStreamRideHeight(true);
    OpenLive(Kind::RideHeight, c.type);
    link.Sim().StreamRound();
    EXPECT_EQ(PollOnce(), c.perPoll) << c.type;
    EXPECT_EQ(PollOnce(), c.perPoll) << c.type;
    EXPECT_EQ(dialog->lMeasuredRawValueOut()->text(), c.raw) << c.type;
    EXPECT_EQ(dialog->lMeasuredValueOut()->text(), "42.50 mm");
  }
}

TEST_F(SensorAdjustTest, RawValueOlderThanTwoSecondsOrWithoutLinkShowsDash) {
  Sim().RHRawValue = 1234;
  OpenLive(Kind::RideHeight, kAnalog);
  PollOnce();
  PollOnce();
  EXPECT_EQ(dialog->lMeasuredRawValueOut()->text(), "1234 mV");
  // Silent for 2000 ms: the request still goes out each poll, but the old answer is too old and
  // shows a dash.
  link.Sim().SetMode(SimGauge::Mode::Silent);
  clock.AdvanceMs(2000);
  EXPECT_EQ(PollOnce(), QStringList{"9F"});  // still asked
  EXPECT_EQ(dialog->lMeasuredRawValueOut()->text(), "-");
  link.Sim().SetMode(SimGauge::Mode::Normal);
  PollOnce();
  link.SetState(eConnState::Disconnected);
  dialog->Poll();
  EXPECT_EQ(dialog->lMeasuredRawValueOut()->text(), "-");
  // Queued shows that the poll still handed its request to the link while the link was down.
  ASSERT_FALSE(link.Queued().empty());
  EXPECT_EQ(link.Queued().back(), (ByteBuffer{0x9F}));  // handed to the gauge whatever the link does
}

// --- Writes ---------------------------------------------------------------------------

TEST_F(SensorAdjustTest, LinearOffsetsAreWrittenAsExactHundredths) {
  // Offsets are sent as signed hundredths, low byte first, cut rather than rounded: 2.5 → 250 (FA
  // 00), 0.29 → 29 (1D), 1.239 → 123 (7B), −0.004 → 0. The value −12 is limited to −10.00 (18 FC).
  // Decimal commas and surrounding spaces are accepted. A refused text sends nothing, and the
  // field goes back to its word.
  struct Case {
    int field;
    const char* typed;
    const char* sent;  // empty: nothing
    const char* shown;
  };
  const Case cases[] = {
      {0, "2.5", "8C 00 00 FA 00", "2.50"},    {1, "-12", "8C 01 00 18 FC", "-10.00"}, {0, "0.29", "8C 00 00 1D 00", ".29"},
      {0, "-0.004", "8C 00 00 00 00", ".00"}, {0, "1.239", "8C 00 00 7B 00", "1.23"}, {2, "1,5", "8C 02 00 96 00", "1.50"},
      // Only a whole number is taken; the field then shows the word it has.
      {2, "12 mm", "", "1.50"},              {2, "7abc", "", "1.50"},               {2, "1,5,0", "", "1.50"},
      {1, " -2,25 ", "8C 01 00 1F FF", "-2.25"}, {0, "abc", "", "1.23"},           {0, "", "", "1.23"},
      {1, "nan", "", "-2.25"},               {1, "-", "", "-2.25"},
  };
  OpenLive(Kind::Toe, kToeAngle);
  QLineEdit* fields[] = {dialog->tfLinearOffset0(), dialog->tfLinearOffset1(), dialog->tfLinearOffset2()};
  for (const Case& c : cases) {
    const QStringList sent = Enter(fields[c.field], c.typed);
    EXPECT_EQ(sent, c.sent[0] ? QStringList{c.sent} : QStringList{}) << c.typed;
    EXPECT_EQ(fields[c.field]->text(), c.shown) << c.typed;
  }
  // The simulated gauge ends up with the last accepted words: 1.239 → 123, −2,25 → 0xFF1F (−225),
  // and 1,5 → 150.
  EXPECT_EQ(Sim().ToeConfig[0], 123);
  EXPECT_EQ(Sim().ToeConfig[1], 0xFF1F);
  EXPECT_EQ(Sim().ToeConfig[2], 150);
}

TEST_F(SensorAdjustTest, AnalogPositionTakesOnlyAWholeNumber) {
  // Two polls make the raw value current so the position buttons work. A decimal comma gives the
  // same two writes as 12.34 in AnalogTwoPointCalibration.
  Sim().RHRawValue = 1850;
  OpenLive(Kind::RideHeight, kAnalog);
  PollTimes(2);
  struct Case {
    const char* typed;
    QStringList sent;
  };
  for (const Case& c : {Case{"12,34", {"9C 00 00 3A 07", "9C 02 00 D2 04"}}, Case{"12abc", {}}, Case{"1,2,3", {}},
                        Case{"", {}}}) {
    dialog->tfAnalogPos()->setText(c.typed);
    link.Sim().ClearCommands();
    dialog->pbSetAnalogSensPosA()->click();
    Deliver();
    EXPECT_EQ(Commands(), c.sent) << c.typed;
  }
}

TEST_F(SensorAdjustTest, AWordNotAnsweredShowsADashAndCannotBeEdited) {
  // An answer from before the dialog's request is no answer to it.
  gauge->OnMessageReceived(ByteBuffer{0x0B, 0, 0, 0x10, 0x00});
  // Moving the clock on makes the dialog's request later than the answer the gauge already holds.
  clock.AdvanceMs(100);
  Open(Kind::Toe);
  PollTimes(2);
  // After detection the simulator falls silent. Three unanswered reads and one more poll still
  // reach Live, with each unanswered field a disabled dash.
  link.Sim().SetMode(SimGauge::Mode::Silent);  // the words never come back
  PollTimes(4);
  ASSERT_EQ(dialog->State(), State::Live);
  ASSERT_TRUE(dialog->gpAdjustSensorLinear()->isEnabled());
  for (QLineEdit* field : {dialog->tfLinearOffset0(), dialog->tfLinearOffset1(), dialog->tfLinearOffset2()}) {
    EXPECT_EQ(field->text(), "-");
    EXPECT_FALSE(field->isEnabled());
  }

  // A word answered after Live is picked up on the next poll, and only its own field opens.
  gauge->OnMessageReceived(ByteBuffer{0x0B, 1, 0, 0xFA, 0x00});  // word 1 comes late
  PollOnce();
  EXPECT_EQ(dialog->tfLinearOffset1()->text(), "2.50");
  EXPECT_TRUE(dialog->tfLinearOffset1()->isEnabled());
  for (QLineEdit* field : {dialog->tfLinearOffset0(), dialog->tfLinearOffset2()}) {
    EXPECT_EQ(field->text(), "-");
    EXPECT_FALSE(field->isEnabled());
  }
}

// With no triangulation words back, the range has no row, shows its "-" placeholder and is
// disabled, like the offset.
TEST_F(SensorAdjustTest, TriangulationWordsNotAnsweredShowADash) {
  Sim().RHSensType = kTriang;
  Open(Kind::RideHeight);
  PollTimes(2);
  link.Sim().SetMode(SimGauge::Mode::Silent);
  PollTimes(5);
  ASSERT_EQ(dialog->State(), State::Live);
  EXPECT_EQ(dialog->pmTriangRange()->currentIndex(), -1);
  EXPECT_EQ(dialog->pmTriangRange()->placeholderText(), "-");
  EXPECT_FALSE(dialog->pmTriangRange()->isEnabled());
  EXPECT_EQ(dialog->tfTriangOffset()->text(), "-");
  EXPECT_FALSE(dialog->tfTriangOffset()->isEnabled());

  // A late word 0 of 100 enables the range, while the offset still waits for its own word.
  gauge->OnMessageReceived(ByteBuffer{0x1B, 0, 0, 100, 0});
  PollOnce();
  EXPECT_EQ(dialog->pmTriangRange()->currentText(), "100 mm");
  EXPECT_TRUE(dialog->pmTriangRange()->isEnabled());
  EXPECT_EQ(dialog->tfTriangOffset()->text(), "-");
}

TEST_F(SensorAdjustTest, OnlyRealEditsAreWritten) {
  // Only an edit is written. Leaving or pressing Return without a change sends nothing, and a
  // popup-reason leave keeps the edit pending. Return then commits 1 → 100 (64 00), and the
  // following Tab leave does not send it again. The gauge's own Toe_Config follows the write.
  Sim().ToeConfig = {250, 0, 0};
  OpenLive(Kind::Toe, kToeAngle);
  QLineEdit* field = dialog->tfLinearOffset0();
  EXPECT_EQ(field->text(), "2.50");

  Leave(field);
  QTest::keyClick(field, Qt::Key_Return);
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());

  Type(field, "1");
  Leave(field, Qt::PopupFocusReason);  // a context menu opening
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());

  QTest::keyClick(field, Qt::Key_Return);
  Leave(field);
  Deliver();
  EXPECT_EQ(Commands(), QStringList{"8C 00 00 64 00"});  // once: Return, then leaving
  EXPECT_EQ(gauge->Toe_Config[0], 100);
}

TEST_F(SensorAdjustTest, TabOutOfAnEditedFieldWritesIt) {
  // A real Tab key moves focus on to the next offset field and writes the one it leaves.
  OpenLive(Kind::Toe, kToeAngle);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  dialog->tfLinearOffset0()->setFocus();
  Type(dialog->tfLinearOffset0(), "0.5");
  QTest::keyClick(dialog->tfLinearOffset0(), Qt::Key_Tab);
  Deliver();
  EXPECT_TRUE(dialog->tfLinearOffset1()->hasFocus());
  EXPECT_EQ(Commands(), QStringList{"8C 00 00 32 00"});
}

// The window is closed before the focus-out, so the later ActiveWindowFocusReason leave writes
// nothing and the timer is stopped.
TEST_F(SensorAdjustTest, ClosingWithAnEditedFieldSendsNothing) {
  OpenLive(Kind::Toe, kToeAngle);
  Type(dialog->tfLinearOffset1(), "3");
  dialog->close();
  Leave(dialog->tfLinearOffset1(), Qt::ActiveWindowFocusReason);
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());
  EXPECT_FALSE(dialog->PollTimer()->isActive());
}

// Ride-height words go out with 9C and leave the toe words alone: −0.5 → −50 = 0xFFCE.
TEST_F(SensorAdjustTest, LinearRideHeightSensorWritesItsOwnWords) {
  OpenLive(Kind::RideHeight, kLinear);
  EXPECT_EQ(Enter(dialog->tfLinearOffset2(), "-0.5"), QStringList{"9C 02 00 CE FF"});
  EXPECT_EQ(gauge->RH_Config[2], 0xFFCE);
  EXPECT_EQ(gauge->Toe_Config[2], 0);
}

TEST_F(SensorAdjustTest, TriangulationOffsetAndRange) {
  Sim().RHConfig = {50, 0, 0, 0};
  OpenLive(Kind::RideHeight, kTriang);
  // 150 is limited to 100.00 (0x2710 = 10000).
  EXPECT_EQ(Enter(dialog->tfTriangOffset(), "150"), QStringList{"9C 01 00 10 27"});
  EXPECT_EQ(dialog->tfTriangOffset()->text(), "100.00");
  link.Sim().ClearCommands();

  // The range is written only on a Tab-reason leave that changes it. Left unchanged or through its
  // own popup it sends nothing; then 100 (64) is sent once, and going back sends 50 (32).
  QComboBox* range = dialog->pmTriangRange();
  Leave(range);
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());  // left unchanged

  range->setCurrentIndex(1);
  Leave(range, Qt::PopupFocusReason);  // its own list opening
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());
  Leave(range);
  Deliver();
  EXPECT_EQ(Commands(), QStringList{"9C 00 00 64 00"});
  link.Sim().ClearCommands();
  Leave(range);
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());  // written already

  range->setCurrentIndex(0);
  Leave(range);
  Deliver();
  EXPECT_EQ(Commands(), QStringList{"9C 00 00 32 00"});
}

// The popup shows "50 mm" for every word but 100, so the row shown does not
// tell what the sensor holds.
TEST_F(SensorAdjustTest, RangeIsWrittenWhenItDiffersFromTheSensorsWord) {
  struct Case {
    std::uint16_t word0;
    int row;
    const char* sent;  // empty: nothing
  };
  // A word of 75 shows row 0 but differs from 50, so leaving row 0 writes 50. A row that matches
  // the word sends nothing.
  for (const Case& c : {Case{0, 0, "9C 00 00 32 00"}, Case{75, 0, "9C 00 00 32 00"}, Case{100, 0, "9C 00 00 32 00"},
                        Case{50, 1, "9C 00 00 64 00"}, Case{50, 0, ""}, Case{100, 1, ""}}) {
    Sim().RHConfig = {c.word0, 0, 0, 0};
    OpenLive(Kind::RideHeight, kTriang);
    dialog->pmTriangRange()->setCurrentIndex(c.row);
    Leave(dialog->pmTriangRange());
    Deliver();
    EXPECT_EQ(Commands(), c.sent[0] ? QStringList{c.sent} : QStringList{}) << c.word0 << " row " << c.row;
  }
}

TEST_F(SensorAdjustTest, AnalogTwoPointCalibration) {
  // Position A writes the live raw value 1850 (3A 07) to word 0 and the position in hundredths,
  // 12.34 → 1234 (D2 04), to word 2. Position B uses words 1 and 3.
  Sim().RHRawValue = 1850;
  OpenLive(Kind::RideHeight, kAnalog);
  PollTimes(2);  // the raw value's answer arrives, the next poll opens the buttons
  dialog->tfAnalogPos()->setText("12.34");
  link.Sim().ClearCommands();
  dialog->pbSetAnalogSensPosA()->click();
  Deliver();
  EXPECT_EQ(Commands(), (QStringList{"9C 00 00 3A 07", "9C 02 00 D2 04"}));

  dialog->tfAnalogPos()->setText("400");
  link.Sim().ClearCommands();
  dialog->pbSetAnalogSensPosB()->click();
  Deliver();
  EXPECT_EQ(Commands(), (QStringList{"9C 01 00 3A 07", "9C 03 00 FF 7F"}));

  // Positions beyond a signed 16-bit word saturate: 400 goes out as 7FFF and −400 as 8000.
  dialog->tfAnalogPos()->setText("-400");
  link.Sim().ClearCommands();
  dialog->pbSetAnalogSensPosB()->click();
  Deliver();
  EXPECT_EQ(Commands(), (QStringList{"9C 01 00 3A 07", "9C 03 00 00 80"}));

  link.Sim().ClearCommands();
  // The poll keeps the raw value current, so the refused text "abc" is the only reason nothing is
  // written.
  dialog->Poll();  // with its 9F
  link.Sim().ClearCommands();
  dialog->tfAnalogPos()->setText("abc");
  dialog->pbSetAnalogSensPosA()->click();
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());
}

// The buttons follow the raw value: they open on the poll after its first answer and close when it
// goes stale or the link drops.
TEST_F(SensorAdjustTest, SetPositionButtonsOnlyWhileTheRawValueIsCurrent) {
  Sim().RHRawValue = 1850;
  OpenLive(Kind::RideHeight, kAnalog);
  const auto buttons = [&] {
    return std::pair{dialog->pbSetAnalogSensPosA()->isEnabled(), dialog->pbSetAnalogSensPosB()->isEnabled()};
  };
  EXPECT_EQ(buttons(), std::pair(false, false));  // no raw value yet
  PollOnce();
  PollOnce();
  EXPECT_EQ(buttons(), std::pair(true, true));
  link.Sim().SetMode(SimGauge::Mode::Silent);
  clock.AdvanceMs(2000);
  PollOnce();
  EXPECT_EQ(buttons(), std::pair(false, false));
  link.Sim().SetMode(SimGauge::Mode::Normal);
  PollTimes(2);
  EXPECT_EQ(buttons(), std::pair(true, true));
  link.SetState(eConnState::Disconnected);
  dialog->Poll();
  EXPECT_EQ(buttons(), std::pair(false, false));
}

// Between two polls the raw value can go stale while the buttons are still open.
TEST_F(SensorAdjustTest, AnalogPointNeedsACurrentRawValue) {
  Sim().RHRawValue = 1850;
  OpenLive(Kind::RideHeight, kAnalog);
  dialog->tfAnalogPos()->setText("10");
  // The action is called directly, so the disabled buttons do not stop it; the dialog must refuse
  // by itself.
  dialog->pbSetAnalogSensPosA_Action();  // no raw value yet
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());

  PollOnce();
  clock.AdvanceMs(2000);
  link.Sim().ClearCommands();
  dialog->pbSetAnalogSensPosB_Action();
  Deliver();
  EXPECT_TRUE(Commands().isEmpty());

  PollOnce();
  link.SetState(eConnState::Disconnected);
  // With the link down, the last queued item is still the poll's 9F and RH_Config[0] stays 0, so
  // the action handed nothing over.
  dialog->pbSetAnalogSensPosA_Action();
  ASSERT_FALSE(link.Queued().empty());
  EXPECT_EQ(link.Queued().back(), (ByteBuffer{0x9F}));
  EXPECT_EQ(gauge->RH_Config[0], 0);
}

TEST_F(SensorAdjustTest, SaveStoresTheSettingsOfItsSensor) {
  // Save sends one store command for the dialog's sensor: 8E for toe, 9E for ride height.
  for (const auto& [kind, type, sent] : {std::tuple{Kind::Toe, kToeAngle, "8E 02 00 00 00"},
                                         std::tuple{Kind::RideHeight, kTriang, "9E 02 00 00 00"}}) {
    OpenLive(kind, type);
    dialog->pbSave()->click();
    Deliver();
    EXPECT_EQ(Commands(), QStringList{sent});
  }
}

// With the transport gone, the timer handler, Save, a position point and each direct adjust method
// neither throw nor leave Live.
TEST_F(SensorAdjustTest, WithoutATransportNoHandlerThrows) {
  OpenLive(Kind::RideHeight, kAnalog);
  gauge->ConnectTo(nullptr);
  EXPECT_NO_THROW(dialog->PollTimer_Action());
  EXPECT_NO_THROW(dialog->pbSave()->click());
  EXPECT_NO_THROW(dialog->pbSetAnalogSensPosA()->click());
  EXPECT_NO_THROW(dialog->AdjustLinearSensOffset(0, "1"));
  EXPECT_NO_THROW(dialog->AdjustTriangOffset("1"));
  EXPECT_NO_THROW(dialog->AdjustTriangRange(100));
  EXPECT_EQ(dialog->State(), State::Live);
}

// The live dialog for each sensor, filled with the widest values its words and
// messages give: no text wider than its room. ALIGNORA_SHOT_DIR names a folder
// for pictures of it.
TEST_F(SensorAdjustTest, WidestValuesFitTheirRoom) {
  // The folder is optional; when it is set, one PNG per sensor is saved there.
  const QString folder = qEnvironmentVariable("ALIGNORA_SHOT_DIR");
  Sim().ToeFirmwareMajor = 255;
  Sim().ToeFirmwareMinor = 255;
  Sim().RHFirmwareMajor = 255;
  Sim().RHFirmwareMinor = 255;
  Sim().ToeConfig = {0xFC18, 0xFC18, 0xFC18};  // -10.00 mm each
  Sim().RHConfig = {100, 0xD8F0, 0, 0};        // 100 mm, -100.00 mm
  Sim().Toe = -327.68;
  Sim().RideHeight = -327.68;
  Sim().RHRawValue = 65535;
  link.Sim().SetStreamToe(true);
  link.Sim().SetStreamRideHeight(true);
  for (const auto& [kind, type, name] : {std::tuple{Kind::Toe, kToeAngle, "toe"}, std::tuple{Kind::RideHeight, kTriang, "triang"},
                                         std::tuple{Kind::RideHeight, kAnalog, "analog"}}) {
    OpenLive(kind, type);
    link.Sim().StreamRound();
    PollTimes(2);
    // Filled for every sensor, so that the analog position field is also checked at its widest.
    dialog->tfAnalogPos()->setText("-327.68");
    ASSERT_EQ(dialog->lSensorFirmwareOut()->text(), "255.255") << name;
    ASSERT_EQ(dialog->lMeasuredValueOut()->text(), "-327.68 mm") << name;
    const QStringList faults = TextsWiderThanTheirRoom(*dialog);
    EXPECT_TRUE(faults.isEmpty()) << name << ": " << faults.join('\n').toStdString();
    if (!folder.isEmpty()) dialog->grab().save(folder + "/sensor-adjust-" + name + ".png");
  }
}

}  // namespace
