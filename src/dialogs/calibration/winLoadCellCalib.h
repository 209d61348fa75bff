#pragma once

#include "dialogs/calibration/PolledCalibDialog.h"
#include "gauge/WheelGaugeClass.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Load cell calibration and adjustment" for one wheel gauge: the user stores
// reference weights against the gauge's raw readings, the dialog fits gain and
// offset by least squares and, on request, writes them to the gauge. The gauge
// is shared with the running system, so it outlives the dialog.
class winLoadCellCalib : public PolledCalibDialog {
  Q_OBJECT

 public:
  struct Sample {
    double WeightReference = 0.0;  // kg, typed by the user (y of the fit)
    double WeightMeasured = 0.0;   // kg, under the gauge's present adjustment
    double WeightRaw = 0.0;        // kg, uncorrected load-cell value (x of the fit)
  };

  explicit winLoadCellCalib(std::shared_ptr<WheelGaugeClass> gauge, QWidget* parent = nullptr);
  ~winLoadCellCalib() override;

  static QString FormatWeight(double weight);

  const std::vector<Sample>& Samples() const { return Samples_; }
  double Gain() const { return Gain_; }
  // Empty while the slope is 0: the offset is the intercept divided by it.
  std::optional<double> Offset() const { return Offset_; }
  double RSquared() const { return RSquared_; }

  static QString kTitle();
  static QString kErrGaugeNotConnected();
  static QString kErrReferenceValueInvalid();
  static QString kErrAdjustmentRefused();
  static QString kMsgAdjustWriteConfirmation();
  static QString kMsgAdjustClearConfirmation();

 public slots:
  void PollTimer_Action();
  void lbAdjustedSamples_Change();
  void pbAdjust_Action();
  void pbAdjustClear_Action();
  void lbSamples_Change();
  void pbStoreSample_Action();
  void pbDeleteSelectedSample_Action();
  void pbDeleteAllSamples_Action();
  void pbCloseButton_Action();

 private:
  void CreateControls();
  bool IsGaugeConnected() const;
  void UpdateCalibrateSampleList();
  void CalcCalibrationParameters();
  void UpdateGUIAdjustment();

  std::shared_ptr<WheelGaugeClass> AssocWheelGauge;
  std::vector<Sample> Samples_;
  double Gain_ = 0.0;
  std::optional<double> Offset_ = 0.0;
  double RSquared_ = 0.0;

  QGroupBox* gpAdjust = nullptr;
  QLineEdit* tfAdjustGain = nullptr;
  QLineEdit* tfAdjustOffset = nullptr;
  QLineEdit* tfAdjustRSquared = nullptr;
  QTreeWidget* lbAdjustedSamples = nullptr;
  QPushButton* pbAdjust = nullptr;
  QPushButton* pbAdjustClear = nullptr;
  QGroupBox* gpCalibrate = nullptr;
  QLineEdit* tfWeightMeasured = nullptr;
  QLineEdit* tfWeightReference = nullptr;
  QTreeWidget* lbSamples = nullptr;
  QPushButton* pbStoreSample = nullptr;
  QPushButton* pbDeleteSelectedSample = nullptr;
  QPushButton* pbDeleteAllSamples = nullptr;
  QPushButton* pbCloseButton = nullptr;
  QFrame* Separator1 = nullptr;
};
