#pragma once

#include "platform/ByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The gauge frame: 0x02, length n, n payload bytes, CRC-8 of the payload, 0x03.
// No byte stuffing: the length byte alone finds a frame's end.

std::uint8_t UpdateCRC8(std::uint8_t crc, std::uint8_t value);
// CRC-8, polynomial 0x07 taken least significant bit first (0xE0), initial 0,
// no final XOR: "abc" gives 0xF0.
std::uint8_t CalcCRC8(const std::uint8_t* data, std::size_t size);
inline std::uint8_t CalcCRC8(const ByteBuffer& bytes) { return CalcCRC8(bytes.Data(), bytes.Size()); }

// The frame around a payload of 1 to 255 bytes; IOException for any other size.
ByteBuffer EncodeFrame(const ByteBuffer& payload);

// Takes the next frame off the front of a receive buffer: its payload
// (flagged big-endian; callers set little-endian), or nothing while the buffer
// holds no complete frame or the frame at its front was bad. Bytes before the
// start byte go with the frame. A bad frame (wrong end byte or CRC) gives up
// only its start byte, so frames behind a stray 0x02 still come out; since a
// bad frame also yields nothing, a caller that loops on this function loops
// while the buffer shrinks, not until the first empty answer.
std::optional<ByteBuffer> DecodeFrame(ByteBuffer& buffer);

// Decodes every complete frame in the buffer, handing each payload (flagged
// little-endian) to onPayload in order, and trims the buffer once at the end;
// the buffer is then what repeated DecodeFrame calls would have left. A frame
// of length 0 gives an empty payload, which callers do not pass to a gauge.
// onPayload may clear the buffer (a link closing): decoding then ends. Returns the
// number of payloads handed on.
template <class OnPayload>
std::size_t DecodeFrames(ByteBuffer& buffer, OnPayload&& onPayload);

namespace frame_detail {

enum class StepResult { Payload, BadFrame, NeedMore, NoStart };

// One decoding step from position pos; advances pos past what it consumed.
StepResult DecodeStep(const ByteBuffer& buffer, std::size_t& pos, ByteBuffer* payload);

}  // namespace frame_detail

template <class OnPayload>
std::size_t DecodeFrames(ByteBuffer& buffer, OnPayload&& onPayload) {
  using frame_detail::StepResult;
  std::size_t pos = 0;
  std::size_t count = 0;
  ByteBuffer payload;
  for (;;) {
    const StepResult result = frame_detail::DecodeStep(buffer, pos, &payload);
    if (result == StepResult::NeedMore || result == StepResult::NoStart) break;
    if (result == StepResult::Payload) {
      payload.LittleEndian = true;
      ++count;
      onPayload(payload);
    }
  }
  buffer.RemoveFront(pos);
  return count;
}
