#pragma once

#include "gauge/FrameCodec.h"

#include <vector>

// What a transport does with DecodeFrame alone: call it until it yields
// nothing and leaves the buffer as it was. The batch decoder must agree.
inline std::vector<ByteBuffer> DecodeOneByOne(ByteBuffer& buffer) {
  std::vector<ByteBuffer> payloads;
  for (;;) {
    const std::size_t before = buffer.Size();
    auto payload = DecodeFrame(buffer);
    if (payload)
      payloads.push_back(*payload);
    else if (buffer.Size() == before)
      return payloads;
  }
}
