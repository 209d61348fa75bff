#pragma once

#include <QDialog>

#include <memory>

class GaugeSystemClass;
class QComboBox;
class QLabel;

// The factory test window of a gauge system: a wheel-position choice and the
// captions of a gauge's test values, each value "-". It sends and reads
// nothing.
class winFactoryTest : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "winFactoryTest";

  // The system may be null: no measurement runs.
  explicit winFactoryTest(std::shared_ptr<GaugeSystemClass> system, QWidget* parent = nullptr);

  QComboBox* pmWheelGauge() const { return pmWheelGauge_; }
  // Every label in the order of creation, captions and values.
  QList<QLabel*> Labels() const { return labels_; }

 private:
  void CreateControls();
  void Startup();

  std::shared_ptr<GaugeSystemClass> ActiveGaugeSystem;
  QComboBox* pmWheelGauge_ = nullptr;
  QList<QLabel*> labels_;
};
