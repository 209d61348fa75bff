// Draws the load-cell dialog with a fit of a negative offset and the
// inclinometer dialog in the middle of a run (service group shown) into PNGs,
// for looking at the layout:
//   alignora_calibration_snapshot <folder>
#include "dialogs/calibration/winInclinometerCalib.h"
#include "dialogs/calibration/winLoadCellCalib.h"

#include "RecordingDataConnection.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
  ManualClock clock;
  ScopedClock scopedClock(clock);
  RecordingDataConnection conn;
  auto gauge = std::make_shared<WheelGaugeClass>(QStringLiteral("Garage / front left"), WheelGaugeClass::eSide::Left);
  gauge->ConnectTo(&conn);
  gauge->Scale_WeightLimit = 500.0;
  gauge->System_FWVersions.Major = 1;
  gauge->System_FWVersions.Minor = 1;

  winLoadCellCalib loadCell(gauge);
  loadCell.findChild<QTimer*>(QStringLiteral("PollTimer"))->stop();
  auto* reference = loadCell.findChild<QLineEdit*>(QStringLiteral("tfWeightReference"));
  // The load cell reads about 1200 kg with nothing on it.
  const double raws[] = {1200.0, 1210.0, 1220.0, 1299.5, 1405.25, 1510.0, 1618.0};
  const double references[] = {0.0, 9.0, 21.0, 100.0, 205.0, 310.0, 420.0};
  for (int i = 0; i < 7; ++i) {
    gauge->Scale_WeightRaw = raws[i];
    gauge->Scale_Weight = raws[i] * 0.9 - 1080.0;
    reference->setText(QString::number(references[i]));
    loadCell.pbStoreSample_Action();
  }
  gauge->Scale_Weight = -1000.25;
  loadCell.PollTimer_Action();
  loadCell.grab().save(folder + QStringLiteral("/loadcell.png"));

  App().SetArguments({QStringLiteral("--service")});
  winInclinometerCalib incl(gauge);
  incl.findChild<QTimer*>(QStringLiteral("PollTimer"))->stop();
  gauge->Incl_XAxisRaw = -0.42;
  incl.pbUserAction_Action();
  for (int i = 0; i < 40; ++i) {
    clock.AdvanceMs(100);
    incl.PollTimer_Action();
  }
  incl.grab().save(folder + QStringLiteral("/inclinometer.png"));
  for (int i = 0; i < 82; ++i) {
    clock.AdvanceMs(100);
    incl.PollTimer_Action();
  }
  incl.grab().save(folder + QStringLiteral("/inclinometer-rotate.png"));
  return 0;
}
