/*
 * Declares the factory-settings dialog. The accessors expose its controls and the two values it
 * would send, and CreateControls connects the _Action slots to the timer, buttons and button
 * groups. Every widget pointer is a child of the dialog or of one of its group boxes, so Qt
 * deletes them along with it.
 */
#pragma once

#include <QDialog>

#include <array>
#include <memory>

// Forward declarations are enough because the header only holds pointers to these types.
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class WheelGaugeClass;

// Factory setting of one gauge's load-cell weight limit (500 or 750 kg, with
// the inverse sensitivity 500), and the values the gauge last reported,
// refreshed once a second.
class winFactory : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "winFactory";

  explicit winFactory(std::shared_ptr<WheelGaugeClass> gauge, QWidget* parent = nullptr);

  QTimer* PollTimer() const { return PollTimer_; }
  QGroupBox* gpWeightLimit() const { return gpWeightLimit_; }
  // at() throws std::out_of_range for any index other than 0 or 1.
  QRadioButton* rbWeightLimit(int index) const { return rbWeightLimit_.at(index); }
  QGroupBox* gpLCSensitivity() const { return gpLCSensitivity_; }
  QPushButton* pbCloseButton() const { return pbCloseButton_; }
  // Only index 0 exists.
  QRadioButton* rbLCSensitivity(int index) const { return rbLCSensitivity_.at(index); }
  QPushButton* pbSetWeightLimit() const { return pbSetWeightLimit_; }
  QGroupBox* gpPlatformValues() const { return gpPlatformValues_; }
  QLabel* tfWeightLimit() const { return tfWeightLimit_; }
  QLabel* tfInvSensitivity() const { return tfInvSensitivity_; }
  QPushButton* pbGetWeightLimit() const { return pbGetWeightLimit_; }

  // The limit chosen in the window (500 or 750), not necessarily the one the gauge holds.
  double GetWeightLimit() const { return WeightLimit; }
  double GetLCInvSensitivity() const { return LCInvSensitivity; }

  void PollTimer_Action();
  void rbWeightLimit_Action(int index);
  void pbCloseButton_Action();
  void rbLCSensitivity_Action(int index);
  void pbSetWeightLimit_Action();
  void pbGetWeightLimit_Action();

 protected:
  // Return, Enter and Escape press no button and do not close the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  static QString LimitText(double kg);

  std::shared_ptr<WheelGaugeClass> AssocWheelGauge;
  // These defaults stay in use when the dialog has no gauge.
  double WeightLimit = 500.0;
  double LCInvSensitivity = 500.0;

  // Every widget pointer is null until CreateControls runs in the constructor.
  QTimer* PollTimer_ = nullptr;
  QGroupBox* gpWeightLimit_ = nullptr;
  std::array<QRadioButton*, 2> rbWeightLimit_{};
  QGroupBox* gpLCSensitivity_ = nullptr;
  QPushButton* pbCloseButton_ = nullptr;
  std::array<QRadioButton*, 1> rbLCSensitivity_{};
  QPushButton* pbSetWeightLimit_ = nullptr;
  QGroupBox* gpPlatformValues_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* tfWeightLimit_ = nullptr;
  QLabel* tfInvSensitivity_ = nullptr;
  QPushButton* pbGetWeightLimit_ = nullptr;
  QFrame* Separator1_ = nullptr;
};
