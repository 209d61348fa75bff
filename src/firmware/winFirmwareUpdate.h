#pragma once

#include "firmware/FirmwareUpdateClass.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ByteBuffer.h"
#include "platform/TextConstants.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class GaugeSystemClass;
class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The firmware update of the running gauge system's gauges: a table of each
// wheel's version and status, "Start Update", one update task per gauge with
// its progress bar, and a close rule that keeps the window open while a task
// runs. The shipped images and their versions are held class-wide, set once
// at start-up.
class winFirmwareUpdate : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "winFirmwareUpdate";
  static constexpr int kPositionCount = 4;

  static QString kTitle() { return TextConstant("winFirmwareUpdate.kTitle", "Firmwareupdate"); }
  static QString kCaptionOK() { return TextConstant("winFirmwareUpdate.kCaptionOK", "OK"); }
  static QString kCaptionStartUpdate() { return TextConstant("winFirmwareUpdate.kCaptionStartUpdate", "Start Update"); }
  static QString kCaptionDevicesReady() {
    return TextConstant("winFirmwareUpdate.kCaptionDevicesReady", "Devices ready for update");
  }
  static QString kCaptionRearLeft() { return TextConstant("winFirmwareUpdate.kCaptionRearLeft", "Rear left:"); }
  static QString kCaptionRearRight() { return TextConstant("winFirmwareUpdate.kCaptionRearRight", "Rear right:"); }
  static QString kCaptionFrontLeft() { return TextConstant("winFirmwareUpdate.kCaptionFrontLeft", "Front left:"); }
  static QString kCaptionFrontRight() { return TextConstant("winFirmwareUpdate.kCaptionFrontRight", "Front right:"); }
  static QString kCaptionNewVersion() { return TextConstant("winFirmwareUpdate.kCaptionNewVersion", "New version:"); }
  static QString kMsgUpdateComplete() { return TextConstant("winFirmwareUpdate.kMsgUpdateComplete", "Update complete"); }
  static QString kMsgPleaseWait() {
    return TextConstant("winFirmwareUpdate.kMsgPleaseWait", "Please wait until firmware update is complete");
  }
  static QString kMsgDoNotSwitchOff() {
    return TextConstant("winFirmwareUpdate.kMsgDoNotSwitchOff", "Do not switch the devices off during update!");
  }
  static QString kMsgAllDevicesLatestVersion() {
    return TextConstant("winFirmwareUpdate.kMsgAllDevicesLatestVersion",
                        "All devices are already at the latest version");
  }
  static QString kCaptionNotConnected() { return TextConstant("winFirmwareUpdate.kCaptionNotConnected", "not connected"); }
  static QString kCaptionUpToDate() { return TextConstant("winFirmwareUpdate.kCaptionUpToDate", "up to date"); }
  static QString kCaptionNotUpdateable() {
    return TextConstant("winFirmwareUpdate.kCaptionNotUpdateable", "not updateable");
  }
  static QString kCaptionUnknown() { return TextConstant("winFirmwareUpdate.kCaptionUnknown", "unknown"); }
  static QString kCaptionVoltageToLow() { return TextConstant("winFirmwareUpdate.kCaptionVoltageToLow", "battery to low"); }
  // Why a run does not start, or which gauges it did not bring up to date.
  static QString kMsgNoActivationWord() {
    return TextConstant("winFirmwareUpdate.kMsgNoActivationWord",
                        "Firmware update not possible: the activation word GuardBootActivate is not set in the "
                        "section [gauge] of the settings file \"base\".");
  }
  static QString kMsgNoUpdateStarted() {
    return TextConstant("winFirmwareUpdate.kMsgNoUpdateStarted", "No update started:");
  }
  static QString kMsgUpdateIncomplete() {
    return TextConstant("winFirmwareUpdate.kMsgUpdateIncomplete", "Update not complete:");
  }
  static QString kReasonNoImage() { return TextConstant("winFirmwareUpdate.kReasonNoImage", "no firmware image"); }
  static QString kReasonNoMcuId() { return TextConstant("winFirmwareUpdate.kReasonNoMcuId", "no MCU ID received"); }
  static QString kReasonWrongMcuId() { return TextConstant("winFirmwareUpdate.kReasonWrongMcuId", "wrong MCU ID"); }
  static QString kReasonLinkLost() { return TextConstant("winFirmwareUpdate.kReasonLinkLost", "link lost"); }
  static QString kReasonStillReports() {
    return TextConstant("winFirmwareUpdate.kReasonStillReports", "still reports %1");
  }

  using Image = std::shared_ptr<const ByteBuffer>;

  // The shipped images (null: none) and the versions of the classic family
  // (clMajor ...) and the LE family (leMajor ...); each number keeps its low
  // eight bits. A later call replaces all of them.
  static void SetFirmware(Image imgF302CL, Image imgL471CL, Image imgL471LE, std::int64_t clMajor,
                          std::int64_t clMinor, std::int64_t clPatch, std::int64_t leMajor, std::int64_t leMinor,
                          std::int64_t lePatch);
  // A resource's bytes as an image; an empty resource is none.
  static Image ImageFromResource(const QByteArray& bytes);
  static Image NewFirmware_F302_CL();
  static Image NewFirmware_L471_CL();
  static Image NewFirmware_L471_LE();
  static WheelGaugeClass::tFWVersions NewFirmwareVersion_CL();
  static WheelGaugeClass::tFWVersions NewFirmwareVersion_LE();

  // Older than the shipped version of its family (Major 0 or 1).
  static bool IsUpdateable(WheelGaugeClass::tFWVersions v);
  // Minor and Patch those of the family's shipped version (LE for Major 1 and above).
  static bool IsLatestVersion(WheelGaugeClass::tFWVersions v);

  // True while a firmware window exists; the menu and the main window's
  // firmware prompt open no second one.
  static bool IsWindowOpen();
  // Opens the window modally for the system unless one is open already.
  static void ShowModal(QWidget* parent, std::shared_ptr<GaugeSystemClass> system);

  explicit winFirmwareUpdate(std::shared_ptr<GaugeSystemClass> system, QWidget* parent = nullptr);
  ~winFirmwareUpdate() override;

  QString FormatVersion(WheelGaugeClass::tFWVersions v) const;

  QGroupBox* gpVersions() const { return gpVersions_; }
  QLabel* RowLabel(int position) const { return rowLabels_.at(position); }
  QCheckBox* cbUpdate(int position) const { return cbUpdate_.at(position); }
  QProgressBar* pbarUpdate(int position) const { return pbarUpdate_.at(position); }
  QPushButton* pbStartUpdate() const { return pbStartUpdate_; }
  QPushButton* pbQuit() const { return pbQuit_; }
  QTimer* PollTimer() const { return PollTimer_; }
  QLabel* lNewVersion() const { return lNewVersion_; }
  QLabel* lVersion() const { return lVersion_; }
  QFrame* Separator1() const { return Separator1_; }
  // The update task of a position during a run; nullptr otherwise.
  const FirmwareUpdateClass* UpdateThread(int position) const { return UpdateThreads.at(position).get(); }

  void pbStartUpdate_Action();
  void pbQuit_Action();
  void PollTimer_Action();
  // The close box comes here: refused with a message while a task runs.
  void reject() override;

 protected:
  // Return, Enter and Escape press no button and do not close the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The one judgement of a gauge that the version table shows and the start
  // acts on: the row's caption, whether it is checked and, exactly for a
  // checked row, the image it gets. A gauge that needs an update it cannot
  // have carries the reason, and where the log has a line for it, that line.
  struct Verdict {
    QString caption;
    bool checked = false;
    Image image;
    QString reason;
    QString logLine;

    static Verdict Shown(const QString& caption) { return {caption, false, nullptr, {}, {}}; }
    static Verdict Refused(const QString& caption, const QString& reason, const QString& logLine = {}) {
      return {caption, false, nullptr, reason, logLine};
    }
    static Verdict Checked(const QString& caption, Image image) { return {caption, true, std::move(image), {}, {}}; }
  };
  Verdict Judge(const WheelGaugeClass* gauge) const;
  static Verdict WithImage(const QString& v, WheelGaugeClass::tFWVersions version, std::uint16_t deviceId);
  // Notes why a position gets no update, for the closing message and the log.
  void Refuse(int position, const QString& reason, const QString& logLine);
  QString ProblemList() const;

  void CreateControls();
  void GuiUpdateVersions();
  void StartUpdate();
  // True (the window stays open) while a task is busy.
  bool Event_CancelClose();
  bool IsBusy(int position) const;
  void EndRun();
  static QString PositionCaption(int position);

  std::shared_ptr<GaugeSystemClass> AssocGaugeSystem;
  std::array<std::unique_ptr<FirmwareUpdateClass>, kPositionCount> UpdateThreads;
  // What the table shows, row by row; the start goes by it.
  std::array<Verdict, kPositionCount> Verdicts_{};
  // The positions of the current run and, for each position, why it is known
  // not to have been brought up to date (empty: no reason yet).
  std::array<bool, kPositionCount> Selected_{};
  std::array<QString, kPositionCount> Problem_{};

  QGroupBox* gpVersions_ = nullptr;
  std::array<QLabel*, kPositionCount> rowLabels_{};
  std::array<QCheckBox*, kPositionCount> cbUpdate_{};
  std::array<QProgressBar*, kPositionCount> pbarUpdate_{};
  QPushButton* pbStartUpdate_ = nullptr;
  QPushButton* pbQuit_ = nullptr;
  QTimer* PollTimer_ = nullptr;
  QLabel* lNewVersion_ = nullptr;
  QLabel* lVersion_ = nullptr;
  QFrame* Separator1_ = nullptr;
};
