// The cost of one display tick of the main window while four simulated
// gauges stream over the CAN adapter: every data view refreshed and the
// visible panel repainted, reported as a share of the 50 ms period.
#include "ShellTestSupport.h"
#include "SimCanAdapter.h"
#include "TestSupport.h"

#include "gauge/WheelGaugeClass.h"
#include "overview/ccDataOverview.h"
#include "overview/SoftGuiSurface.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

bool AllStreaming(const GaugeSystemClass& system) {
  for (int position = 0; position < 4; ++position) {
    const WheelGaugeClass* gauge = system.GetWheelGauge(position);
    if (!gauge || gauge->GetConnState() != eConnState::Connected || gauge->Scale_Weight == 0.0) return false;
  }
  return true;
}

// The simulated adapter as the settings database's one system "Bench"; false,
// with the benchmark skipped, when no pseudo-terminal can be had.
bool OpenBenchAdapter(benchmark::State& state, SimCanAdapter& adapter) {
  if (!adapter.Open()) {
    state.SkipWithError("no pseudo-terminal");
    return false;
  }
  ExecuteOnDatabase(QStringLiteral("DELETE FROM systems; INSERT INTO systems (name, can_interface, can_id) "
                                   "VALUES ('Bench', '%1', 0)")
                        .arg(adapter.PortName()));
  return true;
}

// The benchmark drives the tick itself.
void StopOwnTimers(winMain& window) {
  window.GUIUpdateTimer()->stop();
  window.DebugLogTimer()->stop();
}

void BM_DisplayTick(benchmark::State& state) {
  SimCanAdapter adapter;
  if (!OpenBenchAdapter(state, adapter)) return;
  for (int position = 0; position < 4; ++position) adapter.Gauge(position).Values().Weight = 240.0 + position;
  adapter.StartStreaming(50);
  RecordingDialogs dialogs;
  MainWindowGuard window;
  StopOwnTimers(*window.get());
  window->pbStartSystemCAN()->click();
  if (!window->GetActiveGaugeSystem() || !WaitUntil([&] { return AllStreaming(*window->GetActiveGaugeSystem()); })) {
    state.SkipWithError("the simulated gauges did not stream");
    return;
  }
  SoftGuiSurface* visible = window->ccAllDataOverview()->cvMainDisplay();
  QElapsedTimer clock;
  qint64 nanoseconds = 0;
  for (auto _ : state) {
    clock.start();
    window->GUIUpdateTimer_Action();
    visible->repaint();
    nanoseconds += clock.nsecsElapsed();
    state.PauseTiming();
    QCoreApplication::processEvents();  // the gauges' frames arrive between ticks
    state.ResumeTiming();
  }
  const double perTick = static_cast<double>(nanoseconds) / static_cast<double>(state.iterations());
  state.counters["tick_us"] = perTick / 1000.0;
  state.counters["share_of_50ms_pct"] = 100.0 * perTick / 50.0e6;
}
BENCHMARK(BM_DisplayTick)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The 102nd tick of a fresh measurement, which runs the periodic checks: the
// service reminder reads and writes each gauge's level in the user's store.
void BM_PeriodicChecksTick(benchmark::State& state) {
  SimCanAdapter adapter;
  if (!OpenBenchAdapter(state, adapter)) return;
  RecordingDialogs dialogs;
  MainWindowGuard window;
  StopOwnTimers(*window.get());
  QElapsedTimer clock;
  qint64 nanoseconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window->pbStartSystemCAN()->click();
    if (!window->GetActiveGaugeSystem()) {
      state.SkipWithError("the measurement did not start");
      return;
    }
    for (int position = 0; position < 4; ++position) {
      WheelGaugeClass* gauge = window->GetActiveGaugeSystem()->GetWheelGauge(position);
      gauge->UniqueID = QStringLiteral("BTMAC_00:18:DA:00:00:0%1").arg(position);
      gauge->System_Revision = QDateTime::currentDateTime().addDays(-330);
    }
    while (window->GetGUITimerCounter() <= 100) window->GUIUpdateTimer_Action();
    state.ResumeTiming();
    clock.start();
    window->GUIUpdateTimer_Action();
    nanoseconds += clock.nsecsElapsed();
    state.PauseTiming();
    QCoreApplication::processEvents();  // the reminder's box, answered by the double
    window->pbStopSystem()->click();
    state.ResumeTiming();
  }
  state.counters["tick_us"] = static_cast<double>(nanoseconds) / static_cast<double>(state.iterations()) / 1000.0;
}
BENCHMARK(BM_PeriodicChecksTick)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
