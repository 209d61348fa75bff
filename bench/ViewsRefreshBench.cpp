// The cost of one refresh of the caster panel (its update from the gauge
// system and the repaint of the whole screen into its back buffer) at the
// reference size and on a full-HD screen, and of one status refresh, as a
// share of the 50 ms display period.
#include "overview/SoftGuiSurface.h"
#include "systems/GaugeSystemClass.h"
#include "views/ccCasterView.h"
#include "views/ccDebugDataView.h"

#include "OverviewTestSystem.h"
#include "RefreshTiming.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

void BM_CasterRefresh(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  OverviewTestSystem rig(QStringLiteral("Formel QM"));  // valid readings everywhere
  for (int p = 0; p < 4; ++p) rig.SetToe(p, 1.0);
  rig.System->Zedize.TakeMeasurement(0, 0);
  rig.System->Zedize.TakeMeasurement(0, 1);
  ccCasterView panel;
  panel.resize(width, height);
  panel.SetAssocGaugeSystem(rig.System);
  QImage screen(width, height, QImage::Format_RGB32);
  panel.cvMainDisplay()->render(&screen);  // the first paint makes the back buffer

  TimeRefreshes(state, [&] {
    panel.UpdateMeasuredData();
    panel.cvMainDisplay()->render(&screen);
  });
}
BENCHMARK(BM_CasterRefresh)->Args({835, 500})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// The display tick's call when nothing shown has changed: no repaint follows.
void BM_CasterTickUnchanged(benchmark::State& state) {
  OverviewTestSystem rig(QStringLiteral("Formel QM"));
  ccCasterView panel;
  panel.resize(835, 500);
  panel.SetAssocGaugeSystem(rig.System);
  TimeRefreshes(state, [&] { panel.UpdateMeasuredData(); });
}
BENCHMARK(BM_CasterTickUnchanged)->Unit(benchmark::kMicrosecond);

void BM_StatusRefresh(benchmark::State& state) {
  OverviewTestSystem rig;
  for (int p = 0; p < 4; ++p) rig.SetVersions(p, {2, 0, 7, 1, 1, 3});
  ccDebugDataView panel;
  panel.SetAssocGaugeSystem(rig.System);
  std::uint16_t battery = 3600;
  TimeRefreshes(
      state, [&] { panel.UpdateGaugeStatus(); },
      [&] {
        for (int p = 0; p < 4; ++p) rig.Gauge(p).System_Status.BatteryVoltage = battery;
        battery = battery == 4200 ? 3600 : battery + 10;  // every label changes
      });
}
BENCHMARK(BM_StatusRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
