// Draws the caster and status panels fed with known values into PNGs, to look
// at them without gauges or the main window:
//   alignora_views_snapshot folder [width height]
// writes caster.png, caster-dark.png (the full-screen look), caster-unbound.png
// and status.png (with the development displays) into the folder.
#include "views/ccCasterView.h"
#include "views/ccDebugDataView.h"

#include "platform/ApplicationCore.h"
#include "systems/GaugeSystemClass.h"

#include "FeedInclination.h"
#include "OverviewTestSystem.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>

namespace {

bool Save(QWidget& widget, const QDir& folder, const char* name) {
  const QString path = folder.filePath(QLatin1String(name));
  if (widget.grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 1 && args.size() != 3) {
    std::fprintf(stderr, "usage: alignora_views_snapshot folder [width height]\n");
    return 2;
  }
  const QDir folder(args[0]);
  const int width = args.size() == 3 ? args[1].toInt() : 835;
  const int height = args.size() == 3 ? args[2].toInt() : 500;

  OverviewTestSystem rig;
  rig.System->Zedize.SetToeAngle(15.0);
  for (int p = 0; p < 4; ++p) rig.SetToe(p, 0.8 + 0.1 * p);

  ccCasterView unbound;
  unbound.resize(width, height);
  bool ok = Save(unbound, folder, "caster-unbound.png");

  ccCasterView panel;
  panel.resize(width, height);
  panel.SetAssocGaugeSystem(rig.System);
  SetInclination(rig, 0, -2.0, -2.5);
  rig.System->Zedize.TakeMeasurement(0, 0);
  SetInclination(rig, 0, 2.0, 2.5);
  rig.System->Zedize.TakeMeasurement(0, 1);
  SetInclination(rig, 1, 1.5, 1.0);
  rig.System->Zedize.TakeMeasurement(1, 0);
  panel.UpdateMeasuredData();
  ok = Save(panel, folder, "caster.png") && ok;

  ccCasterView dark;
  dark.resize(width, height);
  dark.SetAssocGaugeSystem(rig.System);
  dark.SetColors(0x404040, 0x606060, 0xFFFFFF);
  dark.SetFullscreen(true);
  ok = Save(dark, folder, "caster-dark.png") && ok;

  App().SetArguments({QStringLiteral("-service")});
  App().SetStageCode(0);
  ccDebugDataView status;
  status.resize(width, height);
  const std::uint16_t battery[4] = {4087, 3712, 4190, 3650};
  const std::uint8_t charging[4] = {3, 1, 0, 2};
  for (int p = 0; p < 3; ++p) {
    rig.SetStatus(p, battery[p], charging[p], 12349 + 100 * p);
    rig.Gauge(p).System_Status.ChargeCurrent = 250 + p;
    rig.SetVersions(p, {2, 0, 7, 1, 1, 3});
  }
  // The widest texts, front left: a blank gauge's versions, the highest
  // voltages and current with fast charging.
  rig.SetStatus(0, 65535, 3, 65535);
  rig.Gauge(0).System_Status.ChargeCurrent = 65535;
  rig.SetVersions(0, {255, 255, 255, 255, 255, 255});
  rig.Gauge(3).ConnectTo(nullptr);
  status.SetAssocGaugeSystem(rig.System);
  status.UpdateGaugeStatus();
  ok = Save(status, folder, "status.png") && ok;
  return ok ? 0 : 1;
}
