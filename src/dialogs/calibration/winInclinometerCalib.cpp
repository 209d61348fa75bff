/*
 * Runs the reversal zero adjustment of a wheel gauge's inclinometer as a state machine fed by two
 * events: the start/continue button and a 100 ms timer tick. Each tick moves the machine forward,
 * redraws the progress bar from a millisecond deadline kept in DelayStart and DelayValue, and
 * shows the gauge's live raw angles. A run clears the gauge's offset, waits 10 s, samples both
 * axes for 2 s, waits for the user to turn the inclinometer round, samples another 2 s, then sends
 * the mean of both averages as the new offset if it is in range. Service buttons send a zero
 * offset or auto-null through one wrapper that checks firmware and a missing transport.
 * Development mode adds dumps of the samples and the arithmetic.
 */
#include "dialogs/calibration/winInclinometerCalib.h"

#include "dialogs/calibration/CalibrationWidgets.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/NumberFormat.h"
#include "platform/TextConstants.h"
#include "platform/UserDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace calibration_widgets;

namespace {

// Each use defines a function that looks up the text constant keyed "winInclinometerCalib." plus
// the name, passing the English text as the second argument. The lookup runs on every call, not
// once at start-up.
#define INCL_TEXT(name, english) \
  QString name() { return TextConstant("winInclinometerCalib." #name, english); }

INCL_TEXT(kZeroAdjustment, "Zero adjustment")
INCL_TEXT(kProgress, "Progress:")
INCL_TEXT(kCamber, "Camber:")
INCL_TEXT(kProcedure, "Procedure:")
INCL_TEXT(kCaptionOK, "OK")
INCL_TEXT(kAlternativeMethod, "Alternative method")
INCL_TEXT(kSetNullExplanation, "Press this button to clear the zero adjustment")
INCL_TEXT(kCaptionResetDevice, "Reset device")

#undef INCL_TEXT

constexpr int kPollPeriodMs = 100;
// Time given to the gauge after its offset is cleared before the first sampling window opens.
constexpr double kResetWaitMs = 10000.0;
// Length of each sampling window. At the 100 ms poll period this collects about 20 readings per
// axis.
constexpr double kSamplingMs = 2000.0;
// The gauge takes offsets up to this many degrees per axis.
constexpr double kOffsetLimit = 90.0;
// Sent for both axes, the gauge firmware reads it as "clear the offset".
constexpr double kClearCode = 327.67;

// Uses QString::number's default format. It is used only in the development dumps.
QString Str(double value) { return QString::number(value); }

}  // namespace

QString winInclinometerCalib::kTitle() {
  return TextConstant("winInclinometerCalib.kTitle", "Inclinometer zero adjustment");
}
QString winInclinometerCalib::kProcedureStart() {
  return TextConstant("winInclinometerCalib.kProcedureStart",
                      "Place the calibration frame on the platform as described in the manual and press start");
}
QString winInclinometerCalib::kProcedureWait() {
  return TextConstant("winInclinometerCalib.kProcedureWait", "Wait ...");
}
QString winInclinometerCalib::kProcedureSecondSample() {
  return TextConstant("winInclinometerCalib.kProcedureSecondSample",
                      "Maintain calibration frame position, insert inclinometer rotated by 180° from the rear side "
                      "and click on continue");
}
QString winInclinometerCalib::kCaptionStart() { return TextConstant("winInclinometerCalib.kCaptionStart", "Start"); }
QString winInclinometerCalib::kCaptionContinue() {
  return TextConstant("winInclinometerCalib.kCaptionContinue", "Continue");
}
QString winInclinometerCalib::kAdjustmentComplete() {
  return TextConstant("winInclinometerCalib.kAdjustmentComplete", "Adjustment complete");
}
QString winInclinometerCalib::kDeviceFunctionUnsupported() {
  return TextConstant("winInclinometerCalib.kDeviceFunctionUnsupported",
                      "The device firmware does not support this function");
}
QString winInclinometerCalib::kErrGaugeNotConnected() {
  return TextConstant("winInclinometerCalib.kErrGaugeNotConnected", "Error: Wheel gauge is not connected");
}
QString winInclinometerCalib::kErrOffsetOutOfRange() {
  return TextConstant("winInclinometerCalib.kErrOffsetOutOfRange",
                      "The measured zero error is out of range; nothing was sent to the device");
}

// A null gauge is accepted. The title then carries no gauge name, and StateProcess returns at
// once, so no run can start.
winInclinometerCalib::winInclinometerCalib(std::shared_ptr<WheelGaugeClass> gauge, QWidget* parent)
    : PolledCalibDialog(parent),
      AssocWheelGauge(std::move(gauge)) {
  setObjectName(QStringLiteral("winInclinometerCalib"));
  setWindowTitle(kTitle());
  // The fixed size matches the absolute coordinates that CreateControls uses.
  setFixedSize(640, 450);
  CreateControls();
  if (AssocWheelGauge) setWindowTitle(kTitle() + QStringLiteral(" - ") + AssocWheelGauge->Name);
  AdjustState_ = eAdjustStates::Idle;
  // Called after CreateControls, because it needs gpFactoryZero.
  Open();
}

winInclinometerCalib::~winInclinometerCalib() = default;

void winInclinometerCalib::CreateControls() {
  // The timer is started before the widgets exist. Its first timeout needs the event loop, which
  // runs only after the constructor has returned, so every widget exists by the first tick.
  StartPollTimer(kPollPeriodMs, [this] { PollTimer_Action(); });

  MakeSeparator(this, "Separator1", 15, 390, 610, 4);
  pbCloseButton = MakeButton(this, "pbCloseButton", kCaptionOK(), 500, 405, 125, 34);

  // Children of this group are still placed in window coordinates, which is why their tops lie
  // inside the group's 15..255 band.
  gpAdjustment = MakeGroup(this, "gpAdjustment", kZeroAdjustment(), 15, 15, 610, 240);
  pbAdjustProgress = new QProgressBar(gpAdjustment);
  pbAdjustProgress->setObjectName(QStringLiteral("pbAdjustProgress"));
  pbAdjustProgress->setRange(0, 100);
  pbAdjustProgress->setValue(0);
  pbAdjustProgress->setTextVisible(false);
  Place(pbAdjustProgress, 160, 125, 150, 30);
  MakeLabel(gpAdjustment, "lProgress", kProgress(), 30, 125, 120, 30, true);
  pbUserAction = MakeButton(gpAdjustment, "pbUserAction", kCaptionStart(), 160, 205, 125, 34);
  lProcedureOut = MakeLabel(gpAdjustment, "lProcedureOut", kProcedureStart(), 160, 45, 300, 70, false);
  lProcedureOut->setWordWrap(true);
  lProcedureOut->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* lProcedure = MakeLabel(gpAdjustment, "lProcedure", kProcedure(), 30, 45, 120, 30, true);
  lProcedure->setAlignment(Qt::AlignRight | Qt::AlignTop);
  MakeLabel(gpAdjustment, "lAngle", kCamber(), 30, 165, 120, 30, true);
  // Wide enough for a development build's two angles, "-327.68° Zedize: -327.68°".
  lAngleOut = MakeLabel(gpAdjustment, "lAngleOut", QStringLiteral("-"), 160, 165, 300, 30, false);

  // Hidden by default; Open shows it only in service mode.
  gpFactoryZero = MakeGroup(this, "gpFactoryZero", kAlternativeMethod(), 15, 270, 610, 110);
  gpFactoryZero->setVisible(false);
  MakeLabel(gpFactoryZero, "Label1", kSetNullExplanation(), 30, 300, 400, 20, false);
  pbResetAdjustment = MakeButton(gpFactoryZero, "pbResetAdjustment", kCaptionResetDevice(), 30, 330, 125, 34);
  pbUseAutoNull = MakeButton(gpFactoryZero, "pbUseAutoNull", QStringLiteral("AutoNull"), 482, 330, 125, 34);

  connect(pbCloseButton, &QPushButton::clicked, this, &winInclinometerCalib::pbCloseButton_Action);
  connect(pbUserAction, &QPushButton::clicked, this, &winInclinometerCalib::pbUserAction_Action);
  connect(pbResetAdjustment, &QPushButton::clicked, this, &winInclinometerCalib::pbResetAdjustment_Action);
  connect(pbUseAutoNull, &QPushButton::clicked, this, &winInclinometerCalib::pbUseAutoNull_Action);
}

void winInclinometerCalib::Open() {
  // The "service" command-line argument reveals the reset and AutoNull buttons.
  if (App().HasCmdLineArg(QStringLiteral("service"))) gpFactoryZero->setVisible(true);
}

// The Y angle and its label are added only when stageCode is 0. Any other stage shows X alone.
QString winInclinometerCalib::AngleText(double x, double y, int stageCode) {
  const QString pattern = QStringLiteral("-###.00");
  QString text = FormatNumber(x, pattern) + QStringLiteral("°");
  if (stageCode == 0) text += QStringLiteral(" Zedize: ") + FormatNumber(y, pattern) + QStringLiteral("°");
  return text;
}

// An empty vector returns 0 instead of dividing by zero.
double winInclinometerCalib::Average(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  double sum = 0.0;
  for (double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

void winInclinometerCalib::PollTimer_Action() { Poll(); }

void winInclinometerCalib::pbCloseButton_Action() { close(); }

void winInclinometerCalib::pbUserAction_Action() { StateProcess(eAdjustEvents::UserAction); }

// The checks run in order: a null gauge returns silently, unsupported firmware is reported, and
// only then is the command run. A NilObjectException thrown by the command becomes a not-connected
// message.
template <class Command>
void winInclinometerCalib::SendServiceCommand(Command command) {
  if (!AssocWheelGauge) return;
  if (!FirmwareSupportsIncl()) {
    Dialogs().ShowMessage(kDeviceFunctionUnsupported());
    return;
  }
  try {
    command(*AssocWheelGauge);
  } catch (const NilObjectException&) {
    Dialogs().ShowMessage(kErrGaugeNotConnected());
  }
}

void winInclinometerCalib::pbResetAdjustment_Action() {
  // Sends a zero offset on both axes.
  SendServiceCommand([](WheelGaugeClass& gauge) { gauge.InclSetOffset(0.0, 0.0); });
}

void winInclinometerCalib::pbUseAutoNull_Action() {
  SendServiceCommand([](WheelGaugeClass& gauge) { gauge.InclSetAutoNull(); });
}

// The state machine steps before the angles are redrawn. The angle label updates on every tick,
// even when idle.
void winInclinometerCalib::Poll() {
  StateProcess(eAdjustEvents::TimerTick);
  if (AssocWheelGauge) {
    lAngleOut->setText(AngleText(AssocWheelGauge->Incl_XAxisRaw, AssocWheelGauge->Incl_YAxisRaw, App().StageCode()));
  }
}

// Major and minor are tested separately. For example, 0.2.x is refused, while 0.3.x and 1.0.x are
// accepted. Every caller has already checked that the gauge is non-null.
bool winInclinometerCalib::FirmwareSupportsIncl() const {
  const WheelGaugeClass::tFWVersions& versions = AssocWheelGauge->System_FWVersions;
  return versions.Major != 0 || versions.Minor >= 3;
}

bool winInclinometerCalib::IsGaugeConnected() const {
  return AssocWheelGauge->GetConnState() == eConnState::Connected;
}

// The bar is empty when no delay is running or the running one has passed. Otherwise it shows the
// elapsed fraction, clamped to 0..maximum. Example: DelayValue 10000 ms and 2500 ms elapsed gives
// 100 × 2500 / 10000 = 25.
void winInclinometerCalib::UpdateProgress() {
  if (DelayElapsed() || DelayValue <= 0.0) {
    pbAdjustProgress->setValue(0);
    return;
  }
  const double maximum = pbAdjustProgress->maximum();
  const double now = TheClock().Microseconds() / 1000.0;
  const double value = std::clamp(maximum * (now - DelayStart) / DelayValue, 0.0, maximum);
  pbAdjustProgress->setValue(static_cast<int>(value));
}

// Each state reacts to only one kind of event. UserAction counts only in Idle and WaitRotation,
// the two states in which UpdateGUIState enables the button. In WaitAfterReset the button reads
// "Continue" but is disabled, so the wait always ends by a tick.
void winInclinometerCalib::StateProcess(eAdjustEvents event) {
  if (!AssocWheelGauge) return;
  UpdateProgress();
  switch (AdjustState_) {
    case eAdjustStates::Idle:
      if (event == eAdjustEvents::UserAction) StartRun();
      break;
    case eAdjustStates::WaitAfterReset:
      // Both sample vectors are emptied here, so readings from an earlier run never mix into the
      // first average.
      if (event == eAdjustEvents::TimerTick && DelayElapsed()) {
        AdjSamplesX_.clear();
        AdjSamplesY_.clear();
        DelaySet(kSamplingMs);
        // The screen stays as it was while waiting.
        AdjustState_ = eAdjustStates::SampleFirst;
      }
      break;
    case eAdjustStates::SampleFirst:
      if (event == eAdjustEvents::TimerTick) {
        // The sample is appended before the deadline is checked, so each window holds at least one
        // reading and Average never sees an empty vector on this path.
        AppendSample();
        if (DelayElapsed()) {
          AdjustState_ = eAdjustStates::WaitRotation;
          UpdateGUIState();
          if (App().HasCmdLineArg(QStringLiteral("develop"))) ShowSampleList();
        }
      }
      break;
    case eAdjustStates::WaitRotation:
      if (event == eAdjustEvents::UserAction) {
        // The first position's averages are kept in AvgSample*, because the vectors are reused for
        // the second position.
        AvgSampleX = Average(AdjSamplesX_);
        AvgSampleY = Average(AdjSamplesY_);
        AdjSamplesX_.clear();
        AdjSamplesY_.clear();
        DelaySet(kSamplingMs);
        AdjustState_ = eAdjustStates::SampleSecond;
        UpdateGUIState();
      }
      break;
    case eAdjustStates::SampleSecond:
      if (event == eAdjustEvents::TimerTick) {
        AppendSample();
        if (DelayElapsed()) FinishRun();
      }
      break;
  }
}

// Firmware support is checked first, then the link. Either failure leaves the state Idle.
void winInclinometerCalib::StartRun() {
  if (!FirmwareSupportsIncl()) {
    Dialogs().ShowMessage(kDeviceFunctionUnsupported());
    return;
  }
  // A command queued on a link that is down would leave on reconnection, long
  // after the run it belonged to.
  if (!IsGaugeConnected()) {
    Dialogs().ShowMessage(kErrGaugeNotConnected());
    return;
  }
  // Firmware with minor >= 4 and patch >= 5 clears its offset by the clear
  // code; the others by a zero offset. Each number counts by itself.
  const WheelGaugeClass::tFWVersions& versions = AssocWheelGauge->System_FWVersions;
  if (versions.Minor >= 4 && versions.Patch >= 5) {
    AssocWheelGauge->InclSetOffset(kClearCode, kClearCode);
  } else {
    AssocWheelGauge->InclSetOffset(0.0, 0.0);
  }
  // The wait starts once the clear command has been issued, so the 10 s count from the reset
  // itself.
  DelaySet(kResetWaitMs);
  AdjustState_ = eAdjustStates::WaitAfterReset;
  UpdateGUIState();
}

void winInclinometerCalib::AppendSample() {
  AdjSamplesX_.push_back(AssocWheelGauge->Incl_XAxisRaw);
  AdjSamplesY_.push_back(AssocWheelGauge->Incl_YAxisRaw);
}

// The new offset is the mean of the two position averages. Example: first X average 0.40, second
// -0.20, offset (0.40 + -0.20) / 2 = 0.10.
void winInclinometerCalib::FinishRun() {
  const double x2 = Average(AdjSamplesX_);
  const double y2 = Average(AdjSamplesY_);
  const double offsetX = (x2 + AvgSampleX) / 2.0;
  const double offsetY = (y2 + AvgSampleY) / 2.0;
  // Only an offset the gauge takes counts as done: beyond the limit the gauge
  // model would send nothing, and a saturated reading of 327.67 on both axes
  // would even clear the offset.
  const bool connected = IsGaugeConnected();
  const bool inRange = std::abs(offsetX) <= kOffsetLimit && std::abs(offsetY) <= kOffsetLimit;
  // Short-circuit order means InclSetOffset is called only when the gauge is connected and both
  // offsets are in range. Its result decides the success message.
  const bool sent = connected && inRange && AssocWheelGauge->InclSetOffset(offsetX, offsetY);
  // The state is Idle before any message appears, so a tick that arrives while a message is shown
  // finds Idle and does nothing.
  AdjustState_ = eAdjustStates::Idle;
  UpdateGUIState();
  if (sent) {
    Dialogs().ShowMessage(kAdjustmentComplete());
  } else {
    // A lost link is reported in preference to a range failure.
    Dialogs().ShowMessage(connected ? kErrOffsetOutOfRange() : kErrGaugeNotConnected());
  }
  if (App().HasCmdLineArg(QStringLiteral("develop"))) {
    ShowSampleList();
    Dialogs().ShowMessage(QStringLiteral("X: 0.5*(") + Str(AvgSampleX) + QStringLiteral(" + ") + Str(x2) +
                          QStringLiteral(") = ") + Str(offsetX) + QStringLiteral("\nY: 0.5*(") + Str(AvgSampleY) +
                          QStringLiteral(" + ") + Str(y2) + QStringLiteral(") = ") + Str(offsetY));
  }
}

// The header gives each axis's last index (count − 1, so −1 when empty), then the pairs up to the
// shorter vector's length.
void winInclinometerCalib::ShowSampleList() const {
  const auto lastIndex = [](const std::vector<double>& values) { return static_cast<qint64>(values.size()) - 1; };
  QString text = QStringLiteral("X: ") + QString::number(lastIndex(AdjSamplesX_)) + QStringLiteral("\nY: ") +
                 QString::number(lastIndex(AdjSamplesY_)) + QStringLiteral("\n");
  for (std::size_t i = 0; i < AdjSamplesX_.size() && i < AdjSamplesY_.size(); ++i) {
    text += QStringLiteral("\n") + Str(AdjSamplesX_[i]) + QStringLiteral(", ") + Str(AdjSamplesY_[i]);
  }
  Dialogs().ShowMessage(text);
}

// Close and reset are usable only when idle, so a run cannot be abandoned through the dialog's
// buttons mid-way. pbUseAutoNull is never disabled here.
void winInclinometerCalib::UpdateGUIState() {
  const bool idle = AdjustState_ == eAdjustStates::Idle;
  pbCloseButton->setEnabled(idle);
  pbUserAction->setEnabled(idle || AdjustState_ == eAdjustStates::WaitRotation);
  pbResetAdjustment->setEnabled(idle);
  switch (AdjustState_) {
    case eAdjustStates::Idle:
      pbUserAction->setText(kCaptionStart());
      lProcedureOut->setText(kProcedureStart());
      break;
    case eAdjustStates::WaitAfterReset:
      pbUserAction->setText(kCaptionContinue());
      lProcedureOut->setText(kProcedureWait());
      break;
    case eAdjustStates::SampleFirst:
    case eAdjustStates::SampleSecond:
      lProcedureOut->setText(kProcedureWait());
      break;
    case eAdjustStates::WaitRotation:
      lProcedureOut->setText(kProcedureSecondSample());
      break;
  }
}

// Times are milliseconds derived from the microsecond clock, the same base that DelayElapsed and
// UpdateProgress use.
void winInclinometerCalib::DelaySet(double ms) {
  DelayStart = TheClock().Microseconds() / 1000.0;
  DelayValue = ms;
}

// The comparison is strict: at exactly DelayStart + DelayValue the delay has not yet elapsed.
bool winInclinometerCalib::DelayElapsed() const { return TheClock().Microseconds() / 1000.0 > DelayStart + DelayValue; }
