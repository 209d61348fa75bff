/*
 * A window that updates the firmware of up to four gauges at once. SetFirmware stores the images
 * and target versions once for the whole process, in a function-local static that every window
 * shares, along with a count of open windows that keeps ShowModal to one window at a time. On
 * opening, and again when a run starts, Judge and WithImage turn each position's gauge into a
 * Verdict: a caption, whether the row is checked, the image to send, and a refusal reason with its
 * log line. StartUpdate starts one FirmwareUpdateClass task for each checked row. A 50 ms timer
 * mirrors each task's progress until none is busy; EndRun then collects the link reports, checks
 * the version each gauge now reports and shows one summary.
 */
#include "firmware/winFirmwareUpdate.h"

#include "dialogs/DialogKeys.h"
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
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>

namespace {

// These are the only two MCU device IDs the table accepts.
constexpr std::uint16_t kDeviceIdL47x = 0x415;
constexpr std::uint16_t kDeviceIdF302 = 0x422;
// Progress bars are refreshed every 50 ms while a run lasts.
constexpr int kPollMs = 50;
constexpr int kLabelFontPx = 14;
constexpr int kButtonFontPx = 18;
// The group box's children are placed in window coordinates less its origin.
constexpr QPoint kGroupOrigin(15, 15);

// Shared by every window. The images and versions change only through SetFirmware, and OpenWindows
// is raised by the constructor and lowered by the destructor.
struct ClassWide {
  winFirmwareUpdate::Image F302_CL;
  winFirmwareUpdate::Image L471_CL;
  winFirmwareUpdate::Image L471_LE;
  WheelGaugeClass::tFWVersions Version_CL;
  WheelGaugeClass::tFWVersions Version_LE;
  int OpenWindows = 0;
};

// Built on first use, so SetFirmware can be called before any window exists.
ClassWide& Shared() {
  static ClassWide shared;
  return shared;
}

// A version of 0.0.0 counts as "no version reported".
bool HasVersion(const WheelGaugeClass::tFWVersions& v) { return v.Major != 0 || v.Minor != 0 || v.Patch != 0; }
bool IsAcceptedDeviceId(std::uint16_t id) { return id == kDeviceIdL47x || id == kDeviceIdF302; }
// Major is not compared, because callers choose the target by Major.
bool SameMinorAndPatch(const WheelGaugeClass::tFWVersions& v, const WheelGaugeClass::tFWVersions& s) {
  return v.Minor == s.Minor && v.Patch == s.Patch;
}

using firmware_widgets::SetFittedText;
using firmware_widgets::Sized;

// Window (155, 40) becomes (140, 25) inside the group placed at (15, 15).
QRect InGroup(int left, int top, int width, int height) {
  return QRect(QPoint(left, top) - kGroupOrigin, QSize(width, height));
}

// The width a caption is drawn in: beside the check box's indicator.
int TextRoom(const QCheckBox& box) {
  // The style's contents rectangle is the box's width less the indicator and its spacing.
  QStyleOptionButton option;
  option.initFrom(&box);
  return box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box).width();
}

const QString kLogNoMcuId = QStringLiteral(": no MCU ID received");
const QString kLogWrongMcuId = QStringLiteral(": wrong MCU ID detected - update not possible");

// A version "0.5.1_CL" with status s gives "0.5.1_CL (s)".
QString WithStatus(const QString& version, const QString& status) {
  return version + QStringLiteral(" (") + status + QLatin1Char(')');
}

}  // namespace

// --- Class-wide images and version rules ---------------------------------------

void winFirmwareUpdate::SetFirmware(Image imgF302CL, Image imgL471CL, Image imgL471LE, std::int64_t clMajor,
                                    std::int64_t clMinor, std::int64_t clPatch, std::int64_t leMajor,
                                    std::int64_t leMinor, std::int64_t lePatch) {
  // Each number is cut to its low 8 bits by the cast, so 256 becomes 0.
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

// An empty resource gives a null image, which WithImage reports as "no firmware image".
winFirmwareUpdate::Image winFirmwareUpdate::ImageFromResource(const QByteArray& bytes) {
  if (bytes.isEmpty()) return nullptr;
  return std::make_shared<const ByteBuffer>(ByteBuffer::FromQByteArray(bytes));
}

// Each getter returns its own shared_ptr, so a task keeps its image alive even if SetFirmware
// replaces it.
winFirmwareUpdate::Image winFirmwareUpdate::NewFirmware_F302_CL() { return Shared().F302_CL; }
winFirmwareUpdate::Image winFirmwareUpdate::NewFirmware_L471_CL() { return Shared().L471_CL; }
winFirmwareUpdate::Image winFirmwareUpdate::NewFirmware_L471_LE() { return Shared().L471_LE; }
WheelGaugeClass::tFWVersions winFirmwareUpdate::NewFirmwareVersion_CL() { return Shared().Version_CL; }
WheelGaugeClass::tFWVersions winFirmwareUpdate::NewFirmwareVersion_LE() { return Shared().Version_LE; }

// Major 0 is compared with the CL target and Major 1 with the LE target; Major above 1 is never
// updateable. Only a strictly older version qualifies: against a target of 0.6.2, 0.6.1 passes,
// while 0.6.2 and 0.7.0 do not.
bool winFirmwareUpdate::IsUpdateable(WheelGaugeClass::tFWVersions v) {
  if (v.Major > 1) return false;
  const WheelGaugeClass::tFWVersions s = v.Major == 0 ? Shared().Version_CL : Shared().Version_LE;
  return v.Minor < s.Minor || (v.Minor == s.Minor && v.Patch < s.Patch);
}

// Every Major other than 0 is compared with the LE target; EndRun checks for Major above 1 before
// calling this.
bool winFirmwareUpdate::IsLatestVersion(WheelGaugeClass::tFWVersions v) {
  return SameMinorAndPatch(v, v.Major == 0 ? Shared().Version_CL : Shared().Version_LE);
}

QString winFirmwareUpdate::FormatVersion(WheelGaugeClass::tFWVersions v) const {
  return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Patch);
}

bool winFirmwareUpdate::IsWindowOpen() { return Shared().OpenWindows > 0; }

// Returns at once while any window is open. Otherwise exec blocks until the window closes, and the
// window is destroyed on return.
void winFirmwareUpdate::ShowModal(QWidget* parent, std::shared_ptr<GaugeSystemClass> system) {
  if (IsWindowOpen()) return;
  winFirmwareUpdate window(std::move(system), parent);
  window.exec();
}

// --- Window ----------------------------------------------------------------------

winFirmwareUpdate::winFirmwareUpdate(std::shared_ptr<GaugeSystemClass> system, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      AssocGaugeSystem(std::move(system)) {
  // Raised first, so IsWindowOpen is true for the whole life of this window.
  ++Shared().OpenWindows;
  setObjectName(QString::fromLatin1(kClassName));
  setWindowTitle(kTitle());
  setModal(true);
  setFixedSize(500, 359);
  CreateControls();
  // The table is filled as soon as the window is built.
  GuiUpdateVersions();
}

winFirmwareUpdate::~winFirmwareUpdate() {
  // The tasks go before the gauges they hold; a task destroyed mid-run sends
  // nothing more.
  for (auto& thread : UpdateThreads) thread.reset();
  // Lowered only after the tasks are gone.
  --Shared().OpenWindows;
}

void winFirmwareUpdate::CreateControls() {
  gpVersions_ = Sized(new QGroupBox(kCaptionDevicesReady(), this), kLabelFontPx);
  gpVersions_->setObjectName(QStringLiteral("gpVersions"));
  // The group sits at kGroupOrigin, which is what InGroup subtracts.
  gpVersions_->setGeometry(QRect(kGroupOrigin, QSize(470, 171)));

  for (int i = 0; i < kPositionCount; ++i) {
    // The rows start at window tops 40, 75, 110 and 145.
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
    box->setGeometry(InGroup(155, 40 + 35 * i, 210, 20));  // ends where its bar begins
    box->setEnabled(false);  // shows the judgement; the user cannot change it
    cbUpdate_[i] = box;
  }
  for (int i = 0; i < kPositionCount; ++i) {
    auto* bar = new QProgressBar(gpVersions_);
    bar->setObjectName(QStringLiteral("pbarUpdate%1").arg(i));
    bar->setGeometry(InGroup(365, 40 + 35 * i, 100, 20));
    // With a range of 0 to 100, the poll shows the progress as a percentage.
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

  // Started only by StartUpdate, and stopped by EndRun.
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

// Any position other than 0 to 2 gets the Rear Right caption.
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
  // The CL and LE targets share one label, shrunk until they fit its contents width.
  SetFittedText(lVersion_,
                FormatVersion(NewFirmwareVersion_CL()) + QStringLiteral("_CL / ") +
                    FormatVersion(NewFirmwareVersion_LE()) + QStringLiteral("_LE"),
                kLabelFontPx, lVersion_->contentsRect().width());
  // Without a system, every row keeps its "-" caption and stays unchecked.
  if (!AssocGaugeSystem) return;

  for (int position = 0; position < kPositionCount; ++position) {
    QCheckBox* cb = cbUpdate_[position];
    cb->setChecked(false);
    // The verdicts are kept for StartUpdate, which selects the rows from them.
    Verdicts_[position] = Judge(AssocGaugeSystem->GetWheelGauge(position));
    SetFittedText(cb, Verdicts_[position].caption, kLabelFontPx, TextRoom(*cb));
    cb->setChecked(Verdicts_[position].checked);
  }
}

// Worked cases, each updateable with a good battery. A gauge at 0.4.3 with device ID 0 needs no ID
// and gets the F302 CL image. A gauge at exactly 0.5.0 with ID 0 also needs no ID, and gets the
// L471 CL image. A gauge at 0.5.1 with ID 0 is refused for a missing MCU ID.
winFirmwareUpdate::Verdict winFirmwareUpdate::Judge(const WheelGaugeClass* gauge) const {
  if (!gauge) return Verdict::Shown(kCaptionNotConnected());
  const WheelGaugeClass::tFWVersions version = gauge->System_FWVersions;
  const std::uint16_t deviceId = gauge->System_McuId.DeviceID;
  const WheelGaugeClass::eBatteryState battery = gauge->GetBatteryState();
  if (!HasVersion(version)) return Verdict::Shown(kCaptionUnknown());

  const bool updateable = IsUpdateable(version);
  const bool exactly050 = version.Major == 0 && version.Minor == 5 && version.Patch == 0;
  // An ID is required for every 1.x version and for 0.x from minor 5 upward, except exactly 0.5.0.
  const bool idRequired = version.Major == 1 || (version.Major == 0 && version.Minor >= 5 && !exactly050);
  if (idRequired && !IsAcceptedDeviceId(deviceId)) {
    // A gauge that cannot be updated anyway is only shown, with no reason, so no problem or log
    // line is recorded for it.
    if (!updateable) return Verdict::Shown(kCaptionUnknown());
    return deviceId == 0 ? Verdict::Refused(kCaptionUnknown(), kReasonNoMcuId(), kLogNoMcuId)
                         : Verdict::Refused(kCaptionUnknown(), kReasonWrongMcuId(), kLogWrongMcuId);
  }
  const QString v = FormatVersion(version) + (version.Major == 1 ? QStringLiteral("_LE") : QStringLiteral("_CL"));
  // A shown verdict carries no reason, so an up-to-date gauge adds nothing to the problem list.
  if (!updateable)
    return Verdict::Shown(WithStatus(v, IsLatestVersion(version) ? kCaptionUpToDate() : kCaptionNotUpdateable()));
  // A gauge that is not connected reports its battery as unknown.
  if (battery != WheelGaugeClass::eBatteryState::Good && battery != WheelGaugeClass::eBatteryState::Low)
    return Verdict::Refused(WithStatus(v, kCaptionVoltageToLow()), gauge->GetConnState() == eConnState::Connected
                                                                     ? kCaptionVoltageToLow()
                                                                     : kCaptionNotConnected());
  return WithImage(v, version, deviceId);
}

// An updateable gauge whose microcontroller passed the table's test, ready to
// be updated: checked when there is an image for it.
winFirmwareUpdate::Verdict winFirmwareUpdate::WithImage(const QString& v, WheelGaugeClass::tFWVersions version,
                                                        std::uint16_t deviceId) {
  // The LE image is built for the STM32L471 only.
  if (version.Major == 1 && deviceId != kDeviceIdL47x)
    return Verdict::Refused(WithStatus(v, kReasonWrongMcuId()), kReasonWrongMcuId(), kLogWrongMcuId);
  // Choice: 1.x gets L471 LE; the L47x ID gets L471 CL; the F302 ID, or any minor below 5, gets
  // F302 CL; anything else gets L471 CL.
  Image image;
  if (version.Major == 1)
    image = NewFirmware_L471_LE();
  else if (deviceId == kDeviceIdL47x)
    image = NewFirmware_L471_CL();
  else if (deviceId == kDeviceIdF302 || version.Minor < 5)
    image = NewFirmware_F302_CL();
  else
    image = NewFirmware_L471_CL();  // exactly 0.5.0 without an identity
  // The log line tells a non-empty but invalid image (reported as too large) apart from a null or
  // empty one.
  if (!FirmwareUpdateClass::IsValidImage(image.get()))
    return Verdict::Refused(
        WithStatus(v, kReasonNoImage()), kReasonNoImage(),
        image && !image->IsEmpty()
            ? QStringLiteral(": firmware image too large (%1 bytes) - update not possible").arg(image->Size())
            : QStringLiteral(": no firmware image for this gauge - update not possible"));
  return Verdict::Checked(v, std::move(image));
}

// --- Start, progress, close ------------------------------------------------------

void winFirmwareUpdate::pbStartUpdate_Action() { StartUpdate(); }

void winFirmwareUpdate::pbQuit_Action() { close(); }

// Records the reason for the summary. The log line is written only when non-empty, so the re-check
// in StartUpdate that passes none logs nothing.
void winFirmwareUpdate::Refuse(int position, const QString& reason, const QString& logLine) {
  Problem_[position] = reason;
  if (!logLine.isEmpty()) App().LogMessage(this, QStringLiteral("Gauge %1").arg(position) + logLine, 0);
}

// One line per position that has a problem, as caption, space and reason; empty when there are
// none.
QString winFirmwareUpdate::ProblemList() const {
  QStringList problems;
  for (int i = 0; i < kPositionCount; ++i)
    if (!Problem_[i].isEmpty()) problems << PositionCaption(i) + QLatin1Char(' ') + Problem_[i];
  return problems.join(QLatin1Char('\n'));
}

void winFirmwareUpdate::StartUpdate() {
  // With no system, or with Bluetooth not ready, the click does nothing and shows no message.
  if (!AssocGaugeSystem || !AssocGaugeSystem->IsBTReady()) return;
  // Erasing a gauge that cannot be told to start its new firmware would leave
  // it without one.
  if (!WheelGaugeClass::IsBootActivateGuardSet()) {
    Dialogs().ShowMessage(kMsgNoActivationWord());
    return;
  }

  // The table is brought up to the moment, and exactly its checked rows are
  // updated: a wrong image can leave a gauge unusable.
  GuiUpdateVersions();
  // The selections and problems of an earlier run are cleared.
  Selected_ = {};
  Problem_ = {};
  for (int i = 0; i < kPositionCount; ++i) {
    // Checked rows are selected; refused rows record their reason; rows that are only shown add
    // nothing.
    if (Verdicts_[i].checked)
      Selected_[i] = true;
    else if (!Verdicts_[i].reason.isEmpty())
      Refuse(i, Verdicts_[i].reason, Verdicts_[i].logLine);
  }
  // With no row selected, the "all latest" message appears only when no row was refused.
  if (std::find(Selected_.begin(), Selected_.end(), true) == Selected_.end()) {
    const QString problems = ProblemList();
    Dialogs().ShowMessage(problems.isEmpty() ? kMsgAllDevicesLatestVersion()
                                             : kMsgNoUpdateStarted() + QLatin1Char('\n') + problems);
    return;
  }

  // EndRun enables only Quit again, so Start stays disabled after a run has begun.
  pbStartUpdate_->setEnabled(false);
  pbQuit_->setEnabled(false);
  Dialogs().ShowMessage(kMsgDoNotSwitchOff());

  for (int o = 0; o < kPositionCount; ++o) {
    if (!Selected_[o]) continue;
    WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(o);
    if (!gauge) {
      Refuse(o, kCaptionNotConnected(), {});
      continue;
    }
    // The gauge may have changed while the message was open.
    Verdict verdict = Judge(gauge);
    // The second judgement can refuse a row the table had checked; that refusal is what the
    // summary reports.
    if (!verdict.checked) {
      Refuse(o, verdict.reason, verdict.logLine);
      continue;
    }
    // The task holds the gauge through the system, which then stays alive.
    auto thread = std::make_unique<FirmwareUpdateClass>(std::shared_ptr<WheelGaugeClass>(AssocGaugeSystem, gauge),
                                                        std::move(verdict.image));
    // A task that will not start is dropped. Its row stays selected with no problem, so EndRun
    // judges it by the version the gauge reports.
    if (thread->StartUpdate()) UpdateThreads[o] = std::move(thread);
  }
  // Started even when no task started; the first tick then finds nothing busy and ends the run.
  PollTimer_->start();
}

// Only started tasks are stored, so a stored task is busy until it reports Finished.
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
      // Progress is taken as a fraction: 0.42 fills 42 of 100.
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
  // Stopped first, so ticks that arrive while the summary message is open return at the isActive
  // check.
  PollTimer_->stop();
  for (int i = 0; i < kPositionCount; ++i) {
    // A link report is recorded only when the row has no other problem; Connected records nothing.
    if (const auto& thread = UpdateThreads[i]; thread && Problem_[i].isEmpty()) {
      if (thread->GetLinkReport() == FirmwareUpdateClass::eLinkReport::NotConnected) Problem_[i] = kCaptionNotConnected();
      if (thread->GetLinkReport() == FirmwareUpdateClass::eLinkReport::LinkLost) Problem_[i] = kReasonLinkLost();
    }
    // Every task is destroyed before the table is judged again.
    UpdateThreads[i].reset();
  }
  // The table is rebuilt from the versions the gauges report now.
  GuiUpdateVersions();
  pbQuit_->setEnabled(true);

  // A selected row with no problem passes only if its gauge now reports the target version.
  for (int i = 0; i < kPositionCount; ++i) {
    if (!Selected_[i] || !Problem_[i].isEmpty()) continue;
    const WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(i);
    if (!gauge) {
      Problem_[i] = kCaptionNotConnected();
    } else if (const WheelGaugeClass::tFWVersions v = gauge->System_FWVersions; v.Major > 1 || !IsLatestVersion(v)) {
      Problem_[i] = kReasonStillReports().arg(FormatVersion(v));
    }
  }
  // Cleared so that only a new run selects rows.
  Selected_ = {};
  const QString problems = ProblemList();
  Dialogs().ShowMessage(problems.isEmpty() ? kMsgUpdateComplete()
                                           : kMsgUpdateIncomplete() + QLatin1Char('\n') + problems);
}

// Returns true, keeping the window open, while any task is busy.
bool winFirmwareUpdate::Event_CancelClose() {
  for (int i = 0; i < kPositionCount; ++i) {
    if (IsBusy(i)) {
      Dialogs().ShowMessage(kMsgPleaseWait());
      return true;
    }
  }
  return false;
}

// While a task is busy the window stays open with a wait message; otherwise it is rejected as
// usual.
void winFirmwareUpdate::reject() {
  if (Event_CancelClose()) return;
  QDialog::reject();
}

// Keys the helper does not take are handled by QDialog as usual.
void winFirmwareUpdate::keyPressEvent(QKeyEvent* event) {
  if (!SwallowDialogKey(event)) QDialog::keyPressEvent(event);
}
