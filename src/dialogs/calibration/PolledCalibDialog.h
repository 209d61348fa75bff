#pragma once

#include <QDialog>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QTimer;

// A calibration dialog that polls its gauge on a timer. The timer stops as
// the window goes, by its buttons or the close box, so no poll reaches a gauge
// after the dialog has ended; Return, Enter and Escape close nothing.
class PolledCalibDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PolledCalibDialog(QWidget* parent);

 protected:
  // Creates the timer "PollTimer" and starts it; tick runs on each timeout.
  void StartPollTimer(int periodMs, std::function<void()> tick);

  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  QTimer* PollTimer = nullptr;
};
