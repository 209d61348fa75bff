/*
 * A modal dialog that adjusts the toe-angle or ride-height sensor head of one wheel gauge. A 100
 * ms timer drives a small state machine: RequestInfo asks for the firmware version, WaitInfo waits
 * for a recognised sensor type, ReadConfig asks for one configuration word per tick, and Live
 * shows measured values and picks up late answers. The adjustment groups open only in Live. Edits
 * made through focus-out, Return or buttons write the new word into the gauge's host copy, send
 * it, and then refill every control from the host copy. Words are 16-bit hundredths of a
 * millimetre.
 */
#include "dialogs/calibration/winToeAndRHSensorAdjust.h"

#include "gauge/WheelGaugeDataClass.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/NumberFormat.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Timer interval of the poll cycle; every Poll step runs once per tick.
constexpr int kPollMs = 100;
// Ticks PollWaitInfo waits for a recognised sensor type; the count goes 5 down to 0, and the sixth
// tick without a match gives NoSensor, about 600 ms after the request.
constexpr std::int64_t kInfoPolls = 5;
constexpr int kSmallText = 14;
constexpr int kLargeText = 18;
constexpr int kDefaultText = 0;  // the toolkit's own size
// Typed offsets are clamped to these limits before scaling, so 12 mm on a linear sensor becomes 10
// mm, word 1000, and 150 mm on a triangulation sensor becomes 100 mm, word 10000.
constexpr double kLinearLimitMm = 10.0;
constexpr double kTriangLimitMm = 100.0;
// The two words the triangulation range popup writes: row 0 sends kRangeShort, row 1 sends
// kRangeLong.
constexpr std::uint16_t kRangeShort = 50;
constexpr std::uint16_t kRangeLong = 100;
// The control word pbSave_Action sends to the selected sensor head.
constexpr std::uint16_t kStoreSettings = 2;
const QString kMillimetrePattern = QStringLiteral("-###.00");

// kDefaultText leaves the toolkit's font untouched; any other value sets a pixel size on a copy of
// the control's font.
void SetTextSize(QWidget* control, int pixels) {
  if (pixels == kDefaultText) return;
  QFont font = control->font();
  font.setPixelSize(pixels);
  control->setFont(font);
}

// Controls are placed in window coordinates, also inside a group box.
void Place(QWidget* control, const QRect& inWindow) {
  // Only one level is undone: a field at (190, 235) inside the linear group at (15, 210) gets
  // local position (175, 25). This holds because every group is a direct child of the window.
  QWidget* parent = control->parentWidget();
  control->setGeometry(parent->isWindow() ? inWindow : inWindow.translated(-parent->pos()));
}

// Groups are children of the window, so Place uses their rectangle unchanged.
QGroupBox* MakeGroup(QWidget* window, const QString& caption, const QRect& rect, int textSize) {
  auto* group = new QGroupBox(caption, window);
  Place(group, rect);
  SetTextSize(group, textSize);
  return group;
}

enum class Align { Left, Right };

// Labels are always vertically centred; only the horizontal side is chosen.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect, Align align = Align::Left) {
  auto* label = new QLabel(text, parent);
  Place(label, rect);
  SetTextSize(label, kSmallText);
  label->setAlignment((align == Align::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return label;
}

// The fields must show "-100.00" and "-327.68" whole: a little wider than
// the design's 60 pixels (up to the "mm" beside them) and with a slightly
// smaller text than the design's 18.
constexpr int kFieldWidth = 68;
constexpr int kFieldText = 15;

// Every entry field has the same fixed size, with only its top-left corner given.
QLineEdit* MakeField(QWidget* parent, QPoint topLeft) {
  auto* field = new QLineEdit(parent);
  Place(field, QRect(topLeft, QSize(kFieldWidth, 30)));
  SetTextSize(field, kFieldText);
  return field;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& rect, int textSize) {
  auto* button = new QPushButton(caption, parent);
  Place(button, rect);
  SetTextSize(button, textSize);
  // No default button: Return in a field must press neither "OK" nor "Save".
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// Hundredths (already within the 32-bit range) into the word's low 16 bits.
// Rounding to 6 decimals first keeps 0.29 mm at 29: the product 0.29 x 100
// lies just below 29 in binary floating point.
std::uint16_t HundredthsWord(double hundredths) {
  // A worked case: 1.239 mm gives 123.9, which stays 123.9 after rounding and truncates to 123,
  // shown as 1.23 mm. Truncation goes toward zero, so -1.239 mm gives -123.
  const double exact = std::round(hundredths * 1e6) / 1e6;
  // Negative values keep their two's-complement bits: -150 hundredths becomes the word 65386,
  // which Millimetres turns back into -1.50.
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(std::trunc(exact)));
}

QString Millimetres(std::uint16_t word) {
  // Reads the word as signed before dividing, so 65386 shows as -1.50 and 32768 shows as -327.68.
  return FormatNumber(static_cast<std::int16_t>(word) / 100.0, kMillimetrePattern);
}

QString MeasuredMillimetres(bool valid, double value) {
  // An invalid process value shows a plain "-" without the unit.
  return valid ? FormatNumber(value, kMillimetrePattern) + QStringLiteral(" mm") : QStringLiteral("-");
}

}  // namespace

// Controls are built before the gauge is stored. With a null gauge, State_ stays Live, the title
// keeps only kTitle, and Poll returns at once.
winToeAndRHSensorAdjust::winToeAndRHSensorAdjust(QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge,
                                                 eBasicSensType kind)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  Layout();
  CreateControls();
  AssocWheelGauge = std::move(gauge);
  BasicSensType = kind;
  HardwareType_ = eHardwareType::Unknown;
  if (AssocWheelGauge) {
    setWindowTitle(kTitle() + QStringLiteral(" - ") + AssocWheelGauge->Name);
    State_ = eState::RequestInfo;
  }
}

winToeAndRHSensorAdjust::~winToeAndRHSensorAdjust() {
  // Focus moving while the controls go must not write anything.
  Closing = true;
  // Closing is set first, so any focus-out raised while children are destroyed is ignored by
  // eventFilter.
  PollTimer_->stop();
}

// --- Window and controls ---------------------------------------------------------

void winToeAndRHSensorAdjust::Layout() {
  setObjectName(QStringLiteral("winToeAndRHSensorAdjust"));
  setWindowTitle(kTitle());
  // Every Place rectangle assumes this fixed 640 x 480 client area.
  setFixedSize(640, 480);
  setModal(true);
}

void winToeAndRHSensorAdjust::CreateControls() {
  CreateControls0();
  CreateControls1();
  for (QLineEdit* field : {tfLinearOffset_[0], tfLinearOffset_[1], tfLinearOffset_[2], tfTriangOffset_})
    field->installEventFilter(this);
  pmTriangRange_->installEventFilter(this);
  // Keyboard order: the controls of each parent in their order, the window's
  // own controls and groups as the design ranks them.
  QWidget* chain[] = {tfLinearOffset_[0], tfLinearOffset_[1], tfLinearOffset_[2], pmTriangRange_, tfTriangOffset_,
                      pbCloseButton_,     pbSave_,            tfAnalogPos_,       pbSetAnalogSensPosA_,
                      pbSetAnalogSensPosB_};
  // Links each control to the next in the array, so Tab follows the array order.
  for (std::size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void winToeAndRHSensorAdjust::CreateControls0() {
  // The three linear rows are 40 pixels apart from y = 235, with label, field and "mm" in that
  // order across each row.
  gpAdjustSensorLinear_ = MakeGroup(this, kCaptionAdjustSensorLinear(), QRect(15, 210, 300, 150), kSmallText);
  const QString linearCaptions[3] = {kLinearOffset1(), kLinearOffset2(), kLinearOffset3()};
  for (int i = 0; i < 3; ++i)
    lLinearOffset_[i] = MakeLabel(gpAdjustSensorLinear_, linearCaptions[i], QRect(30, 235 + 40 * i, 150, 30), Align::Right);
  for (int i = 0; i < 3; ++i) tfLinearOffset_[i] = MakeField(gpAdjustSensorLinear_, QPoint(190, 235 + 40 * i));
  for (int i = 0; i < 3; ++i) lmm_[i] = MakeLabel(gpAdjustSensorLinear_, QStringLiteral("mm"), QRect(260, 235 + 40 * i, 40, 30));

  gpAdjustSensorTriang_ = MakeGroup(this, kCaptionAdjustSensorTriang(), QRect(325, 210, 300, 150), kSmallText);
  pmTriangRange_ = new QComboBox(gpAdjustSensorTriang_);
  // Placed in window coordinates like every control; Place moves it into the triangulation group.
  Place(pmTriangRange_, QRect(500, 235, 100, 30));
  SetTextSize(pmTriangRange_, kLargeText);
  pmTriangRange_->addItems({QStringLiteral("50 mm"), QStringLiteral("100 mm")});
  pmTriangRange_->setCurrentIndex(0);
  // ShowWord sets index -1 while word 0 is unanswered, which shows this placeholder and makes
  // pmTriangRange_LostFocus skip the write.
  pmTriangRange_->setPlaceholderText(QStringLiteral("-"));  // shown while no row is selected
  tfTriangOffset_ = MakeField(gpAdjustSensorTriang_, QPoint(500, 275));
  lTriangRange_ = MakeLabel(gpAdjustSensorTriang_, kTriangRange(), QRect(340, 235, 150, 30), Align::Right);
  lTriangOffset_ = MakeLabel(gpAdjustSensorTriang_, kTriangOffset(), QRect(340, 275, 150, 30), Align::Right);
  lmm4_ = MakeLabel(gpAdjustSensorTriang_, QStringLiteral("mm"), QRect(570, 275, 40, 30));

  // The timer is only created here; Open starts it on the first show.
  PollTimer_ = new QTimer(this);
  PollTimer_->setInterval(kPollMs);
  connect(PollTimer_, &QTimer::timeout, this, &winToeAndRHSensorAdjust::PollTimer_Action);

  pbCloseButton_ = MakeButton(this, kCaptionOK(), QRect(500, 435, 125, 34), kLargeText);
  connect(pbCloseButton_, &QPushButton::clicked, this, &winToeAndRHSensorAdjust::pbCloseButton_Action);
  Separator1_ = new QFrame(this);
  Separator1_->setFrameShape(QFrame::HLine);
  Separator1_->setFrameShadow(QFrame::Sunken);
  Separator1_->setGeometry(15, 425, 610, 4);

  gpSensorInfo_ = MakeGroup(this, kCaptionSensorInfo(), QRect(15, 15, 300, 180), kSmallText);
  lSensorType_ = MakeLabel(gpSensorInfo_, kSensorType(), QRect(30, 40, 150, 30), Align::Right);
  lSensorFirmware_ = MakeLabel(gpSensorInfo_, kSensorFirmware(), QRect(30, 75, 150, 30), Align::Right);
  lMeasuredValueOut_ = MakeLabel(gpSensorInfo_, QStringLiteral("-"), QRect(190, 110, 120, 30));
  lMeasuredValue_ = MakeLabel(gpSensorInfo_, kMeasuredValue(), QRect(30, 110, 150, 30), Align::Right);
  lSensorFirmwareOut_ = MakeLabel(gpSensorInfo_, QStringLiteral("-"), QRect(190, 75, 120, 30));
  lSensorTypeOut_ = MakeLabel(gpSensorInfo_, QStringLiteral("-"), QRect(190, 40, 120, 30));
  lMeasuredRawValue_ = MakeLabel(gpSensorInfo_, kMeasuredRawValue(), QRect(30, 145, 150, 30), Align::Right);
  lMeasuredRawValueOut_ = MakeLabel(gpSensorInfo_, QStringLiteral("-"), QRect(190, 145, 120, 30));

  pbSave_ = MakeButton(this, kCaptionSave(), QRect(20, 380, 125, 34), kLargeText);
  connect(pbSave_, &QPushButton::clicked, this, &winToeAndRHSensorAdjust::pbSave_Action);
  // The analog group keeps the toolkit's text size, unlike the other groups.
  gpAdjustSensorAnalog_ = MakeGroup(this, kCaptionAdjustSensorAnalog(), QRect(325, 15, 300, 180), kDefaultText);
}

void winToeAndRHSensorAdjust::CreateControls1() {
  // Children of the analog group, created after the group itself exists.
  tfAnalogPos_ = MakeField(gpAdjustSensorAnalog_, QPoint(500, 40));
  lmm01_ = MakeLabel(gpAdjustSensorAnalog_, QStringLiteral("mm"), QRect(570, 40, 40, 30));
  pbSetAnalogSensPosA_ = MakeButton(gpAdjustSensorAnalog_, kSetAnalogSensPosA(), QRect(340, 75, 125, 34), kDefaultText);
  connect(pbSetAnalogSensPosA_, &QPushButton::clicked, this, &winToeAndRHSensorAdjust::pbSetAnalogSensPosA_Action);
  pbSetAnalogSensPosB_ = MakeButton(gpAdjustSensorAnalog_, kSetAnalogSensPosB(), QRect(340, 120, 125, 34), kDefaultText);
  connect(pbSetAnalogSensPosB_, &QPushButton::clicked, this, &winToeAndRHSensorAdjust::pbSetAnalogSensPosB_Action);
  lAnalogSensorPosition_ =
      MakeLabel(gpAdjustSensorAnalog_, kAnalogSensorPosition(), QRect(340, 40, 150, 30), Align::Right);
}

void winToeAndRHSensorAdjust::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Open runs on the first show only; later shows after a hide do not call it again.
  if (Opened) return;
  Opened = true;
  Open();
}

void winToeAndRHSensorAdjust::Open() {
  // Everything that writes stays disabled until PollReadConfig has read back all words and called
  // UpdateGUIEnableState.
  gpAdjustSensorLinear_->setEnabled(false);
  gpAdjustSensorTriang_->setEnabled(false);
  gpAdjustSensorAnalog_->setEnabled(false);
  pbSave_->setEnabled(false);
  PollTimer_->start();
}

void winToeAndRHSensorAdjust::hideEvent(QHideEvent* event) {
  // Stopping the timer here halts polling while the dialog is hidden.
  PollTimer_->stop();
  QDialog::hideEvent(event);
}

void winToeAndRHSensorAdjust::done(int result) {
  // The focus leaving a field as the window goes is no edit; nothing is sent on closing.
  Closing = true;
  PollTimer_->stop();
  QDialog::done(result);
}

void winToeAndRHSensorAdjust::keyPressEvent(QKeyEvent* event) {
  // The window has no cancel button: Escape closes nothing.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool winToeAndRHSensorAdjust::eventFilter(QObject* watched, QEvent* event) {
  // Both branches check Closing, so nothing is written while the dialog is going.
  if (event->type() == QEvent::FocusOut) {
    // A popup opening (the popup menu's list, a field's context menu) takes
    // the focus for a moment; the control is not left.
    const auto* focus = static_cast<QFocusEvent*>(event);
    if (focus->reason() != Qt::PopupFocusReason && !Closing) ControlLeft(watched);
  } else if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat releases are skipped, so holding Return writes once.
    if (!key->isAutoRepeat() && !Closing) ControlKeyUp(watched, key->key());
  }
  // The filter never consumes the event itself, so the control still handles the focus change and
  // the key.
  return QDialog::eventFilter(watched, event);
}

void winToeAndRHSensorAdjust::ControlLeft(QObject* control) {
  // Dispatches by pointer identity, and a control that matches none of the watched ones does
  // nothing.
  for (int i = 0; i < 3; ++i) {
    if (control == tfLinearOffset_[i]) LinearOffsetLeft(i);
  }
  if (control == pmTriangRange_) pmTriangRange_LostFocus();
  if (control == tfTriangOffset_) tfTriangOffset_LostFocus();
}

void winToeAndRHSensorAdjust::ControlKeyUp(QObject* control, int key) {
  for (int i = 0; i < 3; ++i) {
    if (control == tfLinearOffset_[i]) LinearOffsetKeyUp(i, key);
  }
  // The popup has no KeyUp handler; only the offset fields react to Return.
  if (control == tfTriangOffset_) tfTriangOffset_KeyUp(key);
}

// --- Handlers ------------------------------------------------------------------

bool winToeAndRHSensorAdjust::IsReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void winToeAndRHSensorAdjust::LinearOffsetLeft(int index) {
  QLineEdit* field = tfLinearOffset_[index];
  // isModified stays false after a programmatic setText, so the refill in UpdateGUIAdjustment
  // after a write keeps a later focus-out from sending the same value again.
  if (field->isModified()) AdjustLinearSensOffset(index, field->text());
}

void winToeAndRHSensorAdjust::LinearOffsetKeyUp(int index, int key) {
  // Return writes through the same path as leaving the field.
  if (IsReturn(key)) LinearOffsetLeft(index);
}

void winToeAndRHSensorAdjust::pmTriangRange_LostFocus() {
  const int row = pmTriangRange_->currentIndex();
  // Row -1 means the range word has not been answered yet.
  if (row < 0 || !AssocWheelGauge) return;
  // The popup shows "50 mm" also for a word that is neither range, so the row
  // shown is no guide to what the sensor holds.
  const std::uint16_t range = row == 0 ? kRangeShort : kRangeLong;
  // Only a row that differs from the host copy of word 0 is sent.
  if (range != AssocWheelGauge->RH_Config[0]) AdjustTriangRange(range);
}

void winToeAndRHSensorAdjust::tfTriangOffset_LostFocus() {
  if (tfTriangOffset_->isModified()) AdjustTriangOffset(tfTriangOffset_->text());
}

void winToeAndRHSensorAdjust::tfTriangOffset_KeyUp(int key) {
  if (IsReturn(key)) tfTriangOffset_LostFocus();
}

void winToeAndRHSensorAdjust::PollTimer_Action() { Poll(); }

void winToeAndRHSensorAdjust::pbCloseButton_Action() { close(); }

void winToeAndRHSensorAdjust::pbSave_Action() {
  // Save is enabled only once a hardware type is known, but it still guards against a null gauge.
  if (!AssocWheelGauge) return;
  if (BasicSensType == eBasicSensType::Toe) {
    // The store command goes to the head this dialog was opened for, either toe or ride height.
    Send([](WheelGaugeClass& g) { return g.ToeSetControl(kStoreSettings); });
  } else {
    Send([](WheelGaugeClass& g) { return g.RHSetControl(kStoreSettings); });
  }
}

// Both points read the same position field; only the point index differs.
void winToeAndRHSensorAdjust::pbSetAnalogSensPosA_Action() { AdjustAnalogInput(0, tfAnalogPos_->text()); }

void winToeAndRHSensorAdjust::pbSetAnalogSensPosB_Action() { AdjustAnalogInput(1, tfAnalogPos_->text()); }

// --- Poll cycle ------------------------------------------------------------------

template <class Command>
bool winToeAndRHSensorAdjust::Send(Command command) {
  // Returns the command's own result; every caller in this file ignores it.
  try {
    return command(*AssocWheelGauge);
  } catch (const NilObjectException&) {
    // A refused command counts as a lost command rather than an error the user sees.
    return false;
  }
}

void winToeAndRHSensorAdjust::Poll() {
  // A null gauge makes every poll a no-op.
  if (!AssocWheelGauge) return;
  switch (State_) {
    case eState::RequestInfo: PollRequestInfo(); break;
    case eState::WaitInfo: PollWaitInfo(); break;
    case eState::ReadConfig: PollReadConfig(); break;
    case eState::Live: PollLive(); break;
    // NoSensor is final: no step leaves it, so the groups stay disabled.
    case eState::NoSensor: break;
  }
}

void winToeAndRHSensorAdjust::PollRequestInfo() {
  // The countdown is reset before each firmware request, for PollWaitInfo to use.
  TimeoutCounter = kInfoPolls;
  switch (BasicSensType) {
    case eBasicSensType::Toe: Send([](WheelGaugeClass& g) { return g.ToeGetFirmwareVersion(); }); break;
    case eBasicSensType::RideHeight: Send([](WheelGaugeClass& g) { return g.RHGetFirmwareVersion(); }); break;
    // Any other BasicSensType value sends nothing and stops the cycle.
    default: State_ = eState::NoSensor; return;
  }
  // Only one request is sent; PollWaitInfo checks the gauge's sensor type on each later tick.
  State_ = eState::WaitInfo;
}

std::optional<winToeAndRHSensorAdjust::eHardwareType> winToeAndRHSensorAdjust::AcceptedHardware() const {
  using T = WheelGaugeClass::eSensType;
  // A toe head is accepted only as the toe-angle type, which is handled as linear.
  if (BasicSensType == eBasicSensType::Toe) {
    if (AssocWheelGauge->Toe_SensType == T::ToeAngle) return eHardwareType::Linear;
    return std::nullopt;
  }
  switch (AssocWheelGauge->RH_SensType) {
    case T::RideHeightLaser: return eHardwareType::Linear;
    case T::RideHeightTriangulation: return eHardwareType::Triangulation;
    case T::RideHeightAnalog: return eHardwareType::Analog;
    default: return std::nullopt;
  }
}

void winToeAndRHSensorAdjust::PollWaitInfo() {
  // A match on any tick ends the wait, even with countdown ticks left.
  if (const std::optional<eHardwareType> hardware = AcceptedHardware()) {
    const WheelGaugeClass& g = *AssocWheelGauge;
    const bool toe = BasicSensType == eBasicSensType::Toe;
    HardwareType_ = *hardware;
    lSensorTypeOut_->setText(WheelGaugeClass::SensTypeStr(toe ? g.Toe_SensType : g.RH_SensType));
    lSensorFirmwareOut_->setText(toe ? QStringLiteral("%1.%2").arg(g.Toe_FirmwareMajor).arg(g.Toe_FirmwareMinor)
                                     : QStringLiteral("%1.%2").arg(g.RH_FirmwareMajor).arg(g.RH_FirmwareMinor));
    // Reading starts again from word 0 each time a sensor is accepted.
    CfgIdx = 0;
    State_ = eState::ReadConfig;
    return;
  }
  // The countdown reaches zero after five waiting ticks, and the next tick without a match gives
  // NoSensor.
  if (TimeoutCounter < 1) {
    State_ = eState::NoSensor;
  } else {
    --TimeoutCounter;
  }
}

void winToeAndRHSensorAdjust::PollReadConfig() {
  const bool toe = BasicSensType == eBasicSensType::Toe;
  // The number of words to read comes from the selected head's configuration array.
  const std::size_t words = toe ? AssocWheelGauge->Toe_Config.size() : AssocWheelGauge->RH_Config.size();
  if (CfgIdx < static_cast<std::int64_t>(words)) {
    const auto index = static_cast<std::uint8_t>(CfgIdx);
    // The time of the request is kept so WordAnswered can reject answers received before it.
    ConfigRequested[index] = Microseconds();
    if (toe) {
      Send([index](WheelGaugeClass& g) { return g.ToeGetConfig(index); });
    } else {
      Send([index](WheelGaugeClass& g) { return g.RHGetConfig(index); });
    }
    // One word is requested per tick, so reading four words takes four ticks before the fifth tick
    // opens the groups.
    ++CfgIdx;
    return;
  }
  // The groups open only now: a write made while the words are still being
  // read back would race the sensor's pending answer.
  UpdateGUIAdjustment();
  UpdateGUIEnableState();
  State_ = eState::Live;
}

void winToeAndRHSensorAdjust::PollLive() {
  // Only triangulation and analog heads report a raw value, and a fresh one is asked for on each
  // tick.
  const bool withRaw = HardwareType_ == eHardwareType::Triangulation || HardwareType_ == eHardwareType::Analog;
  if (withRaw) Send([](WheelGaugeClass& g) { return g.RHGetRawValue(); });
  // One snapshot of process data feeds all labels of this tick.
  WheelGaugeDataClass data;
  AssocWheelGauge->GetProcessData(&data);
  // Words answered after ReadConfig ended are filled in here, the first time each one arrives.
  ShowNewlyAnsweredWords();
  // Raw-value currency can change from tick to tick, so the analog buttons are re-evaluated each
  // time.
  if (HardwareType_ == eHardwareType::Analog) UpdateAnalogButtons();
  if (BasicSensType == eBasicSensType::Toe) {
    lMeasuredValueOut_->setText(MeasuredMillimetres(data.Toe_DisplacementValid, data.Toe_Displacement));
    // A toe head has no raw value.
    lMeasuredRawValueOut_->setText(QStringLiteral("-"));
    return;
  }
  lMeasuredValueOut_->setText(MeasuredMillimetres(data.RH_HeightValid, data.RH_Height));
  // A raw value is shown only while it is current, as only then may the
  // analog calibration take it.
  QString raw = QStringLiteral("-");
  // The raw value is shown only for heads that report one, and the unit is added for analog heads
  // alone.
  if (withRaw && AssocWheelGauge->RHIsRawValueCurrent()) {
    raw = QString::number(data.RH_RawValue);
    if (HardwareType_ == eHardwareType::Analog) raw += QStringLiteral(" mV");
  }
  lMeasuredRawValueOut_->setText(raw);
}

void winToeAndRHSensorAdjust::UpdateGUIEnableState() {
  // Exactly one adjustment group is enabled; with Unknown hardware all three stay disabled.
  gpAdjustSensorLinear_->setEnabled(HardwareType_ == eHardwareType::Linear);
  gpAdjustSensorTriang_->setEnabled(HardwareType_ == eHardwareType::Triangulation);
  gpAdjustSensorAnalog_->setEnabled(HardwareType_ == eHardwareType::Analog);
  // Save is enabled for any known hardware type.
  pbSave_->setEnabled(HardwareType_ != eHardwareType::Unknown);
  UpdateAnalogButtons();
}

void winToeAndRHSensorAdjust::UpdateAnalogButtons() {
  // A calibration point takes the raw reading of now; without a current one
  // the buttons could do nothing.
  const bool current = AssocWheelGauge && AssocWheelGauge->RHIsRawValueCurrent();
  pbSetAnalogSensPosA_->setEnabled(current);
  pbSetAnalogSensPosB_->setEnabled(current);
}

bool winToeAndRHSensorAdjust::WordAnswered(std::size_t index) const {
  const WheelGaugeClass& g = *AssocWheelGauge;
  const bool toe = BasicSensType == eBasicSensType::Toe;
  const std::size_t words = toe ? g.Toe_ConfigReceived.size() : g.RH_ConfigReceived.size();
  // A word outside the received array, or one never requested (timestamp 0), counts as unanswered.
  if (index >= words || ConfigRequested[index] <= 0.0) return false;
  // An answer from before the request may be from another sensor.
  const double received = toe ? g.Toe_ConfigReceived[index] : g.RH_ConfigReceived[index];
  // An answer received at the same moment as the request still counts.
  return received >= ConfigRequested[index];
}

void winToeAndRHSensorAdjust::ShowWord(std::size_t index) {
  const WheelGaugeClass& g = *AssocWheelGauge;
  const bool toe = BasicSensType == eBasicSensType::Toe;
  const bool answered = WordAnswered(index);
  // Recording the result here lets ShowNewlyAnsweredWords skip words already shown.
  WordShown[index] = answered;
  QLineEdit* field = nullptr;
  // Linear heads show words 0 to 2 in the three fields, and triangulation heads show word 1 in the
  // offset field. Words with no matching control only update WordShown.
  if (HardwareType_ == eHardwareType::Linear && index < 3) field = tfLinearOffset_[index];
  if (HardwareType_ == eHardwareType::Triangulation && index == 1) field = tfTriangOffset_;
  if (field) {
    // setText also clears the field's modified flag, so the refill itself counts as no edit.
    field->setText(answered ? Millimetres(toe ? g.Toe_Config[index] : g.RH_Config[index]) : QStringLiteral("-"));
    field->setEnabled(answered);
  }
  if (HardwareType_ == eHardwareType::Triangulation && index == 0) {
    // Selecting the row by program writes nothing to the sensor.
    pmTriangRange_->setCurrentIndex(!answered ? -1 : g.RH_Config[0] == kRangeLong ? 1 : 0);
    // The popup is enabled only once word 0 is answered, like the fields.
    pmTriangRange_->setEnabled(answered);
  }
}

void winToeAndRHSensorAdjust::ShowNewlyAnsweredWords() {
  // Checks only words not yet shown; a word shown once is refreshed only through
  // UpdateGUIAdjustment.
  for (std::size_t i = 0; i < WordShown.size(); ++i) {
    if (!WordShown[i] && WordAnswered(i)) ShowWord(i);
  }
}

void winToeAndRHSensorAdjust::UpdateGUIAdjustment() {
  // A word the sensor has not answered shows "-" and cannot be edited: its
  // host copy is only what the gauge object held before.
  if (!AssocWheelGauge) return;
  // Refreshes every word, including ones already shown, so a value just written appears again in
  // the sensor's scaled form.
  for (std::size_t i = 0; i < WordShown.size(); ++i) ShowWord(i);
}

// --- Adjustments -----------------------------------------------------------------

std::optional<std::uint16_t> winToeAndRHSensorAdjust::OffsetWord(const QString& text, double limitMm) {
  const std::optional<double> mm = ParseFieldNumber(text);
  if (!mm) return std::nullopt;
  // The value is clamped in millimetres before scaling: -3.456 mm on a linear head gives -345.6
  // hundredths, truncated to -345, word 65191.
  return HundredthsWord(std::clamp(*mm, -limitMm, limitMm) * 100.0);
}

std::optional<std::uint16_t> winToeAndRHSensorAdjust::PositionWord(const QString& text) {
  const std::optional<double> mm = ParseFieldNumber(text);
  if (!mm) return std::nullopt;
  // The value is clamped after scaling: 400 mm gives 40000, clamped to 32767, which shows back as
  // 327.67.
  return HundredthsWord(std::clamp(*mm * 100.0, -32768.0, 32767.0));
}

void winToeAndRHSensorAdjust::AdjustLinearSensOffset(int index, const QString& text) {
  // An index outside 0 to 2 or a null gauge changes nothing, not even the display.
  if (!AssocWheelGauge || index < 0 || index > 2) return;
  if (const std::optional<std::uint16_t> word = OffsetWord(text, kLinearLimitMm)) {
    const auto i = static_cast<std::uint8_t>(index);
    if (BasicSensType == eBasicSensType::Toe) {
      // The host copy is written before the send, since the set command carries only the word
      // index.
      AssocWheelGauge->Toe_Config[i] = *word;
      Send([i](WheelGaugeClass& g) { return g.ToeSetConfig(i); });
    } else {
      AssocWheelGauge->RH_Config[i] = *word;
      Send([i](WheelGaugeClass& g) { return g.RHSetConfig(i); });
    }
  }
  // Runs even when the text did not parse, so unparsable input is replaced by the sensor's word.
  UpdateGUIAdjustment();
}

void winToeAndRHSensorAdjust::AdjustTriangOffset(const QString& text) {
  if (!AssocWheelGauge) return;
  if (const std::optional<std::uint16_t> word = OffsetWord(text, kTriangLimitMm)) {
    // The triangulation offset is always word 1, with the wider 100 mm limit.
    AssocWheelGauge->RH_Config[1] = *word;
    Send([](WheelGaugeClass& g) { return g.RHSetConfig(1); });
  }
  UpdateGUIAdjustment();
}

void winToeAndRHSensorAdjust::AdjustTriangRange(std::uint16_t range) {
  if (!AssocWheelGauge) return;
  // The range goes to word 0; ShowWord maps it back to a popup row.
  AssocWheelGauge->RH_Config[0] = range;
  Send([](WheelGaugeClass& g) { return g.RHSetConfig(0); });
  UpdateGUIAdjustment();
}

void winToeAndRHSensorAdjust::AdjustAnalogInput(int point, const QString& text) {
  // Only points 0 and 1 exist; anything else is ignored without a refill.
  if (!AssocWheelGauge || point < 0 || point > 1) return;
  const std::optional<std::uint16_t> position = PositionWord(text);
  // A calibration point needs the raw reading of now: without a current one
  // (link down, no answer lately) the stale or zero value would be stored.
  if (position && BasicSensType == eBasicSensType::RideHeight && HardwareType_ == eHardwareType::Analog &&
      AssocWheelGauge->RHIsRawValueCurrent()) {
    WheelGaugeDataClass data;
    AssocWheelGauge->GetProcessData(&data);
    const auto rawIndex = static_cast<std::uint8_t>(point);
    // Point A writes its raw reading to word 0 and its position to word 2; point B uses words 1
    // and 3.
    const auto positionIndex = static_cast<std::uint8_t>(point + 2);
    // The raw reading comes from the process snapshot taken just above, not from the label.
    AssocWheelGauge->RH_Config[rawIndex] = data.RH_RawValue;
    Send([rawIndex](WheelGaugeClass& g) { return g.RHSetConfig(rawIndex); });
    AssocWheelGauge->RH_Config[positionIndex] = *position;
    Send([positionIndex](WheelGaugeClass& g) { return g.RHSetConfig(positionIndex); });
  }
  // The refill also runs when nothing was sent, for example when the position text did not parse.
  UpdateGUIAdjustment();
}
