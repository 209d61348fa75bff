/*
 * Builds and takes apart the gauge frame. EncodeFrame wraps a payload in a start byte, a length
 * byte, the CRC and an end byte. DecodeStep looks at a receive buffer from a given position and
 * reports one of four outcomes, moving that position past what it used. DecodeFrame runs a single
 * step and then cuts the used bytes off the front of the buffer. The CRC is computed over the
 * payload alone, both when encoding and when checking.
 */
#include "gauge/FrameCodec.h"

#include "platform/Exceptions.h"

#include <algorithm>

namespace {
constexpr std::uint8_t kStart = 0x02;
constexpr std::uint8_t kEnd = 0x03;
// The four framing bytes are start, length, CRC and end, so a 3-byte payload becomes a 7-byte
// frame.
constexpr std::size_t kOverhead = 4;
}  // namespace

std::uint8_t UpdateCRC8(std::uint8_t crc, std::uint8_t value) {
  crc ^= value;
  for (int bit = 0; bit < 8; ++bit) {
    // Each round shifts right by one bit and XORs in 0xE0 when the bit shifted out was 1; eight
    // rounds take in one byte.
    crc = (crc & 0x01) ? static_cast<std::uint8_t>((crc >> 1) ^ 0xE0) : static_cast<std::uint8_t>(crc >> 1);
  }
  return crc;
}

std::uint8_t CalcCRC8(const std::uint8_t* data, std::size_t size) {
  std::uint8_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) crc = UpdateCRC8(crc, data[i]);
  return crc;
}

ByteBuffer EncodeFrame(const ByteBuffer& payload) {
  const std::size_t n = payload.Size();
  // The length has to fit in the single length byte, and an empty payload is refused, so only 1 to
  // 255 bytes get through.
  if (n < 1 || n > 255) throw IOException();
  ByteBuffer frame(n + kOverhead);
  std::uint8_t* out = frame.Data();
  out[0] = kStart;
  out[1] = static_cast<std::uint8_t>(n);
  std::copy_n(payload.Data(), n, out + 2);
  // The CRC covers only the payload, not the start or length byte, and the decoder checks it the
  // same way.
  out[n + 2] = CalcCRC8(payload);
  out[n + 3] = kEnd;
  return frame;
}

namespace frame_detail {

StepResult DecodeStep(const ByteBuffer& buffer, std::size_t& pos, ByteBuffer* payload) {
  const std::uint8_t* data = buffer.Data();
  const std::size_t size = buffer.Size();
  // std::min keeps a position beyond the end from building an invalid range; the search then finds
  // nothing.
  const std::uint8_t* found = std::find(data + std::min(pos, size), data + size, kStart);
  if (found == data + size) {
    pos = size;  // nothing here can start a frame
    return StepResult::NoStart;
  }
  const std::size_t s = static_cast<std::size_t>(found - data);
  // Wait for a whole frame; the bytes before it wait with it.
  if (size < s + 5) return StepResult::NeedMore;
  // The length byte counts only the payload: a length byte of 3 means a 7-byte frame starting at
  // s.
  const std::size_t length = data[s + 1] + kOverhead;
  if (size < s + length) return StepResult::NeedMore;

  const std::size_t n = length - kOverhead;
  // The end byte sits last in the frame and the CRC just before it.
  if (data[s + length - 1] != kEnd || CalcCRC8(data + s + 2, n) != data[s + length - 2]) {
    pos = s + 1;  // give up this start byte only and look again behind it
    return StepResult::BadFrame;
  }
  *payload = ByteBuffer(data + s + 2, n);
  // Every payload leaves this step flagged big-endian; DecodeFrames switches the flag to
  // little-endian before handing the payload on.
  payload->LittleEndian = false;
  pos = s + length;
  return StepResult::Payload;
}

}  // namespace frame_detail

std::optional<ByteBuffer> DecodeFrame(ByteBuffer& buffer) {
  using frame_detail::StepResult;
  std::size_t pos = 0;
  ByteBuffer payload;
  const StepResult result = frame_detail::DecodeStep(buffer, pos, &payload);
  // On NoStart the whole buffer is dropped. On BadFrame everything up to and including the
  // rejected start byte goes. On NeedMore pos is still 0, so nothing is cut.
  buffer.RemoveFront(pos);
  if (result != StepResult::Payload) return std::nullopt;
  return payload;
}
