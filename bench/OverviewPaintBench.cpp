// The cost of one refresh of an overview panel at the reference size of 835
// by 500, as a share of the 50 ms display period: its update from the gauge
// system and the repaint of the whole picture into its back buffer; and, on
// a shown panel, an update where values change, with the paint of what
// changed and its way to the screen: one wheel's load, or every load and
// camber at once as under real gauges' noise.
#include "overview/Graphics.h"
#include "overview/SoftGuiSurface.h"
#include "overview/ccDataOverview.h"
#include "resources/ProjectResources.h"

#include "OverviewTestSystem.h"
#include "RefreshTiming.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The panel at the reference size with the built-in picture, showing the
// blocks of the mask, bound to the rig's system.
void BindAtReferenceSize(ccDataOverview& panel, const OverviewTestSystem& rig, std::int64_t mask) {
  panel.resize(835, 500);
  panel.SetVisibility(mask);
  if (const QImage* car = formula_QM_2048()) panel.SetBackgroundPicture(*car);
  panel.SetAssocGaugeSystem(rig.System);
}

void BM_OverviewRefresh(benchmark::State& state) {
  OverviewTestSystem rig(QStringLiteral("Formel QM"));  // every block has values
  for (int p = 0; p < 4; ++p) {
    rig.SetStatus(p, 2500, p % 2 == 0 ? 0 : 2);
    rig.SetRSSI(p, -60);
  }
  ccDataOverview panel;
  BindAtReferenceSize(panel, rig, state.range(0));
  QImage screen(835, 500, QImage::Format_RGB32);
  panel.cvMainDisplay()->render(&screen);  // the first paint makes the back buffer

  TimeRefreshes(state, [&] {
    panel.UpdateMeasuredData();
    panel.cvMainDisplay()->render(&screen);
  });
}
// The main window's three masks: all data with signal strength, weight and
// ride height, camber and toe.
BENCHMARK(BM_OverviewRefresh)->Arg(0xBF)->Arg(0x1E)->Arg(0x61)->Unit(benchmark::kMicrosecond);

// A shown panel after its first, whole paint: each run makes a change to
// the rig's values (untimed), then the panel's update paints the changed
// points and shows them (timed).
template <class Change>
void TimeShownPanelUpdates(benchmark::State& state, Change&& change) {
  OverviewTestSystem rig;
  for (int p = 0; p < 4; ++p) {
    rig.SetWeight(p, 250.0);
    rig.SetStatus(p, 2500);
    rig.SetRSSI(p, -60);
  }
  ccDataOverview panel;
  BindAtReferenceSize(panel, rig, state.range(0));
  panel.show();
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
  int tick = 0;
  TimeRefreshes(
      state,
      [&] {
        panel.UpdateMeasuredData();
        QCoreApplication::processEvents();
      },
      [&] { change(rig, ++tick); });
}

void BM_OverviewOneValueChanges(benchmark::State& state) {
  TimeShownPanelUpdates(state, [](OverviewTestSystem& rig, int tick) { rig.SetWeight(1, tick % 2 ? 250.4 : 250.0); });
}
BENCHMARK(BM_OverviewOneValueChanges)->Arg(0xBF)->Unit(benchmark::kMicrosecond);

// Real gauges' noise: every load and camber differs from the last tick, so
// every value box, sum and the total are painted again.
void BM_OverviewNoisyValues(benchmark::State& state) {
  TimeShownPanelUpdates(state, [](OverviewTestSystem& rig, int tick) {
    for (int p = 0; p < 4; ++p) {
      rig.SetWeight(p, 250.0 + 0.1 * ((tick + p) % 7));
      rig.SetCamber(p, -1.0 + 0.01 * ((tick + 2 * p) % 11));
    }
  });
}
BENCHMARK(BM_OverviewNoisyValues)->Arg(0xBF)->Unit(benchmark::kMicrosecond);

// What fitting the box text size by stepping costs when it is not remembered.
void BM_TextSizeStepping(benchmark::State& state) {
  QImage image(835, 500, QImage::Format_RGB32);
  QPainter painter(&image);
  TimeRefreshes(state, [&] {
    QPainterGraphics g(painter, 835, 500);
    g.Graphics::FitTextSize(0.75 * 35);
    benchmark::DoNotOptimize(g.TextSize());
  });
}
BENCHMARK(BM_TextSizeStepping)->Unit(benchmark::kMicrosecond);

}  // namespace
