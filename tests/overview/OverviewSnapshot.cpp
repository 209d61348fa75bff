// Draws an overview panel fed with known values into a PNG, to look at the
// drawing without gauges or the main window:
//   alignora_overview_snapshot out.png [width height] [--dark] [--mask N]
// The values are the demonstration system's; battery, charging and signal
// strength differ per wheel so that every icon shows.
#include "overview/ccDataOverview.h"
#include "resources/ProjectResources.h"

#include "OverviewTestSystem.h"

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool dark = args.removeAll(QStringLiteral("--dark")) > 0;
  std::int64_t mask = ccDataOverview::kShowAll;
  const auto maskAt = args.indexOf(QStringLiteral("--mask"));
  if (maskAt >= 0 && maskAt + 1 < args.size()) {
    mask = args[maskAt + 1].toLongLong(nullptr, 0);
    args.remove(maskAt, 2);
  }
  if (args.size() != 1 && args.size() != 3) {
    std::fprintf(stderr, "usage: alignora_overview_snapshot out.png [width height] [--dark] [--mask N]\n");
    return 2;
  }
  const int width = args.size() == 3 ? args[1].toInt() : 835;
  const int height = args.size() == 3 ? args[2].toInt() : 500;

  OverviewTestSystem rig(QStringLiteral("Formel QM"));
  const std::uint16_t battery[4] = {2600, 2400, 2300, 2500};
  const std::uint8_t charging[4] = {0, 2, 0, 3};
  const std::int8_t rssi[4] = {-58, -67, -71, -80};
  for (int p = 0; p < 4; ++p) {
    rig.SetStatus(p, battery[p], charging[p], 5000);
    rig.SetRSSI(p, rssi[p]);
  }

  ccDataOverview panel;
  panel.resize(width, height);
  panel.SetVisibility(mask);
  if (const QImage* car = formula_QM_2048()) panel.SetBackgroundPicture(*car);
  if (dark) panel.SetColors(0x404040, 0x606060, 0xFFFFFF);
  panel.SetAssocGaugeSystem(rig.System);
  if (!panel.grab().save(args[0])) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(args[0]));
    return 1;
  }
  return 0;
}
