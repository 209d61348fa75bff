#include "firmware/winFirmwareUpdate.h"

#include "firmware/FirmwareWidgets.h"
#include "platform/ApplicationCore.h"
#include "platform/UserDialogs.h"
#include "systems/GaugeSystemClass.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace {

constexpr std::uint16_t kDeviceIdL47x = 0x415;
constexpr std::uint16_t kDeviceIdF302 = 0x422;
constexpr int kPollMs = 50;
constexpr int kLabelFontPx = 14;
constexpr int kButtonFontPx = 18;
// The group box's children are placed in window coordinates less its origin.
constexpr QPoint kGroupOrigin(15, 15);

struct ClassWide {
  winFirmwareUpdate::Image F302_CL;
  winFirmwareUpdate::Image L471_CL;
  winFirmwareUpdate::Image L471_LE;
  WheelGaugeClass::tFWVersions Version_CL;
  WheelGaugeClass::tFWVersions Version_LE;
  int OpenWindows = 0;
};

ClassWide& Shared() {
  static ClassWide shared;
  return shared;
}

bool HasVersion(const WheelGaugeClass::tFWVersions& v) { return v.Major != 0 || v.Minor != 0 || v.Patch != 0; }
bool IsAcceptedDeviceId(std::uint16_t id) { return id == kDeviceIdL47x || id == kDeviceIdF302; }
bool SameMinorAndPatch(const WheelGaugeClass::tFWVersions& v, const WheelGaugeClass::tFWVersions& s) {
  return v.Minor == s.Minor && v.Patch == s.Patch;
}

using firmware_widgets::Sized;

QRect InGroup(int left, int top, int width, int height) {
  return QRect(QPoint(left, top) - kGroupOrigin, QSize(width, height));
}

}  // namespace

// --- Class-wide images and version rules ---------------------------------------

void winFirmwareUpdate::SetFirmware(Image imgF302CL, Image imgL471CL, Image imgL471LE, std::int64_t clMajor,
                                    std::int64_t clMinor, std::int64_t clPatch, std::int64_t leMajor,
                                    std::int64_t leMinor, std::int64_t lePatch) {
  ClassWide& s = Shared();
  s.F302_CL = std::move(imgF302CL);
  s.L471_CL = std::move(imgL471CL);
  s.L471_LE = std::move(imgL471LE);
  s.Version_CL.Major = static_cast<std::uint8_t>(clMajor);
  s.Version_CL.Minor = static_cast<std::uint8_t>(clMinor);
  s.Version_CL.Patch = static_cast<std::uint8_t>(clPatch);
  s.Version_LE.Major = static_cast<std::uint8_t>(leMajor);
  s.Version_LE.Minor = static_cast<std::uint8_t>(leMinor);
  s.Version_LE.Patch = static_cast<std::uint8_t>(lePatch);
}

winFirmwareUpdate::Image winFirmwareUpdate::ImageFromResource(const QByteArray& bytes) {
  if (bytes.isEmpty()) return nullptr;
  return std::make_shared<const ByteBuffer>(ByteBuffer::FromQByteArray(bytes));
}

winFirmwareUpdate::Image winFirmwareUpdate::NewFirmware_F302_CL() { return Shared().F302_CL; }
winFirmwareUpdate::Image winFirmwareUpdate::NewFirmware_L471_CL() { return Shared().L471_CL; }
winFirmwareUpdate::Image winFirmwareUpdate::NewFirmware_L471_LE() { return Shared().L471_LE; }
WheelGaugeClass::tFWVersions winFirmwareUpdate::NewFirmwareVersion_CL() { return Shared().Version_CL; }
WheelGaugeClass::tFWVersions winFirmwareUpdate::NewFirmwareVersion_LE() { return Shared().Version_LE; }

bool winFirmwareUpdate::IsUpdateable(WheelGaugeClass::tFWVersions v) {
  if (v.Major > 1) return false;
  const WheelGaugeClass::tFWVersions s = v.Major == 0 ? Shared().Version_CL : Shared().Version_LE;
  return v.Minor < s.Minor || (v.Minor == s.Minor && v.Patch < s.Patch);
}

bool winFirmwareUpdate::IsLatestVersion(WheelGaugeClass::tFWVersions v) {
  return SameMinorAndPatch(v, v.Major == 0 ? Shared().Version_CL : Shared().Version_LE);
}

QString winFirmwareUpdate::FormatVersion(WheelGaugeClass::tFWVersions v) const {
  return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Patch);
}

bool winFirmwareUpdate::IsWindowOpen() { return Shared().OpenWindows > 0; }

void winFirmwareUpdate::ShowModal(QWidget* parent, std::shared_ptr<GaugeSystemClass> system) {
  if (IsWindowOpen()) return;
  winFirmwareUpdate window(std::move(system), parent);
  window.exec();
}

// --- Window ----------------------------------------------------------------------

winFirmwareUpdate::winFirmwareUpdate(std::shared_ptr<GaugeSystemClass> system, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      AssocGaugeSystem(std::move(system)) {
  ++Shared().OpenWindows;
  setObjectName(QString::fromLatin1(kClassName));
  setWindowTitle(kTitle());
  setModal(true);
  setFixedSize(500, 359);
  CreateControls();
  GuiUpdateVersions();
}

winFirmwareUpdate::~winFirmwareUpdate() {
  // The tasks go before the gauges they hold; a task destroyed mid-run sends
  // nothing more.
  for (auto& thread : UpdateThreads) thread.reset();
  --Shared().OpenWindows;
}

void winFirmwareUpdate::CreateControls() {
  gpVersions_ = Sized(new QGroupBox(kCaptionDevicesReady(), this), kLabelFontPx);
  gpVersions_->setObjectName(QStringLiteral("gpVersions"));
  gpVersions_->setGeometry(QRect(kGroupOrigin, QSize(470, 171)));

  for (int i = 0; i < kPositionCount; ++i) {
    const int top = 40 + 35 * i;
    auto* label = Sized(new QLabel(PositionCaption(i), gpVersions_), kLabelFontPx);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    label->setGeometry(InGroup(30, top, 110, 20));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rowLabels_[i] = label;
  }
  for (int i = 0; i < kPositionCount; ++i) {
    auto* box = Sized(new QCheckBox(QStringLiteral("-"), gpVersions_), kLabelFontPx);
    box->setObjectName(QStringLiteral("cbUpdate%1").arg(i));
    box->setGeometry(InGroup(155, 40 + 35 * i, 215, 20));
    box->setEnabled(false);  // shows the judgement; the user cannot change it
    cbUpdate_[i] = box;
  }
  for (int i = 0; i < kPositionCount; ++i) {
    auto* bar = new QProgressBar(gpVersions_);
    bar->setObjectName(QStringLiteral("pbarUpdate%1").arg(i));
    bar->setGeometry(InGroup(365, 40 + 35 * i, 100, 20));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setEnabled(false);
    pbarUpdate_[i] = bar;
  }

  pbStartUpdate_ = Sized(new QPushButton(kCaptionStartUpdate(), this), kButtonFontPx);
  pbStartUpdate_->setObjectName(QStringLiteral("pbStartUpdate"));
  pbStartUpdate_->setGeometry(15, 240, 150, 34);
  pbQuit_ = Sized(new QPushButton(kCaptionOK(), this), kButtonFontPx);
  pbQuit_->setObjectName(QStringLiteral("pbQuit"));
  pbQuit_->setGeometry(365, 305, 120, 34);
  // Return presses neither button; a dialog would otherwise pick one.
  for (QPushButton* button : {pbStartUpdate_, pbQuit_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  PollTimer_ = new QTimer(this);
  PollTimer_->setObjectName(QStringLiteral("PollTimer"));
  PollTimer_->setInterval(kPollMs);

  lNewVersion_ = Sized(new QLabel(kCaptionNewVersion(), this), kLabelFontPx);
  lNewVersion_->setObjectName(QStringLiteral("lNewVersion"));
  lNewVersion_->setGeometry(15, 200, 125, 20);
  lNewVersion_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lVersion_ = Sized(new QLabel(QStringLiteral("-"), this), kLabelFontPx);
  lVersion_->setObjectName(QStringLiteral("lVersion"));
  lVersion_->setGeometry(155, 200, 150, 20);

  Separator1_ = new QFrame(this);
  Separator1_->setObjectName(QStringLiteral("Separator1"));
  Separator1_->setFrameShape(QFrame::HLine);
  Separator1_->setFrameShadow(QFrame::Sunken);
  Separator1_->setGeometry(15, 286, 470, 4);

  setTabOrder(pbStartUpdate_, pbQuit_);
  connect(pbStartUpdate_, &QPushButton::clicked, this, &winFirmwareUpdate::pbStartUpdate_Action);
  connect(pbQuit_, &QPushButton::clicked, this, &winFirmwareUpdate::pbQuit_Action);
  connect(PollTimer_, &QTimer::timeout, this, &winFirmwareUpdate::PollTimer_Action);
}

QString winFirmwareUpdate::PositionCaption(int position) {
  switch (position) {
    case 0: return kCaptionFrontLeft();
    case 1: return kCaptionFrontRight();
    case 2: return kCaptionRearLeft();
    default: return kCaptionRearRight();
  }
}

// --- Version table ---------------------------------------------------------------

void winFirmwareUpdate::GuiUpdateVersions() {
  lVersion_->setText(FormatVersion(NewFirmwareVersion_CL()) + QStringLiteral("_CL / ") +
                     FormatVersion(NewFirmwareVersion_LE()) + QStringLiteral("_LE"));
  if (!AssocGaugeSystem) return;

  for (int position = 0; position < kPositionCount; ++position) {
    QCheckBox* cb = cbUpdate_[position];
    cb->setChecked(false);
    const WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(position);
    if (!gauge) {
      cb->setText(kCaptionNotConnected());
      continue;
    }
    const WheelGaugeClass::tFWVersions version = gauge->System_FWVersions;
    const std::uint16_t deviceId = gauge->System_McuId.DeviceID;
    const WheelGaugeClass::eBatteryState battery = gauge->GetBatteryState();

    if (!HasVersion(version)) {
      cb->setText(kCaptionUnknown());
      continue;
    }
    bool idRequired = false;
    QString v = FormatVersion(version);
    if (version.Major == 1) {
      v += QStringLiteral("_LE");
      idRequired = true;
    } else {
      v += QStringLiteral("_CL");
      const bool exactly050 = version.Major == 0 && version.Minor == 5 && version.Patch == 0;
      idRequired = !exactly050 && version.Major == 0 && version.Minor >= 5;
    }
    if (idRequired && !IsAcceptedDeviceId(deviceId)) {
      cb->setText(kCaptionUnknown());
      continue;
    }

    const bool batteryOk =
        battery == WheelGaugeClass::eBatteryState::Good || battery == WheelGaugeClass::eBatteryState::Low;
    if (IsUpdateable(version) && batteryOk) {
      cb->setText(v);
      cb->setChecked(true);
    } else if (IsUpdateable(version)) {
      cb->setText(v + QStringLiteral(" (") + kCaptionVoltageToLow() + QLatin1Char(')'));
    } else if (IsLatestVersion(version)) {
      cb->setText(v + QStringLiteral(" (") + kCaptionUpToDate() + QLatin1Char(')'));
    } else {
      cb->setText(v + QStringLiteral(" (") + kCaptionNotUpdateable() + QLatin1Char(')'));
    }
  }
}

// --- Start, progress, close ------------------------------------------------------

void winFirmwareUpdate::pbStartUpdate_Action() { StartUpdate(); }

void winFirmwareUpdate::pbQuit_Action() { close(); }

winFirmwareUpdate::ImageChoice winFirmwareUpdate::ChooseImage(const WheelGaugeClass& gauge) {
  const WheelGaugeClass::tFWVersions v = gauge.System_FWVersions;
  const std::uint16_t id = gauge.System_McuId.DeviceID;
  if (v.Major == 0) {
    if (id == kDeviceIdL47x) return {NewFirmware_L471_CL()};
    if (id == kDeviceIdF302) return {NewFirmware_F302_CL()};
    if (v.Minor < 5) return {NewFirmware_F302_CL()};
    if (v.Minor == 5 && v.Patch == 0) return {NewFirmware_L471_CL()};
    return {nullptr, eRefusal::NoMcuId};
  }
  if (v.Major == 1) {
    if (id == kDeviceIdF302) return {nullptr, eRefusal::WrongMcuId};
    return {NewFirmware_L471_LE()};
  }
  return {nullptr, eRefusal::OtherFamily};
}

void winFirmwareUpdate::LogLine(int position, const QString& text) {
  App().LogMessage(this, QStringLiteral("Gauge %1").arg(position) + text, 0);
}

void winFirmwareUpdate::StartUpdate() {
  if (!AssocGaugeSystem || !AssocGaugeSystem->IsBTReady()) return;
  // Erasing a gauge that cannot be told to start its new firmware would leave
  // it without one.
  if (!WheelGaugeClass::IsBootActivateGuardSet()) {
    Dialogs().ShowMessage(kMsgNoActivationWord());
    return;
  }

  std::array<bool, kPositionCount> selected{};
  QStringList lowBattery;
  for (int i = 0; i < kPositionCount; ++i) {
    const WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(i);
    if (!gauge || !HasVersion(gauge->System_FWVersions) || !IsUpdateable(gauge->System_FWVersions) ||
        gauge->GetConnState() != eConnState::Connected)
      continue;
    // A gauge that runs flat while its flash is erased is left without firmware.
    const WheelGaugeClass::eBatteryState battery = gauge->GetBatteryState();
    if (battery == WheelGaugeClass::eBatteryState::Critical || battery == WheelGaugeClass::eBatteryState::Unknown) {
      lowBattery << PositionCaption(i).chopped(1);
      continue;
    }
    selected[i] = true;
  }
  if (std::find(selected.begin(), selected.end(), true) == selected.end()) {
    Dialogs().ShowMessage(lowBattery.isEmpty() ? kMsgAllDevicesLatestVersion()
                                               : kMsgBatteryTooLow() + QLatin1Char(' ') + lowBattery.join(QStringLiteral(", ")));
    return;
  }

  pbStartUpdate_->setEnabled(false);
  pbQuit_->setEnabled(false);
  Dialogs().ShowMessage(kMsgDoNotSwitchOff());

  Selected_ = selected;
  Problem_ = {};
  for (int o = 0; o < kPositionCount; ++o) {
    if (!selected[o]) continue;
    WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(o);
    if (!gauge) {
      Problem_[o] = kCaptionNotConnected();
      continue;
    }
    auto [image, refusal] = ChooseImage(*gauge);
    if (refusal == eRefusal::NoMcuId) {
      Problem_[o] = kReasonNoMcuId();
      LogLine(o, QStringLiteral(": no MCU ID received"));
      continue;
    }
    if (refusal == eRefusal::WrongMcuId) {
      Problem_[o] = kReasonWrongMcuId();
      LogLine(o, QStringLiteral(": wrong MCU ID detected - update not possible"));
      continue;
    }
    if (refusal == eRefusal::OtherFamily) {
      Problem_[o] = kCaptionNotUpdateable();
      continue;
    }
    if (!FirmwareUpdateClass::IsValidImage(image.get())) {
      Problem_[o] = kReasonNoImage();
      LogLine(o, image && !image->IsEmpty()
                     ? QStringLiteral(": firmware image too large (%1 bytes) - update not possible").arg(image->Size())
                     : QStringLiteral(": no firmware image for this gauge - update not possible"));
      continue;
    }
    // The task holds the gauge through the system, which then stays alive.
    auto thread = std::make_unique<FirmwareUpdateClass>(
        std::shared_ptr<WheelGaugeClass>(AssocGaugeSystem, gauge), std::move(image));
    if (thread->StartUpdate()) UpdateThreads[o] = std::move(thread);
  }
  PollTimer_->start();
}

bool winFirmwareUpdate::IsBusy(int position) const {
  const auto& thread = UpdateThreads[position];
  return thread && thread->GetUpdateState() != FirmwareUpdateClass::eUpdateState::Finished;
}

void winFirmwareUpdate::PollTimer_Action() {
  if (!PollTimer_->isActive()) return;  // a late tick after the run has ended
  bool busy = false;
  for (int i = 0; i < kPositionCount; ++i) {
    QProgressBar* bar = pbarUpdate_[i];
    if (IsBusy(i)) {
      bar->setEnabled(true);
      bar->setValue(qRound(bar->maximum() * UpdateThreads[i]->GetProgress()));
      busy = true;
    } else {
      bar->setEnabled(false);
      bar->setValue(0);
    }
  }
  if (!busy) EndRun();
}

void winFirmwareUpdate::EndRun() {
  PollTimer_->stop();
  for (int i = 0; i < kPositionCount; ++i) {
    if (const auto& thread = UpdateThreads[i]; thread && Problem_[i].isEmpty()) {
      if (thread->GetLinkReport() == FirmwareUpdateClass::eLinkReport::NotConnected) Problem_[i] = kCaptionNotConnected();
      if (thread->GetLinkReport() == FirmwareUpdateClass::eLinkReport::LinkLost) Problem_[i] = kReasonLinkLost();
    }
    UpdateThreads[i].reset();
  }
  GuiUpdateVersions();
  pbQuit_->setEnabled(true);

  QStringList problems;
  for (int i = 0; i < kPositionCount; ++i) {
    if (!Selected_[i]) continue;
    QString problem = Problem_[i];
    if (problem.isEmpty()) {
      const WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(i);
      if (!gauge) {
        problem = kCaptionNotConnected();
      } else {
        const WheelGaugeClass::tFWVersions v = gauge->System_FWVersions;
        if (v.Major > 1 || !IsLatestVersion(v)) problem = kReasonStillReports().arg(FormatVersion(v));
      }
    }
    if (!problem.isEmpty()) problems << PositionCaption(i) + QLatin1Char(' ') + problem;
  }
  Selected_ = {};
  Dialogs().ShowMessage(problems.isEmpty() ? kMsgUpdateComplete()
                                           : kMsgUpdateIncomplete() + QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
}

bool winFirmwareUpdate::Event_CancelClose() {
  for (int i = 0; i < kPositionCount; ++i) {
    if (IsBusy(i)) {
      Dialogs().ShowMessage(kMsgPleaseWait());
      return true;
    }
  }
  return false;
}

void winFirmwareUpdate::reject() {
  if (Event_CancelClose()) return;
  QDialog::reject();
}
