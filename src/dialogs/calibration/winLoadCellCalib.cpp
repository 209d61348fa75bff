/*
 * Lets the user collect pairs of a typed reference weight and the gauge's reading, fits a
 * least-squares line from raw reading to reference once at least two pairs exist, and writes that
 * line to the gauge as an offset and gain. Samples_ is the only store behind both lists. Every
 * change rebuilds the sample list, recomputes the fit when two or more samples remain, and redraws
 * the adjustment panel. The 100 ms timer only refreshes the measured weight. Writing either the
 * fitted or the factory adjustment needs a connected gauge and a Yes to a confirmation.
 */
#include "dialogs/calibration/winLoadCellCalib.h"

#include "dialogs/calibration/CalibrationStatistics.h"
#include "dialogs/calibration/CalibrationWidgets.h"
#include "platform/NumberFormat.h"
#include "platform/TextConstants.h"
#include "platform/UserDialogs.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

using namespace calibration_widgets;

namespace {

// Defines a function that looks up the text constant keyed "winLoadCellCalib." plus the name, with
// the English text as its second argument. The lookup happens on each call.
#define LOADCELL_TEXT(name, english) \
  QString name() { return TextConstant("winLoadCellCalib." #name, english); }

LOADCELL_TEXT(kCaptionCalibration, "Calibrate load cell")
LOADCELL_TEXT(kCaptionAdjustment, "Adjust load cell (optional)")
LOADCELL_TEXT(kWeightMeasured, "Measured weight")
LOADCELL_TEXT(kWeightReference, "Reference weight")
LOADCELL_TEXT(kListOfSamples, "List of samples")
LOADCELL_TEXT(kSampleReference, "Reference")
LOADCELL_TEXT(kSampleMeasured, "Measured")
LOADCELL_TEXT(kSampleAdjusted, "Adjusted Sample")
LOADCELL_TEXT(kStoreSample, "Store sample")
LOADCELL_TEXT(kDeleteSelectedSample, "Delete selected")
LOADCELL_TEXT(kDeleteAllSamples, "Delete all")
LOADCELL_TEXT(kAdjustGain, "Gain")
LOADCELL_TEXT(kAdjustOffset, "Offset")
LOADCELL_TEXT(kAdjustRSquared, "R²")
LOADCELL_TEXT(kAdjustResultInfo, "Adjustment result")
LOADCELL_TEXT(kCaptionAdjustDevice, "Adjust device")
LOADCELL_TEXT(kCaptionAdjustClear, "Default Adjustment")
LOADCELL_TEXT(kCaptionOK, "OK")

#undef LOADCELL_TEXT

constexpr int kPollPeriodMs = 100;
// The adjustment the gauge leaves the factory with.
constexpr double kDefaultOffset = 0.0;
constexpr double kDefaultGain = 0.9;
// Shown when the gauge is not connected, or in the adjusted column when there is no offset.
const QString kNoValue = QStringLiteral("---");

// Results get three decimals, while weights (FormatWeight) get two.
QString FormatResult(double value) { return FormatNumber(value, QStringLiteral("-######.000")); }

// The tree widget takes ownership of the new item.
void AddRow(QTreeWidget* list, const QString& first, const QString& second) {
  list->addTopLevelItem(new QTreeWidgetItem(QStringList{first, second}));
}

}  // namespace

QString winLoadCellCalib::kTitle() {
  return TextConstant("winLoadCellCalib.kTitle", "Load cell calibration and adjustment");
}
QString winLoadCellCalib::kErrGaugeNotConnected() {
  return TextConstant("winLoadCellCalib.kErrGaugeNotConnected", "Error: Wheel gauge is not connected");
}
QString winLoadCellCalib::kErrReferenceValueInvalid() {
  return TextConstant("winLoadCellCalib.kErrReferenceValueInvalid", "The reference value is out of range");
}
QString winLoadCellCalib::kErrAdjustmentRefused() {
  return TextConstant("winLoadCellCalib.kErrAdjustmentRefused",
                      "The adjustment is outside the range the device accepts and was not sent");
}
QString winLoadCellCalib::kMsgAdjustWriteConfirmation() {
  return TextConstant("winLoadCellCalib.kMsgAdjustWriteConfirmation",
                      "Are you sure you want to overwrite the adjustment data?");
}
QString winLoadCellCalib::kMsgAdjustClearConfirmation() {
  return TextConstant("winLoadCellCalib.kMsgAdjustClearConfirmation",
                      "Are you sure you want to clear the adjustment data and set it to default values?");
}

// The gauge may be null; IsGaugeConnected treats that as not connected. UpdateGUIAdjustment runs
// with no samples, so the result fields start blank and Adjust starts disabled.
winLoadCellCalib::winLoadCellCalib(std::shared_ptr<WheelGaugeClass> gauge, QWidget* parent)
    : PolledCalibDialog(parent),
      AssocWheelGauge(std::move(gauge)) {
  setObjectName(QStringLiteral("winLoadCellCalib"));
  setWindowTitle(kTitle());
  setFixedSize(640, 450);
  CreateControls();
  if (AssocWheelGauge) setWindowTitle(kTitle() + QStringLiteral(" - ") + AssocWheelGauge->Name);
  UpdateGUIAdjustment();
}

winLoadCellCalib::~winLoadCellCalib() = default;

void winLoadCellCalib::CreateControls() {
  StartPollTimer(kPollPeriodMs, [this] { PollTimer_Action(); });

  gpAdjust = MakeGroup(this, "gpAdjust", kCaptionAdjustment(), 325, 15, 300, 375);
  tfAdjustGain = MakeField(gpAdjust, "tfAdjustGain", 490, 40, 90, 30, true);
  tfAdjustOffset = MakeField(gpAdjust, "tfAdjustOffset", 490, 75, 90, 30, true);
  tfAdjustRSquared = MakeField(gpAdjust, "tfAdjustRSquared", 490, 110, 90, 30, true);
  MakeLabel(gpAdjust, "Label6", kAdjustGain(), 340, 40, 140, 30, true);
  MakeLabel(gpAdjust, "Label7", kAdjustOffset(), 340, 75, 140, 30, true);
  MakeLabel(gpAdjust, "Label8", kAdjustRSquared(), 340, 110, 140, 30, true);
  MakeLabel(gpAdjust, "Label9", kAdjustResultInfo(), 340, 150, 270, 20, false);
  lbAdjustedSamples =
      MakeList(gpAdjust, "lbAdjustedSamples", kSampleReference(), kSampleAdjusted(), 340, 175, 270, 120);
  pbAdjust = MakeButton(gpAdjust, "pbAdjust", kCaptionAdjustDevice(), 340, 305, 200, 34);
  pbAdjustClear = MakeButton(gpAdjust, "pbAdjustClear", kCaptionAdjustClear(), 340, 350, 200, 34);

  gpCalibrate = MakeGroup(this, "gpCalibrate", kCaptionCalibration(), 15, 15, 300, 375);
  MakeLabel(gpCalibrate, "Label1", kWeightMeasured(), 30, 75, 140, 30, true);
  MakeLabel(gpCalibrate, "Label2", kWeightReference(), 30, 40, 140, 30, true);
  tfWeightMeasured = MakeField(gpCalibrate, "tfWeightMeasured", 180, 75, 90, 30, true);
  // Only the reference field is editable; the measured and result fields are read-only.
  tfWeightReference = MakeField(gpCalibrate, "tfWeightReference", 180, 40, 90, 30, false);
  MakeLabel(gpCalibrate, "Label4", QStringLiteral("kg"), 280, 40, 30, 30, false);
  MakeLabel(gpCalibrate, "Label5", QStringLiteral("kg"), 280, 75, 30, 30, false);
  MakeLabel(gpCalibrate, "Label3", kListOfSamples(), 30, 150, 270, 20, false);
  lbSamples = MakeList(gpCalibrate, "lbSamples", kSampleReference(), kSampleMeasured(), 30, 175, 270, 120);
  pbStoreSample = MakeButton(gpCalibrate, "pbStoreSample", kStoreSample(), 30, 110, 200, 34);
  pbDeleteSelectedSample =
      MakeButton(gpCalibrate, "pbDeleteSelectedSample", kDeleteSelectedSample(), 30, 305, 200, 34);
  // Stays disabled until a row is selected in either list.
  pbDeleteSelectedSample->setEnabled(false);
  pbDeleteAllSamples = MakeButton(gpCalibrate, "pbDeleteAllSamples", kDeleteAllSamples(), 30, 350, 200, 34);

  pbCloseButton = MakeButton(this, "pbCloseButton", kCaptionOK(), 500, 405, 125, 34);
  Separator1 = MakeSeparator(this, "Separator1", 15, 398, 610, 4);

  // Selection in either list drives the single delete button.
  connect(lbAdjustedSamples, &QTreeWidget::itemSelectionChanged, this, &winLoadCellCalib::lbAdjustedSamples_Change);
  connect(pbAdjust, &QPushButton::clicked, this, &winLoadCellCalib::pbAdjust_Action);
  connect(pbAdjustClear, &QPushButton::clicked, this, &winLoadCellCalib::pbAdjustClear_Action);
  connect(lbSamples, &QTreeWidget::itemSelectionChanged, this, &winLoadCellCalib::lbSamples_Change);
  connect(pbStoreSample, &QPushButton::clicked, this, &winLoadCellCalib::pbStoreSample_Action);
  connect(pbDeleteSelectedSample, &QPushButton::clicked, this, &winLoadCellCalib::pbDeleteSelectedSample_Action);
  connect(pbDeleteAllSamples, &QPushButton::clicked, this, &winLoadCellCalib::pbDeleteAllSamples_Action);
  connect(pbCloseButton, &QPushButton::clicked, this, &winLoadCellCalib::pbCloseButton_Action);
}

QString winLoadCellCalib::FormatWeight(double weight) { return FormatNumber(weight, QStringLiteral("-######.00")); }

// The null check lets every handler run safely against a dialog built without a gauge.
bool winLoadCellCalib::IsGaugeConnected() const {
  return AssocWheelGauge && AssocWheelGauge->GetConnState() == eConnState::Connected;
}

// Shows dashes while disconnected, so a stale reading is never left on screen.
void winLoadCellCalib::PollTimer_Action() {
  ShowValue(tfWeightMeasured, IsGaugeConnected() ? FormatWeight(AssocWheelGauge->Scale_Weight) : kNoValue);
}

void winLoadCellCalib::lbAdjustedSamples_Change() {
  pbDeleteSelectedSample->setEnabled(SelectedRow(lbAdjustedSamples) != -1);
}

void winLoadCellCalib::lbSamples_Change() { pbDeleteSelectedSample->setEnabled(SelectedRow(lbSamples) != -1); }

// The limit is 1.1 × the gauge's weight limit, inclusive at both ends. For example, a limit of 500
// accepts 0 to 550 kg.
void winLoadCellCalib::pbStoreSample_Action() {
  if (!IsGaugeConnected()) {
    Dialogs().ShowMessage(kErrGaugeNotConnected());
    return;
  }
  // A text that is not wholly a number is refused like one out of range, never
  // stored as 0 or as the number it starts with; the bounds belong to the range.
  const std::optional<double> reference = ParseFieldNumber(tfWeightReference->text());
  const double limit = 1.1 * AssocWheelGauge->Scale_WeightLimit;
  if (!reference || !(*reference >= 0.0 && *reference <= limit)) {
    Dialogs().ShowMessage(kErrReferenceValueInvalid());
    return;
  }
  // Stores the displayed weight for the sample list and the raw reading for the fit.
  Samples_.push_back({*reference, AssocWheelGauge->Scale_Weight, AssocWheelGauge->Scale_WeightRaw});
  UpdateCalibrateSampleList();
  if (Samples_.size() >= 2) {
    CalcCalibrationParameters();
    UpdateGUIAdjustment();
  }
}

// The selected row equals the index into Samples_, because the list is rebuilt from Samples_ in
// order and does not sort.
void winLoadCellCalib::pbDeleteSelectedSample_Action() {
  const int row = SelectedRow(lbSamples);
  if (row == -1) return;
  if (static_cast<std::size_t>(row) < Samples_.size()) Samples_.erase(Samples_.begin() + row);
  UpdateCalibrateSampleList();
  // With fewer than two samples left, the fit is not recomputed. UpdateGUIAdjustment then blanks
  // the fields and disables Adjust, so stale Gain_ and Offset_ cannot be written.
  if (Samples_.size() >= 2) CalcCalibrationParameters();
  UpdateGUIAdjustment();
}

void winLoadCellCalib::pbDeleteAllSamples_Action() {
  Samples_.clear();
  UpdateCalibrateSampleList();
  UpdateGUIAdjustment();
}

// Offset_ is empty when the fitted slope was zero. That case is reported as a refusal without
// calling the gauge.
void winLoadCellCalib::pbAdjust_Action() {
  if (!IsGaugeConnected()) {
    Dialogs().ShowMessage(kErrGaugeNotConnected());
    return;
  }
  if (!Dialogs().AskYesNo(kMsgAdjustWriteConfirmation(), QString(), false)) return;
  // The gauge takes only a gain in (0, 4) and an offset that fits its field;
  // the user answered Yes, so a refusal must not pass in silence.
  if (!Offset_ || !AssocWheelGauge->ScaleSetAdjustment(*Offset_, Gain_)) {
    Dialogs().ShowMessage(kErrAdjustmentRefused());
  }
}

void winLoadCellCalib::pbAdjustClear_Action() {
  if (!IsGaugeConnected()) {
    Dialogs().ShowMessage(kErrGaugeNotConnected());
    return;
  }
  if (!Dialogs().AskYesNo(kMsgAdjustClearConfirmation(), QString(), false)) return;
  // Writes the factory offset and gain.
  AssocWheelGauge->ScaleSetAdjustment(kDefaultOffset, kDefaultGain);
}

void winLoadCellCalib::pbCloseButton_Action() { close(); }

void winLoadCellCalib::UpdateCalibrateSampleList() {
  lbSamples->clear();
  for (const Sample& sample : Samples_) {
    AddRow(lbSamples, FormatWeight(sample.WeightReference), FormatWeight(sample.WeightMeasured));
  }
}

// Fits reference = slope × raw + intercept, then rewrites it as gain × (raw + offset), with gain =
// slope and offset = intercept / slope. Example: slope 0.5 and intercept 10 give offset 20; raw
// 100 becomes (100 + 20) × 0.5 = 60.
void winLoadCellCalib::CalcCalibrationParameters() {
  std::vector<double> x;
  std::vector<double> y;
  x.reserve(Samples_.size());
  y.reserve(Samples_.size());
  for (const Sample& sample : Samples_) {
    x.push_back(sample.WeightRaw);
    y.push_back(sample.WeightReference);
  }
  // Equal raw values carry no slope. Their computed mean need not equal them
  // exactly, so the fit's own test could find a tiny spread and a slope the
  // gauge would take; decide on the values themselves.
  const bool allRawEqual = std::all_of(x.begin(), x.end(), [&](double raw) { return raw == x.front(); });
  const tLinearFit fit = allRawEqual ? tLinearFit{} : CalcLinearRegression(x, y);
  // R² is computed against whichever fit was chosen, including the default one used for equal raw
  // values.
  RSquared_ = CalcRSquared(x, y, fit.Intercept, fit.Slope);
  Gain_ = fit.Slope;
  // A zero slope leaves no offset, since the intercept cannot be divided by it.
  if (fit.Slope != 0.0) {
    Offset_ = fit.Intercept / fit.Slope;
  } else {
    Offset_.reset();
  }
}

// The adjusted column applies gain × (raw + offset) to each stored sample, so the user can compare
// it with the reference before writing. Example: gain 0.5, offset 20 and raw 100 show 60.00 next
// to their reference.
void winLoadCellCalib::UpdateGUIAdjustment() {
  lbAdjustedSamples->clear();
  const bool showsFit = Samples_.size() >= 2;
  pbAdjust->setEnabled(showsFit);
  if (!showsFit) {
    tfAdjustOffset->clear();
    tfAdjustGain->clear();
    tfAdjustRSquared->clear();
    return;
  }
  ShowValue(tfAdjustOffset, Offset_ ? FormatResult(*Offset_) : QString());
  ShowValue(tfAdjustGain, FormatResult(Gain_));
  ShowValue(tfAdjustRSquared, FormatResult(RSquared_));
  for (const Sample& sample : Samples_) {
    const QString adjusted = Offset_ ? FormatWeight((sample.WeightRaw + *Offset_) * Gain_) : kNoValue;
    AddRow(lbAdjustedSamples, FormatWeight(sample.WeightReference), adjusted);
  }
}
