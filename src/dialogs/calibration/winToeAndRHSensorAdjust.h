#pragma once

#include "gauge/WheelGaugeClass.h"
#include "platform/TextConstants.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Adjusts the toe-angle or the ride-height sensor head of one wheel gauge:
// finds out which sensor is attached, reads back its configuration words,
// shows its live value and writes offsets, the measuring range or a two-point
// calibration to it. Polls the gauge every 100 ms, one command per poll at
// most. Everything it does goes to the gauge it was given.
class winToeAndRHSensorAdjust : public QDialog {
  Q_OBJECT
 public:
  enum class eBasicSensType : std::int64_t { Toe = 0, RideHeight = 1 };
  enum class eState : std::int64_t { Live = 0, RequestInfo = 1, WaitInfo = 2, ReadConfig = 3, NoSensor = 4 };
  enum class eHardwareType : std::int64_t { Unknown = 0, Linear = 1, Triangulation = 2, Analog = 3 };

  static QString kTitle() { return TextConstant("winToeAndRHSensorAdjust.kTitle", "Toe-angle and ride-height sensor adjustment"); }
  static QString kLinearOffset1() { return TextConstant("winToeAndRHSensorAdjust.kLinearOffset1", "Offset sensor 1"); }
  static QString kLinearOffset2() { return TextConstant("winToeAndRHSensorAdjust.kLinearOffset2", "Offset sensor 2"); }
  static QString kLinearOffset3() { return TextConstant("winToeAndRHSensorAdjust.kLinearOffset3", "Offset sensor 3"); }
  static QString kTriangOffset() { return TextConstant("winToeAndRHSensorAdjust.kTriangOffset", "Offset"); }
  static QString kTriangRange() { return TextConstant("winToeAndRHSensorAdjust.kTriangRange", "Range"); }
  static QString kCaptionOK() { return TextConstant("winToeAndRHSensorAdjust.kCaptionOK", "OK"); }
  static QString kCaptionAdjustSensorLinear() {
    return TextConstant("winToeAndRHSensorAdjust.kCaptionAdjustSensorLinear", "Adjust linear sensor");
  }
  static QString kCaptionAdjustSensorTriang() {
    return TextConstant("winToeAndRHSensorAdjust.kCaptionAdjustSensorTriang", "Adjust triangulation sensor");
  }
  static QString kCaptionSensorInfo() { return TextConstant("winToeAndRHSensorAdjust.kCaptionSensorInfo", "Sensor info"); }
  static QString kSensorType() { return TextConstant("winToeAndRHSensorAdjust.kSensorType", "Sensor type:"); }
  static QString kSensorFirmware() { return TextConstant("winToeAndRHSensorAdjust.kSensorFirmware", "Firmware Version:"); }
  static QString kMeasuredValue() { return TextConstant("winToeAndRHSensorAdjust.kMeasuredValue", "Measured value:"); }
  static QString kCaptionSave() { return TextConstant("winToeAndRHSensorAdjust.kCaptionSave", "Save"); }
  static QString kMeasuredRawValue() {
    return TextConstant("winToeAndRHSensorAdjust.kMeasuredRawValue", "Measured raw value:");
  }
  static QString kSetAnalogSensPosA() { return TextConstant("winToeAndRHSensorAdjust.kSetAnalogSensPosA", "Set Position A"); }
  static QString kSetAnalogSensPosB() { return TextConstant("winToeAndRHSensorAdjust.kSetAnalogSensPosB", "Set Position B"); }
  static QString kAnalogSensorPosition() {
    return TextConstant("winToeAndRHSensorAdjust.kAnalogSensorPosition", "Current Position");
  }
  static QString kCaptionAdjustSensorAnalog() {
    return TextConstant("winToeAndRHSensorAdjust.kCaptionAdjustSensorAnalog", "Adjust analog sensor");
  }

  // A null gauge gives a dialog that polls nothing.
  winToeAndRHSensorAdjust(QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge, eBasicSensType kind);
  ~winToeAndRHSensorAdjust() override;

  QGroupBox* gpAdjustSensorLinear() const { return gpAdjustSensorLinear_; }
  QLabel* lLinearOffset0() const { return lLinearOffset_[0]; }
  QLabel* lLinearOffset1() const { return lLinearOffset_[1]; }
  QLabel* lLinearOffset2() const { return lLinearOffset_[2]; }
  QLineEdit* tfLinearOffset0() const { return tfLinearOffset_[0]; }
  QLineEdit* tfLinearOffset1() const { return tfLinearOffset_[1]; }
  QLineEdit* tfLinearOffset2() const { return tfLinearOffset_[2]; }
  QLabel* lmm0() const { return lmm_[0]; }
  QLabel* lmm1() const { return lmm_[1]; }
  QLabel* lmm2() const { return lmm_[2]; }
  QGroupBox* gpAdjustSensorTriang() const { return gpAdjustSensorTriang_; }
  QComboBox* pmTriangRange() const { return pmTriangRange_; }
  QLineEdit* tfTriangOffset() const { return tfTriangOffset_; }
  QLabel* lTriangRange() const { return lTriangRange_; }
  QLabel* lTriangOffset() const { return lTriangOffset_; }
  QLabel* lmm4() const { return lmm4_; }
  QTimer* PollTimer() const { return PollTimer_; }
  QPushButton* pbCloseButton() const { return pbCloseButton_; }
  QFrame* Separator1() const { return Separator1_; }
  QGroupBox* gpSensorInfo() const { return gpSensorInfo_; }
  QLabel* lSensorType() const { return lSensorType_; }
  QLabel* lSensorFirmware() const { return lSensorFirmware_; }
  QLabel* lMeasuredValueOut() const { return lMeasuredValueOut_; }
  QLabel* lMeasuredValue() const { return lMeasuredValue_; }
  QLabel* lSensorFirmwareOut() const { return lSensorFirmwareOut_; }
  QLabel* lSensorTypeOut() const { return lSensorTypeOut_; }
  QLabel* lMeasuredRawValue() const { return lMeasuredRawValue_; }
  QLabel* lMeasuredRawValueOut() const { return lMeasuredRawValueOut_; }
  QPushButton* pbSave() const { return pbSave_; }
  QGroupBox* gpAdjustSensorAnalog() const { return gpAdjustSensorAnalog_; }
  QLineEdit* tfAnalogPos() const { return tfAnalogPos_; }
  QLabel* lmm01() const { return lmm01_; }
  QPushButton* pbSetAnalogSensPosA() const { return pbSetAnalogSensPosA_; }
  QPushButton* pbSetAnalogSensPosB() const { return pbSetAnalogSensPosB_; }
  QLabel* lAnalogSensorPosition() const { return lAnalogSensorPosition_; }

  eState State() const { return State_; }
  eHardwareType HardwareType() const { return HardwareType_; }

  // The field handlers. A field is written only when the user changed it
  // since the dialog last filled it, the popup only when its range differs
  // from the sensor's word: passing through must not write a stale word back.
  void tfLinearOffset0_LostFocus() { LinearOffsetLeft(0); }
  void tfLinearOffset0_KeyUp(int key) { LinearOffsetKeyUp(0, key); }
  void tfLinearOffset1_LostFocus() { LinearOffsetLeft(1); }
  void tfLinearOffset1_KeyUp(int key) { LinearOffsetKeyUp(1, key); }
  void tfLinearOffset2_LostFocus() { LinearOffsetLeft(2); }
  void tfLinearOffset2_KeyUp(int key) { LinearOffsetKeyUp(2, key); }
  void pmTriangRange_LostFocus();
  void tfTriangOffset_LostFocus();
  void tfTriangOffset_KeyUp(int key);
  void PollTimer_Action();
  void pbCloseButton_Action();
  void pbSave_Action();
  void pbSetAnalogSensPosA_Action();
  void pbSetAnalogSensPosB_Action();

  // One step of the poll cycle; the timer calls it every 100 ms.
  void Poll();
  void UpdateGUIEnableState();
  void UpdateGUIAdjustment();
  void AdjustLinearSensOffset(int index, const QString& text);
  void AdjustTriangOffset(const QString& text);
  void AdjustTriangRange(std::uint16_t range);
  void AdjustAnalogInput(int point, const QString& text);

  // The word a typed value in millimetres becomes, clamped to +-limit mm;
  // none when the text is not wholly a number ("." or "," as decimal mark).
  static std::optional<std::uint16_t> OffsetWord(const QString& text, double limitMm);
  // The same for an analog position, clamped after scaling to the 16-bit range.
  static std::optional<std::uint16_t> PositionWord(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void Layout();
  void CreateControls();
  void CreateControls0();
  void CreateControls1();
  void Open();

  void PollRequestInfo();
  void PollWaitInfo();
  void PollReadConfig();
  void PollLive();
  std::optional<eHardwareType> AcceptedHardware() const;
  // Runs one gauge command; a gauge without a transport refuses it by
  // throwing, which counts as a command lost on the way.
  template <class Command>
  bool Send(Command command);

  void UpdateAnalogButtons();
  // Whether the sensor answered the dialog's request for the word.
  bool WordAnswered(std::size_t index) const;
  // Fills the control of one configuration word, "-" and disabled until the
  // word is answered.
  void ShowWord(std::size_t index);
  void ShowNewlyAnsweredWords();

  void LinearOffsetLeft(int index);
  void LinearOffsetKeyUp(int index, int key);
  // The key of a KeyUp that writes the field.
  static bool IsReturn(int key);
  // The handler of a control's LostFocus or KeyUp, none for other controls.
  void ControlLeft(QObject* control);
  void ControlKeyUp(QObject* control, int key);

  std::shared_ptr<WheelGaugeClass> AssocWheelGauge;
  eBasicSensType BasicSensType = eBasicSensType::Toe;
  eState State_ = eState::Live;
  eHardwareType HardwareType_ = eHardwareType::Unknown;
  std::int64_t CfgIdx = 0;
  std::int64_t TimeoutCounter = 0;
  bool Opened = false;
  bool Closing = false;
  // When each configuration word was asked for (0: not yet), and whether its
  // control shows its answer.
  std::array<double, 4> ConfigRequested{};
  std::array<bool, 4> WordShown{};

  QGroupBox* gpAdjustSensorLinear_ = nullptr;
  QLabel* lLinearOffset_[3] = {};
  QLineEdit* tfLinearOffset_[3] = {};
  QLabel* lmm_[3] = {};
  QGroupBox* gpAdjustSensorTriang_ = nullptr;
  QComboBox* pmTriangRange_ = nullptr;
  QLineEdit* tfTriangOffset_ = nullptr;
  QLabel* lTriangRange_ = nullptr;
  QLabel* lTriangOffset_ = nullptr;
  QLabel* lmm4_ = nullptr;
  QTimer* PollTimer_ = nullptr;
  QPushButton* pbCloseButton_ = nullptr;
  QFrame* Separator1_ = nullptr;
  QGroupBox* gpSensorInfo_ = nullptr;
  QLabel* lSensorType_ = nullptr;
  QLabel* lSensorFirmware_ = nullptr;
  QLabel* lMeasuredValueOut_ = nullptr;
  QLabel* lMeasuredValue_ = nullptr;
  QLabel* lSensorFirmwareOut_ = nullptr;
  QLabel* lSensorTypeOut_ = nullptr;
  QLabel* lMeasuredRawValue_ = nullptr;
  QLabel* lMeasuredRawValueOut_ = nullptr;
  QPushButton* pbSave_ = nullptr;
  QGroupBox* gpAdjustSensorAnalog_ = nullptr;
  QLineEdit* tfAnalogPos_ = nullptr;
  QLabel* lmm01_ = nullptr;
  QPushButton* pbSetAnalogSensPosA_ = nullptr;
  QPushButton* pbSetAnalogSensPosB_ = nullptr;
  QLabel* lAnalogSensorPosition_ = nullptr;
};
