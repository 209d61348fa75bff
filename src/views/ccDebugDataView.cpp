/*
 * Builds a fixed-layout panel with four groups of four rows, one row per wheel position, and fills
 * it from the gauges of the associated gauge system. The constructor creates every label and
 * button once through CreateControls. UpdateGaugeStatus then rewrites the value labels from each
 * gauge's last status and firmware versions, or resets them to "-" where there is no system or no
 * gauge. The test buttons sit in a group that is shown only when ShowsServiceData holds. Each
 * press maps the button's index in its own array to a wheel position and calls one command on that
 * gauge.
 */
#include "views/ccDebugDataView.h"

#include "gauge/WheelGaugeClass.h"
#include "platform/ApplicationCore.h"
#include "platform/Exceptions.h"
#include "platform/TextConstants.h"
#include "systems/GaugeSystemClass.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Text of every value label that has nothing to show, both at creation and whenever ClearRow
// resets a row.
const QString kNoValue = QStringLiteral("-");
// Vertical step between wheel rows, so the upper groups' rows sit at 30, 60, 90 and 120.
constexpr int kRowPitch = 30;
// The groups are wide enough for the widest texts of the default face: a
// blank gauge's "h.255.255.255 c.255.255.255 (LE)" and the battery text with
// fast charging and the charge current. The right column follows the left
// one by the same gap as before; everything in it moves along.
constexpr int kGroupWidth = 330;
constexpr int kRight = 45;  // added to the right column's places
// A battery label starting at x 110 ends at 322, inside the left group's right edge at 335.
constexpr int kStatusWidth = 212;
// Firmware labels start at 450 and end at 665, inside the right group, which spans 345 to 675.
constexpr int kFirmwareWidth = 215;
constexpr int kTestButtonWidth = 60;

// The charge current shows only in a development build started with "-service".
bool ShowsServiceData() { return App().HasCmdLineArg(QStringLiteral("service")) && App().StageCode() == 0; }

// State 3 gives fast charging, 1 or 2 give plain charging, and any other value, 0 included, adds
// nothing after the voltage.
QString ChargeSuffix(std::uint8_t state) {
  switch (state) {
    case 3: return QStringLiteral(" (fast charging)");
    case 2:
    case 1: return QStringLiteral(" (charging)");
    default: return QString();
  }
}

// Volts from millivolts, rounded to steps of that many millivolts, in the
// plain number form (no trailing zeros).
QString Volts(std::uint16_t millivolts, double stepMv) {
  // Worked through: 4093 mV at step 10 gives 409.3, rounded to 409, divided by 100 is "4.09 V".
  // 12345 mV at step 100 gives 123 over 10, "12.3 V". 4000 mV at step 10 gives "4 V".
  return QString::number(std::round(millivolts / stepMv) / (1000.0 / stepMv)) + QStringLiteral(" V");
}

// The tag depends on Major alone: 0 gives " (CL)" and any other value gives " (LE)", whatever the
// other five fields hold.
QString Firmware(const WheelGaugeClass::tFWVersions& v) {
  return QStringLiteral("h.%1.%2.%3 c.%4.%5.%6%7")
      .arg(v.Major)
      .arg(v.Minor)
      .arg(v.Patch)
      .arg(v.CMajor)
      .arg(v.CMinor)
      .arg(v.CPatch)
      .arg(v.Major == 0 ? QStringLiteral(" (CL)") : QStringLiteral(" (LE)"));
}

// Bounds-checked read for the accessors: an index below 0, or at or past the size, gives nullptr,
// so Array must hold pointers.
template <class Array>
auto At(const Array& array, int index) -> typename Array::value_type {
  return index >= 0 && index < static_cast<int>(array.size()) ? array[index] : nullptr;
}

}  // namespace

ccDebugDataView::ccDebugDataView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ccDebugDataView"));
  setFocusPolicy(Qt::NoFocus);
  setGeometry(32, 32, 600, 480);
  // CreateControls must run before the next line, because it creates gpForceCharging_ hidden, and
  // only then can that group be shown.
  CreateControls();
  if (ShowsServiceData()) gpForceCharging_->setVisible(true);
}

ccDebugDataView::~ccDebugDataView() = default;

QString ccDebugDataView::kCaptionBatteryStatus() {
  return TextConstant("ccDebugDataView.kCaptionBatteryStatus", "Battery Status");
}
QString ccDebugDataView::kCaptionFirmware() { return TextConstant("ccDebugDataView.kCaptionFirmware", "Firmware"); }
QString ccDebugDataView::kCaptionExternalSupply() {
  return TextConstant("ccDebugDataView.kCaptionExternalSupply", "External Supply");
}
QString ccDebugDataView::kPosFL() { return TextConstant("ccDebugDataView.kPosFL", "Front left:"); }
QString ccDebugDataView::kPosFR() { return TextConstant("ccDebugDataView.kPosFR", "Front right:"); }
QString ccDebugDataView::kPosRL() { return TextConstant("ccDebugDataView.kPosRL", "Rear left:"); }
QString ccDebugDataView::kPosRR() { return TextConstant("ccDebugDataView.kPosRR", "Rear right:"); }

// --- Layout ---------------------------------------------------------------------------

// Places are given in the panel's coordinates, also inside a group box.
void ccDebugDataView::CreateControls() {
  const QString positions[] = {kPosFL(), kPosFR(), kPosRL(), kPosRR()};
  // Each group is made before its labels, because NewLabel converts panel coordinates using the
  // group's position.
  GroupBox1_ = NewGroupBox("GroupBox1", kCaptionBatteryStatus(), 5, 5);
  // lPos_ holds four captions per group: 0 to 3 battery, 4 to 7 firmware, 8 to 11 external supply,
  // and 12 to 15 the test group.
  for (int w = 0; w < 4; ++w)
    lPos_[w] = NewLabel(GroupBox1_, "lPos", w, positions[w], QRect(20, 30 + kRowPitch * w, 80, 20), true);
  for (int w = 0; w < 4; ++w)
    lStatus_[w] = NewLabel(GroupBox1_, "lStatus", w, kNoValue, QRect(110, 30 + kRowPitch * w, kStatusWidth, 20), false);

  // The right column starts at 345 (300 plus kRight), 10 past the left group's edge at 335.
  GroupBox2_ = NewGroupBox("GroupBox2", kCaptionFirmware(), 300 + kRight, 5);
  for (int w = 0; w < 4; ++w)
    lPos_[4 + w] =
        NewLabel(GroupBox2_, "lPos", 4 + w, positions[w], QRect(315 + kRight, 30 + kRowPitch * w, 80, 20), true);
  for (int w = 0; w < 4; ++w)
    lFirmware_[w] = NewLabel(GroupBox2_, "lFirmware", w, kNoValue,
                             QRect(405 + kRight, 30 + kRowPitch * w, kFirmwareWidth, 20), false);

  // The lower groups start at 165, 10 below the upper ones, which end at 155. Their rows begin 160
  // lower, at 190.
  GroupBox3_ = NewGroupBox("GroupBox3", kCaptionExternalSupply(), 5, 165);
  for (int w = 0; w < 4; ++w)
    lPos_[8 + w] = NewLabel(GroupBox3_, "lPos", 8 + w, positions[w], QRect(20, 190 + kRowPitch * w, 80, 20), true);
  for (int w = 0; w < 4; ++w)
    lExternalSupply_[w] =
        NewLabel(GroupBox3_, "lExternalSupply", w, kNoValue, QRect(110, 190 + kRowPitch * w, 120, 20), false);

  // Unlike the captions, this title is a fixed literal and is not looked up through TextConstant.
  gpForceCharging_ = NewGroupBox("gpForceCharging", QStringLiteral("Test charging controller"), 300 + kRight, 165);
  gpForceCharging_->setVisible(false);
  for (int w = 0; w < 4; ++w)
    lPos_[12 + w] = NewLabel(gpForceCharging_, "lPos", 12 + w, positions[w],
                             QRect(315 + kRight, 190 + kRowPitch * w, 80, 20), true);
  // The buttons stand a button and a gap apart.
  auto buttonAt = [](int column, int w) {
    // Column 0 sits at x 450, column 1 at 515 and column 2 at 580. Rows follow the labels' pitch,
    // 22 high.
    return QRect(405 + kRight + column * (kTestButtonWidth + 5), 190 + kRowPitch * w, kTestButtonWidth, 22);
  };
  // NewButton parents each button to gpForceCharging_, so that group must already exist here.
  for (int w = 0; w < 4; ++w)
    pbForceQuickCharging_[w] = NewButton("pbForceQuickCharging", w, QStringLiteral("Force"), buttonAt(0, w),
                                         &ccDebugDataView::pbForceQuickCharging_Action);
  for (int w = 0; w < 4; ++w) {
    pbStopCharging_[w] = NewButton("pbStopCharging", w, QStringLiteral("Disable"), buttonAt(1, w),
                                   &ccDebugDataView::pbStopCharging_Action);
    pbStartCharging_[w] = NewButton("pbStartCharging", w, QStringLiteral("Enable"), buttonAt(2, w),
                                    &ccDebugDataView::pbStartCharging_Action);
  }

  // Only the test buttons take the focus: the "Force" column, the first row's
  // two others, then the "Disable" and the "Enable" columns of the other rows.
  std::vector<QWidget*> order(pbForceQuickCharging_.begin(), pbForceQuickCharging_.end());
  order.push_back(pbStopCharging_[0]);
  order.push_back(pbStartCharging_[0]);
  order.insert(order.end(), pbStopCharging_.begin() + 1, pbStopCharging_.end());
  order.insert(order.end(), pbStartCharging_.begin() + 1, pbStartCharging_.end());
  // Eleven calls link each of the 12 buttons to the next one in the vector. QLabel takes no focus
  // by default, so Tab moves only among these buttons.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QGroupBox* ccDebugDataView::NewGroupBox(const char* name, const QString& title, int left, int top) {
  auto* box = new QGroupBox(title, this);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(left, top, kGroupWidth, 150);
  return box;
}

QLabel* ccDebugDataView::NewLabel(QGroupBox* parent, const char* name, int index, const QString& text,
                                  const QRect& inPanel, bool rightAligned) {
  auto* label = new QLabel(text, parent);
  // The index goes into the object name, for example "lPos(5)", so the labels of one array differ
  // by name.
  label->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
  // Converts panel coordinates to the group's own: lStatus row 0 at (110, 30) inside GroupBox1 at
  // (5, 5) lands at (105, 25).
  label->setGeometry(inPanel.translated(-parent->pos()));
  label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  if (!rightAligned) {
    // The longest value, "4.09 V (fast charging) 250 mA", fits its row only
    // in a narrower cut of the default face.
    QFont face = label->font();
    face.setStretch(QFont::SemiCondensed);
    label->setFont(face);
  }
  QPalette colours = label->palette();
  // The text colour is forced to black, whatever the inherited palette holds.
  colours.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(colours);
  return label;
}

QPushButton* ccDebugDataView::NewButton(const char* name, int index, const QString& text, const QRect& inPanel,
                                        void (ccDebugDataView::*handler)(QAbstractButton*)) {
  // Being children of gpForceCharging_, the buttons hide and show with that group, and its
  // position converts their place.
  auto* button = new QPushButton(text, gpForceCharging_);
  button->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
  button->setGeometry(inPanel.translated(-gpForceCharging_->pos()));
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  // The lambda captures the pressed button so the column's one handler can find its row. With this
  // as the context object, the connection ends when the panel is destroyed.
  connect(button, &QPushButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
  return button;
}

// For example, lPos(16) or lStatus(-1) give nullptr rather than reading past the array.
QLabel* ccDebugDataView::lPos(int index) const { return At(lPos_, index); }
QLabel* ccDebugDataView::lStatus(int index) const { return At(lStatus_, index); }
QLabel* ccDebugDataView::lFirmware(int index) const { return At(lFirmware_, index); }
QLabel* ccDebugDataView::lExternalSupply(int index) const { return At(lExternalSupply_, index); }
QPushButton* ccDebugDataView::pbForceQuickCharging(int index) const { return At(pbForceQuickCharging_, index); }
QPushButton* ccDebugDataView::pbStopCharging(int index) const { return At(pbStopCharging_, index); }
QPushButton* ccDebugDataView::pbStartCharging(int index) const { return At(pbStartCharging_, index); }

// --- The data views' operations -------------------------------------------------

void ccDebugDataView::ClearRow(int w) {
  // There is no bounds check here: w must be 0 to 3.
  lStatus_[w]->setText(kNoValue);
  lExternalSupply_[w]->setText(kNoValue);
  lFirmware_[w]->setText(kNoValue);
}

void ccDebugDataView::ClearGUI() {
  for (int w = 0; w < 4; ++w) ClearRow(w);
}

void ccDebugDataView::SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass> system) {
  // The system may be null; UpdateGaugeStatus then clears every row.
  AssocGaugeSystem = std::move(system);
  // UpdateMeasuredData is empty in this class, so the labels change only on the next
  // UpdateGaugeStatus.
  UpdateMeasuredData();
}

void ccDebugDataView::UpdateGaugeStatus() {
  if (!AssocGaugeSystem) {
    ClearGUI();
    return;
  }
  // Read once per refresh, so all four rows agree on whether the current is shown.
  const bool service = ShowsServiceData();
  for (int w = 0; w < 4; ++w) {
    const WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(w);
    // A missing gauge clears only its own row, and the other rows still update.
    if (!gauge) {
      ClearRow(w);
      continue;
    }
    const WheelGaugeClass::tStatus status = gauge->System_Status;
    QString suffix = ChargeSuffix(status.ChargeState);
    // For example, state 3, 250 mA and 4093 mV give "4.09 V (fast charging) 250 mA".
    if (service) suffix += QStringLiteral(" %1 mA").arg(status.ChargeCurrent);
    // The battery voltage is shown in 10 mV steps (two decimals) and the external supply in 100 mV
    // steps (one decimal).
    lStatus_[w]->setText(Volts(status.BatteryVoltage, 10.0) + suffix);
    lExternalSupply_[w]->setText(Volts(status.ExternalSupplyVoltage, 100.0));
    lFirmware_[w]->setText(Firmware(gauge->System_FWVersions));
  }
}

// --- Test buttons ---------------------------------------------------------------------

WheelGaugeClass* ccDebugDataView::GaugeOfButton(QAbstractButton* button,
                                                const std::array<QPushButton*, 4>& row) const {
  if (!AssocGaugeSystem) return nullptr;
  // The button's index in the given array is the wheel position. A button from another array is
  // not found, which gives nullptr.
  const auto it = std::find(row.begin(), row.end(), button);
  if (it == row.end()) return nullptr;
  return AssocGaugeSystem->GetWheelGauge(static_cast<int>(it - row.begin()));
}

// A gauge whose transport never opened has nothing to send on: the press
// then sends nothing, like a press for a position without a gauge.
template <class Command>
void ccDebugDataView::SendToGaugeOf(QAbstractButton* button, const std::array<QPushButton*, 4>& row,
                                    Command command) {
  // Each handler passes its own array, so a button is looked up only among the buttons of its own
  // column.
  WheelGaugeClass* gauge = GaugeOfButton(button, row);
  if (!gauge) return;
  // Only NilObjectException is caught; any other exception from the command passes on to the
  // caller.
  try {
    (gauge->*command)();
  } catch (const NilObjectException&) {
  }
}

void ccDebugDataView::pbForceQuickCharging_Action(QAbstractButton* button) {
  SendToGaugeOf(button, pbForceQuickCharging_, &WheelGaugeClass::SystemTestForceQuickCharging);
}

void ccDebugDataView::pbStopCharging_Action(QAbstractButton* button) {
  SendToGaugeOf(button, pbStopCharging_, &WheelGaugeClass::SystemStopCharging);
}

void ccDebugDataView::pbStartCharging_Action(QAbstractButton* button) {
  SendToGaugeOf(button, pbStartCharging_, &WheelGaugeClass::SystemStartCharging);
}
