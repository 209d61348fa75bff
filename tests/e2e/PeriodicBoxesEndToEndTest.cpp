#include "EndToEndSupport.h"

#include "SimBluetooth.h"
#include "commands/DialogOpeners.h"
#include "shell/ProgramOpeners.h"
#include "shell/QtUserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <map>

namespace {

// Watches the program's real message boxes as a user sees them: how many are
// open at once, and the text of each in the order they open. A box is
// answered (OK, or No to a question) once it has been seen open for a few
// rounds, so that a box opening over it would be seen too.
class BoxWatcher {
 public:
  BoxWatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  QStringList Seen;
  int MostOpenAtOnce = 0;

 private:
  static constexpr int kRoundsBeforeAnswer = 10;

  void Look() {
    QList<QMessageBox*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) open << box;
    }
    MostOpenAtOnce = std::max(MostOpenAtOnce, static_cast<int>(open.size()));
    for (QMessageBox* box : open) {
      int& rounds = rounds_[box];
      if (rounds == 0) Seen << box->text();
      if (++rounds < kRoundsBeforeAnswer) continue;
      QAbstractButton* answer = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::No);
      if (answer) answer->click();
    }
  }

  QTimer timer_;
  std::map<QMessageBox*, int> rounds_;
};

// Gauges whose service is overdue and whose firmware is older than the
// program's, in a real run: the display tick, the program's own openers and
// message boxes.
TEST(PeriodicBoxesEndToEnd, TheReminderAloneThenTheFirmwareQuestion) {
  SimBluetooth bt;
  SimLEGauge left{bt.LE, 0x0018DA000021, QStringLiteral("QMWheel-0021_LE")};
  SimLEGauge right{bt.LE, 0x0018DA000022, QStringLiteral("QMWheel-0022_LE")};
  SimLEGauge* gauges[] = {&left, &right};
  for (int position = 0; position < 2; ++position) {
    SimGauge& gauge = gauges[position]->Gauge();
    SetKnownValues(gauge, position);
    gauge.Values().RevisionSeconds = static_cast<std::uint64_t>(QDateTime::currentSecsSinceEpoch() - 400 * 86400);
    gauge.Values().FWVersions = {0, 0, 0, 1, 1, 0};  // older than the 1.1.3 the program ships
    gauge.StartStreaming(50);
  }
  ExecuteOnDatabase(QStringLiteral(
      "INSERT INTO systems (name, gauge_0, gauge_1, can_interface) VALUES "
      "('Due', '00:18:DA:00:00:21', '00:18:DA:00:00:22', '')"));
  QtUserDialogs boxes;
  SetDialogs(&boxes);
  FillProgramOpeners(Openers(), [](QDialog&) {});
  // Neither the boxes nor the openers outlive the test, however it ends.
  const auto restore = qScopeGuard([] {
    Openers() = DialogOpeners{};
    SetDialogs(nullptr);
  });
  {
    MainWindowGuard window;
    window->pmSystems()->setCurrentIndex(window->pmSystems()->findText(QStringLiteral("Due")));
    window->pbStartSystemBT()->click();
    ASSERT_TRUE(window->GetActiveGaugeSystem());
    BoxWatcher watcher;
    EXPECT_TRUE(WaitUntil([&] { return watcher.Seen.size() >= 2; }, 30000)) << watcher.Seen.join('|').toStdString();
    ASSERT_EQ(watcher.Seen.size(), 2) << watcher.Seen.join('|').toStdString();
    EXPECT_TRUE(watcher.Seen[0].startsWith("Please take note of the gauge service interval."));
    EXPECT_TRUE(watcher.Seen[1].startsWith("A firmware update is available."));
    EXPECT_EQ(watcher.MostOpenAtOnce, 1);
    window->pbStopSystem()->click();
  }
}

}  // namespace
