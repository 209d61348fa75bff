#pragma once

#include "overview/IDataView.h"

#include <QWidget>

#include <array>
#include <memory>

class GaugeSystemClass;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;
class WheelGaugeClass;

// The status page: per wheel the battery voltage with the charge state, the
// external supply and the firmware versions, read straight from the gauges
// (what each last reported, whatever its link). In a development build started
// with "-service" it also shows the charge current and three charging test
// commands per gauge. Controls sit at fixed places and keep them when the
// panel grows.
class ccDebugDataView : public QWidget, public IDataView {
 public:
  explicit ccDebugDataView(QWidget* parent = nullptr);
  ~ccDebugDataView() override;

  // IDataView.
  void ClearGUI() override;
  void SetBackgroundPicture(const QImage&) override {}
  void UpdateMeasuredData() override {}
  void UpdateGaugeStatus() override;
  void SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass> system) override;

  QGroupBox* GroupBox1() const { return GroupBox1_; }
  QGroupBox* GroupBox2() const { return GroupBox2_; }
  QGroupBox* GroupBox3() const { return GroupBox3_; }
  QGroupBox* gpForceCharging() const { return gpForceCharging_; }
  // nullptr outside the arrays.
  QLabel* lPos(int index) const;
  QLabel* lStatus(int index) const;
  QLabel* lFirmware(int index) const;
  QLabel* lExternalSupply(int index) const;
  QPushButton* pbForceQuickCharging(int index) const;
  QPushButton* pbStopCharging(int index) const;
  QPushButton* pbStartCharging(int index) const;

  // Press handlers: the button's place in its array is the wheel position.
  void pbForceQuickCharging_Action(QAbstractButton* button);
  void pbStopCharging_Action(QAbstractButton* button);
  void pbStartCharging_Action(QAbstractButton* button);

  static QString kCaptionBatteryStatus();
  static QString kCaptionFirmware();
  static QString kCaptionExternalSupply();
  static QString kPosFL();
  static QString kPosFR();
  static QString kPosRL();
  static QString kPosRR();

 private:
  void CreateControls();
  QGroupBox* NewGroupBox(const char* name, const QString& title, int left, int top);
  QLabel* NewLabel(QGroupBox* parent, const char* name, int index, const QString& text, const QRect& inPanel,
                   bool rightAligned);
  QPushButton* NewButton(const char* name, int index, const QString& text, const QRect& inPanel,
                         void (ccDebugDataView::*handler)(QAbstractButton*));
  void ClearRow(int position);
  // The gauge a test button of that array acts on; nullptr where none is.
  WheelGaugeClass* GaugeOfButton(QAbstractButton* button, const std::array<QPushButton*, 4>& row) const;
  template <class Command>
  void SendToGaugeOf(QAbstractButton* button, const std::array<QPushButton*, 4>& row, Command command);

  std::shared_ptr<GaugeSystemClass> AssocGaugeSystem;
  QGroupBox* GroupBox1_ = nullptr;
  QGroupBox* GroupBox2_ = nullptr;
  QGroupBox* GroupBox3_ = nullptr;
  QGroupBox* gpForceCharging_ = nullptr;
  std::array<QLabel*, 16> lPos_{};
  std::array<QLabel*, 4> lStatus_{};
  std::array<QLabel*, 4> lFirmware_{};
  std::array<QLabel*, 4> lExternalSupply_{};
  std::array<QPushButton*, 4> pbForceQuickCharging_{};
  std::array<QPushButton*, 4> pbStopCharging_{};
  std::array<QPushButton*, 4> pbStartCharging_{};
};
