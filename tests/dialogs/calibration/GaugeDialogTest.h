#pragma once

#include "RecordingDataConnection.h"
#include "RecordingDialogs.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/Clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// A calibration dialog on one gauge that is linked to a recording connection,
// with a manual clock and recorded message boxes. The dialog's own poll timer
// is stopped: the tests drive its polls themselves.
template <class Dialog>
class GaugeDialogTest : public testing::Test {
 protected:
  GaugeDialogTest(const QString& gaugeName, WheelGaugeClass::eSide side)
      : gauge(std::make_shared<WheelGaugeClass>(gaugeName, side)) {
    gauge->ConnectTo(&conn);
    conn.Associate(gauge.get());
  }

  std::unique_ptr<Dialog> MakeDialog() {
    auto made = std::make_unique<Dialog>(gauge);
    made->template findChild<QTimer*>(QStringLiteral("PollTimer"))->stop();
    return made;
  }

  // Most controls the tests read are fields.
  template <class T = QLineEdit>
  T* Child(const char* name) const {
    T* child = dialog->template findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }

  ManualClock clock;
  ScopedClock scopedClock{clock};
  RecordingDialogs dialogs;
  RecordingDataConnection conn;
  std::shared_ptr<WheelGaugeClass> gauge;
  std::unique_ptr<Dialog> dialog;
};
