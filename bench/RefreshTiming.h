#pragma once

// One way to time a panel's refresh for every display benchmark: each run
// first prepares (untimed), then refreshes (timed); the mean is reported in
// microseconds and as a share of the 50 ms display period.
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

template <class Refresh, class Prepare>
void TimeRefreshes(benchmark::State& state, Refresh&& refresh, Prepare&& prepare) {
  QElapsedTimer clock;
  qint64 nanoseconds = 0;
  for (auto _ : state) {
    prepare();
    clock.start();
    refresh();
    nanoseconds += clock.nsecsElapsed();
  }
  const double each = static_cast<double>(nanoseconds) / static_cast<double>(state.iterations());
  state.counters["refresh_us"] = each / 1000.0;
  state.counters["share_of_50ms_pct"] = 100.0 * each / 50.0e6;
}

template <class Refresh>
void TimeRefreshes(benchmark::State& state, Refresh&& refresh) {
  TimeRefreshes(state, refresh, [] {});
}
