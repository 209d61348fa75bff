#pragma once

#include "dialogs/calibration/PolledCalibDialog.h"
#include "gauge/WheelGaugeClass.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "Inclinometer zero adjustment" for one wheel gauge by the 180-degree
// reversal: the gauge's offset is cleared, the raw angles are averaged in two
// positions of the inclinometer, and the mean of both averages goes to the
// gauge as its new offset. The gauge is shared with the running system.
class winInclinometerCalib : public PolledCalibDialog {
  Q_OBJECT

 public:
  enum class eAdjustStates : std::int64_t {
    Idle = 0,
    WaitAfterReset = 1,
    SampleFirst = 2,
    WaitRotation = 3,
    SampleSecond = 4,
  };
  enum class eAdjustEvents : std::int64_t { UserAction = 0, TimerTick = 1 };

  explicit winInclinometerCalib(std::shared_ptr<WheelGaugeClass> gauge, QWidget* parent = nullptr);
  ~winInclinometerCalib() override;

  eAdjustStates AdjustState() const { return AdjustState_; }
  const std::vector<double>& AdjSamplesX() const { return AdjSamplesX_; }
  const std::vector<double>& AdjSamplesY() const { return AdjSamplesY_; }

  // The live reading: the X angle, and in a development build (stage 0) the
  // Y angle beside it.
  static QString AngleText(double x, double y, int stageCode);
  // The arithmetic mean; 0 for an empty array.
  static double Average(const std::vector<double>& values);

  static QString kTitle();
  static QString kProcedureStart();
  static QString kProcedureWait();
  static QString kProcedureSecondSample();
  static QString kCaptionStart();
  static QString kCaptionContinue();
  static QString kAdjustmentComplete();
  static QString kDeviceFunctionUnsupported();
  static QString kErrGaugeNotConnected();
  static QString kErrOffsetOutOfRange();

 public slots:
  void PollTimer_Action();
  void pbCloseButton_Action();
  void pbUserAction_Action();
  void pbResetAdjustment_Action();
  void pbUseAutoNull_Action();

 private:
  void CreateControls();
  void Open();
  void Poll();
  void StateProcess(eAdjustEvents event);
  void UpdateProgress();
  void StartRun();
  void AppendSample();
  void FinishRun();
  void UpdateGUIState();
  void DelaySet(double ms);
  bool DelayElapsed() const;
  bool FirmwareSupportsIncl() const;
  bool IsGaugeConnected() const;
  // Hands a service command to the gauge; a gauge without a transport is
  // reported as not connected rather than taking the dialog down.
  template <class Command>
  void SendServiceCommand(Command command);
  void ShowSampleList() const;

  std::shared_ptr<WheelGaugeClass> AssocWheelGauge;
  eAdjustStates AdjustState_ = eAdjustStates::Idle;
  std::vector<double> AdjSamplesX_;
  double DelayValue = 0.0;  // ms
  std::vector<double> AdjSamplesY_;
  double AvgSampleX = 0.0;
  double AvgSampleY = 0.0;
  double DelayStart = 0.0;  // ms of the microsecond clock

  QPushButton* pbCloseButton = nullptr;
  QGroupBox* gpAdjustment = nullptr;
  QProgressBar* pbAdjustProgress = nullptr;
  QPushButton* pbUserAction = nullptr;
  QLabel* lProcedureOut = nullptr;
  QLabel* lAngleOut = nullptr;
  QGroupBox* gpFactoryZero = nullptr;
  QPushButton* pbResetAdjustment = nullptr;
  QPushButton* pbUseAutoNull = nullptr;
};
