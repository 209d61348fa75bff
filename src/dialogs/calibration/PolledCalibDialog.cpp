/*
 * A dialog base that runs a subclass's periodic callback from a timer it owns as a child, and
 * stops that timer both when the dialog finishes through done() and when its window gets a close
 * event. Either way of ending halts polling before the base class handles the event. Key presses
 * pass through a shared filter first.
 */
#include "dialogs/calibration/PolledCalibDialog.h"

#include "dialogs/DialogKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

// CustomizeWindowHint keeps only the hints listed: a title bar and a close box.
PolledCalibDialog::PolledCalibDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

// Called once during subclass setup. The callback is connected with the dialog as context, so it
// runs on the dialog's thread.
void PolledCalibDialog::StartPollTimer(int periodMs, std::function<void()> tick) {
  PollTimer = new QTimer(this);
  PollTimer->setObjectName(QStringLiteral("PollTimer"));
  PollTimer->setInterval(periodMs);
  connect(PollTimer, &QTimer::timeout, this, std::move(tick));
  PollTimer->start();
}

void PolledCalibDialog::done(int result) {
  if (PollTimer) PollTimer->stop();
  QDialog::done(result);
}

void PolledCalibDialog::closeEvent(QCloseEvent* event) {
  if (PollTimer) PollTimer->stop();
  QDialog::closeEvent(event);
}

void PolledCalibDialog::keyPressEvent(QKeyEvent* event) {
  if (!SwallowDialogKey(event)) QDialog::keyPressEvent(event);
}
