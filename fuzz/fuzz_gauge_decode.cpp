// Arbitrary bytes from a gauge link: through the frame decoder (one frame at a
// time and in a batch, which must agree), every payload into a gauge, the same
// bytes once more as raw messages (no CRC to guess), then the gauge's readers
// and the scaled commands with values taken from the input.
#include "gauge/FrameCodec.h"
#include "gauge/IDataConnection.h"
#include "gauge/WheelGaugeClass.h"

#include "DecodeOneByOne.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class ConnectedSink : public IDataConnection {
 public:
  eConnState GetConnState() const override { return eConnState::Connected; }
  void QueueFrame(const ByteBuffer& message) override { EncodeFrame(message); }
  void Associate(WheelGaugeClass*) override {}
};

void Check(bool condition) {
  if (!condition) std::abort();
}

double DoubleAt(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  double value = 0.0;
  if (offset + sizeof value <= size) std::memcpy(&value, data + offset, sizeof value);
  return value;
}

void Deliver(WheelGaugeClass& gauge, ByteBuffer message) {
  message.LittleEndian = true;
  gauge.OnMessageReceived(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConnectedSink sink;
  WheelGaugeClass gauge("fuzz", (size > 0 && (data[0] & 1)) ? WheelGaugeClass::eSide::Right : WheelGaugeClass::eSide::Left);
  gauge.ConnectTo(&sink);
  gauge.InclDeflCorrSetCoeffs({DoubleAt(data, size, 0), DoubleAt(data, size, 8)});

  const ByteBuffer input(data, size);
  ByteBuffer single = input;
  const std::vector<ByteBuffer> expected = DecodeOneByOne(single);
  ByteBuffer batch = input;
  std::size_t index = 0;
  DecodeFrames(batch, [&](const ByteBuffer& payload) {
    Check(index < expected.size() && payload == expected[index++]);
    if (!payload.IsEmpty()) Deliver(gauge, payload);
  });
  Check(index == expected.size() && batch == single);

  // The same bytes as messages, each preceded by its length.
  for (std::size_t pos = 0; pos < size;) {
    const std::size_t length = data[pos++];
    const std::size_t take = length < size - pos ? length : size - pos;
    Deliver(gauge, ByteBuffer(data + pos, take));
    pos += take;
  }

  WheelGaugeDataClass snapshot;
  gauge.GetProcessData(&snapshot);
  gauge.GetBatteryState();
  gauge.GetChargingState();
  WheelGaugeClass::SensTypeStr(gauge.Toe_SensType);
  gauge.OnConnect();
  const double a = DoubleAt(data, size, 0);
  const double b = DoubleAt(data, size, 8);
  for (double x : {a, b, gauge.Incl_XAxis, gauge.Scale_Weight, gauge.System_Temperature}) {
    gauge.ScaleSetAdjustment(x, b);
    gauge.ScaleSetAdjustment(a, x);
    gauge.ScaleSetWeightLimit(x, a);
    gauge.ScaleSetWeightLimit(b, x);
    gauge.InclSetOffset(x, b);
  }
  return 0;
}
