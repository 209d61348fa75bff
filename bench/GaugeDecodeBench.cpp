// Receive-path cost per frame. The batch decoder trims the receive buffer once
// per batch, so its cost per frame stays flat from 10 to 10,000 queued frames;
// decoding frame by frame trims after every frame and grows with the backlog.
#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ByteBuffer.h"

#include <benchmark/benchmark.h>

namespace {

// The weight message every gauge sends on its own, framed.
ByteBuffer QueuedFrames(std::int64_t count) {
  const ByteBuffer weight{0x10, 0xC7, 0xCF, 0xFF, 0xFF, 0x10, 0x27, 0x00, 0x00};
  const ByteBuffer frame = EncodeFrame(weight);
  ByteBuffer stream;
  for (std::int64_t i = 0; i < count; ++i) stream.Append(frame);
  return stream;
}

void ReportPerFrame(benchmark::State& state) {
  state.counters["time_per_frame"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DecodeFramesIntoGauge(benchmark::State& state) {
  const ByteBuffer stream = QueuedFrames(state.range(0));
  WheelGaugeClass gauge("FL", WheelGaugeClass::eSide::Left);
  for (auto _ : state) {
    ByteBuffer buffer = stream;
    DecodeFrames(buffer, [&](const ByteBuffer& payload) { gauge.OnMessageReceived(payload); });
    benchmark::DoNotOptimize(buffer.Size());
  }
  ReportPerFrame(state);
}
BENCHMARK(BM_DecodeFramesIntoGauge)->Arg(10)->Arg(10'000);

void BM_DecodeFrameOneByOne(benchmark::State& state) {
  const ByteBuffer stream = QueuedFrames(state.range(0));
  WheelGaugeClass gauge("FL", WheelGaugeClass::eSide::Left);
  for (auto _ : state) {
    ByteBuffer buffer = stream;
    while (auto payload = DecodeFrame(buffer)) {
      payload->LittleEndian = true;
      gauge.OnMessageReceived(*payload);
    }
    benchmark::DoNotOptimize(buffer.Size());
  }
  ReportPerFrame(state);
}
BENCHMARK(BM_DecodeFrameOneByOne)->Arg(10)->Arg(10'000);

}  // namespace
