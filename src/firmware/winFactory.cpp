/*
 * A modal dialog that shows one gauge's load-cell weight limit and inverse sensitivity and sends a
 * new limit to it. The constructor builds the controls, then reads the gauge's stored values to
 * preselect the radio buttons and fill the two value labels. The radio buttons only change the
 * WeightLimit and LCInvSensitivity fields; Set limit sends those fields, and Get limit asks the
 * gauge for its values and blanks the labels. A one-second timer copies whatever the gauge
 * currently holds into the labels, so every change the gauge reports shows up within a tick.
 */
#include "firmware/winFactory.h"

#include "dialogs/DialogKeys.h"
#include "firmware/FirmwareWidgets.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/Exceptions.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr int kPollMs = 1000;
constexpr double kLimit500 = 500.0;
constexpr double kLimit750 = 750.0;
constexpr double kInvSensitivity = 500.0;  // the load cell's 2 mV/V

using firmware_widgets::Sized;

// Children of a group box are given in window coordinates.
QRect InGroup(const QWidget* group, int left, int top, int width, int height) {
  // Turns window coordinates into the group's own: a group at (20, 17) with a child at window (33,
  // 46) places the child at (13, 29).
  return QRect(QPoint(left, top) - group->pos(), QSize(width, height));
}

// Neither auto-default nor default, so Return in the dialog does not press this button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
  auto* button = Sized(new QPushButton(caption, parent), 18);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// The gauge's reported inverse sensitivity: a whole number from 0 to 65535.
QString DoubleText(double value) { return QString::number(value, 'g', 15); }

}  // namespace

winFactory::winFactory(std::shared_ptr<WheelGaugeClass> gauge, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      AssocWheelGauge(std::move(gauge)) {
  // CreateControls must run before the gauge values are read, because the code below sets radio
  // buttons and labels that it creates.
  setObjectName(QString::fromLatin1(kClassName));
  setWindowTitle(QStringLiteral("Factory settings"));
  setModal(true);
  setFixedSize(640, 450);
  CreateControls();

  if (AssocWheelGauge) {
    setWindowTitle(QStringLiteral("Factory settings - ") + AssocWheelGauge->Name);
    LCInvSensitivity = AssocWheelGauge->Scale_LCInvSens;
    WeightLimit = AssocWheelGauge->Scale_WeightLimit;
  }
  // There is only one sensitivity option, so it is always the checked one.
  rbLCSensitivity_[0]->setChecked(true);
  // Any reported value other than exactly 500 is replaced by 500 in the field, and the label shows
  // "500" until the first poll tick writes the gauge's own value over it.
  if (LCInvSensitivity != kInvSensitivity) {
    LCInvSensitivity = kInvSensitivity;
    tfInvSensitivity_->setText(QString::number(500));
  } else {
    tfInvSensitivity_->setText(DoubleText(LCInvSensitivity));
  }
  // Only an exact 750 keeps the 750 button; any other value, such as 600 or 0, selects 500 and
  // sets WeightLimit to 500. Without a gauge the field keeps its default of 500.
  if (WeightLimit == kLimit750) {
    rbWeightLimit_[1]->setChecked(true);
    tfWeightLimit_->setText(LimitText(kLimit750));
  } else {
    rbWeightLimit_[0]->setChecked(true);
    WeightLimit = kLimit500;
    tfWeightLimit_->setText(LimitText(kLimit500));
  }
  // The first refresh comes one interval (1000 ms) after construction.
  PollTimer_->start();
}

// The limit is truncated to a whole number: 750.0 gives "750 kg".
QString winFactory::LimitText(double kg) { return QString::number(static_cast<int>(kg)) + QStringLiteral(" kg"); }

void winFactory::CreateControls() {
  // The timer is created here, unstarted; the constructor starts it once the labels have their
  // first text.
  PollTimer_ = new QTimer(this);
  PollTimer_->setObjectName(QStringLiteral("PollTimer"));
  PollTimer_->setInterval(kPollMs);

  gpWeightLimit_ = Sized(new QGroupBox(QStringLiteral("Weight limit load cell"), this), 14);
  gpWeightLimit_->setObjectName(QStringLiteral("gpWeightLimit"));
  gpWeightLimit_->setGeometry(20, 17, 204, 115);
  // Its ids 0 and 1 reach rbWeightLimit_Action through idClicked, and index 1 means 750.
  auto* limits = new QButtonGroup(this);
  const char* limitCaptions[] = {"Weight limit 500kg", "Weight limit 750kg"};
  for (int i = 0; i < 2; ++i) {
    auto* rb = Sized(new QRadioButton(QLatin1String(limitCaptions[i]), gpWeightLimit_), 14);
    rb->setObjectName(QStringLiteral("rbWeightLimit%1").arg(i));
    // The window tops are 46 and 77, converted into the group's coordinates.
    rb->setGeometry(InGroup(gpWeightLimit_, 33, 46 + 31 * i, 181, 20));
    limits->addButton(rb, i);
    rbWeightLimit_[i] = rb;
  }

  gpLCSensitivity_ = Sized(new QGroupBox(QStringLiteral("Load cell sensitivity"), this), 14);
  gpLCSensitivity_->setObjectName(QStringLiteral("gpLCSensitivity"));
  gpLCSensitivity_->setGeometry(248, 17, 210, 115);

  pbCloseButton_ = MakeButton(this, "pbCloseButton", QStringLiteral("OK"), QRect(500, 405, 125, 34));

  // A group of its own, apart from the weight limits.
  auto* sensitivities = new QButtonGroup(this);
  rbLCSensitivity_[0] = Sized(new QRadioButton(QStringLiteral("Sensitivity 2mV/V"), gpLCSensitivity_), 14);
  rbLCSensitivity_[0]->setObjectName(QStringLiteral("rbLCSensitivity0"));
  rbLCSensitivity_[0]->setGeometry(InGroup(gpLCSensitivity_, 258, 46, 188, 20));
  sensitivities->addButton(rbLCSensitivity_[0], 0);

  pbSetWeightLimit_ = MakeButton(this, "pbSetWeightLimit", QStringLiteral("Set limit"), QRect(20, 144, 125, 34));

  gpPlatformValues_ = Sized(new QGroupBox(QStringLiteral("Actual platform values"), this), 14);
  gpPlatformValues_->setObjectName(QStringLiteral("gpPlatformValues"));
  gpPlatformValues_->setGeometry(20, 204, 438, 125);
  // Each label is placed by window coordinates inside the platform-values group, 20 pixels high.
  auto label = [this](const char* name, const QString& text, int left, int top, int width) {
    auto* l = Sized(new QLabel(text, gpPlatformValues_), 14);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(InGroup(gpPlatformValues_, left, top, width, 20));
    return l;
  };
  Label1_ = label("Label1", QStringLiteral("Weight limit:"), 33, 232, 141);
  Label2_ = label("Label2", QStringLiteral("Sensitivity value:"), 33, 264, 141);
  tfWeightLimit_ = label("tfWeightLimit", QStringLiteral("-"), 186, 232, 100);
  tfInvSensitivity_ = label("tfInvSensitivity", QStringLiteral("-"), 186, 264, 100);

  pbGetWeightLimit_ = MakeButton(this, "pbGetWeightLimit", QStringLiteral("Get limit"), QRect(20, 341, 125, 34));

  Separator1_ = new QFrame(this);
  Separator1_->setObjectName(QStringLiteral("Separator1"));
  Separator1_->setFrameShape(QFrame::HLine);
  Separator1_->setFrameShadow(QFrame::Sunken);
  Separator1_->setGeometry(15, 389, 610, 4);

  // Tab runs from the sensitivity button to Set limit, OK and then Get limit.
  setTabOrder(rbLCSensitivity_[0], pbSetWeightLimit_);
  setTabOrder(pbSetWeightLimit_, pbCloseButton_);
  setTabOrder(pbCloseButton_, pbGetWeightLimit_);

  connect(PollTimer_, &QTimer::timeout, this, &winFactory::PollTimer_Action);
  connect(limits, &QButtonGroup::idClicked, this, &winFactory::rbWeightLimit_Action);
  connect(sensitivities, &QButtonGroup::idClicked, this, &winFactory::rbLCSensitivity_Action);
  connect(pbCloseButton_, &QPushButton::clicked, this, &winFactory::pbCloseButton_Action);
  connect(pbSetWeightLimit_, &QPushButton::clicked, this, &winFactory::pbSetWeightLimit_Action);
  connect(pbGetWeightLimit_, &QPushButton::clicked, this, &winFactory::pbGetWeightLimit_Action);
}

// Without a gauge the labels keep their last text. A limit other than exactly 500 or 750 shows
// "Unknown".
void winFactory::PollTimer_Action() {
  if (!AssocWheelGauge) return;
  tfInvSensitivity_->setText(DoubleText(AssocWheelGauge->Scale_LCInvSens));
  const double limit = AssocWheelGauge->Scale_WeightLimit;
  if (limit == kLimit750 || limit == kLimit500)
    tfWeightLimit_->setText(LimitText(limit));
  else
    tfWeightLimit_->setText(QStringLiteral("Unknown"));
}

// Any id other than 1 selects 500 kg.
void winFactory::rbWeightLimit_Action(int index) { WeightLimit = index == 1 ? kLimit750 : kLimit500; }

// The index is ignored because the single option always means 500.
void winFactory::rbLCSensitivity_Action(int) { LCInvSensitivity = kInvSensitivity; }

void winFactory::pbCloseButton_Action() { close(); }

// Keys the helper does not take are handled by QDialog as usual.
void winFactory::keyPressEvent(QKeyEvent* event) {
  if (!SwallowDialogKey(event)) QDialog::keyPressEvent(event);
}

// Sends the values held in the fields, which may differ from what the labels show. Only
// NilObjectException is caught here; any other exception goes on to the caller.
void winFactory::pbSetWeightLimit_Action() {
  if (!AssocWheelGauge) return;
  try {
    AssocWheelGauge->ScaleSetWeightLimit(WeightLimit, LCInvSensitivity);
  } catch (const NilObjectException&) {
    // A gauge without a transport: nothing to send; the poll shows what it holds.
  }
}

// Blanking the labels after the request leaves "-" until the next tick writes the gauge's fields,
// whether or not a reply has arrived by then.
void winFactory::pbGetWeightLimit_Action() {
  if (!AssocWheelGauge) return;
  try {
    AssocWheelGauge->ScaleGetWeightLimit();
  } catch (const NilObjectException&) {
    // As above: the labels still show "-" until the next tick.
  }
  tfInvSensitivity_->setText(QStringLiteral("-"));
  tfWeightLimit_->setText(QStringLiteral("-"));
}
