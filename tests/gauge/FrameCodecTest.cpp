/*
 * Checks the frame codec, which carries a payload of 1 to 255 bytes as start byte 0x02, a length
 * byte, the payload, a CRC-8 of the payload and end byte 0x03, so "abc" travels as 02 03 61 62 63
 * F0 03. DecodeFrame takes at most one frame off the front of a receive buffer per call. It drops
 * noise and damaged frames as it meets them, and keeps an unfinished frame, with any noise before
 * it, for a later call. DecodeFrames hands every complete payload in a buffer to a callback. Table
 * cases fix what each DecodeFrame call yields and what stays behind, and a randomized run checks
 * that chunked batch decoding agrees with one-by-one decoding of the whole stream.
 */
#include "gauge/FrameCodec.h"

#include "DecodeOneByOne.h"
#include "HexBytes.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::string Hex(const ByteBuffer& bytes) { return bytes.ToHex().toStdString(); }

// Drops every byte before the first 0x02; a buffer with no 0x02 gives an empty result, because
// start then equals Size().
ByteBuffer FromFirstStart(const ByteBuffer& bytes) {
  std::size_t start = 0;
  while (start < bytes.Size() && bytes[start] != 0x02) ++start;
  return bytes.Mid(start, bytes.Size());
}

ByteBuffer Frame(const char* payloadHex) { return EncodeFrame(HexBytes(payloadHex)); }

ByteBuffer Concat(std::initializer_list<ByteBuffer> parts) {
  ByteBuffer all;
  for (const auto& part : parts) all.Append(part);
  return all;
}

TEST(FrameCodecTest, CrcCheckValues) {
  EXPECT_EQ(CalcCRC8(HexBytes("616263")), 0xF0);  // "abc"
  // An empty input gives 0, so folding UpdateCRC8 over the bytes from a register of 0 must match
  // CalcCRC8.
  EXPECT_EQ(CalcCRC8(ByteBuffer()), 0x00);
  std::uint8_t crc = 0;
  for (std::uint8_t byte : {0x61, 0x62, 0x63}) crc = UpdateCRC8(crc, byte);
  EXPECT_EQ(crc, 0xF0);
}

TEST(FrameCodecTest, EncodesTheSevenByteFrame) {
  const ByteBuffer payload = HexBytes("616263");
  // The CRC byte F0 equals CalcCRC8("abc") above, so the checksum covers the payload alone and not
  // the length byte.
  EXPECT_EQ(EncodeFrame(payload), HexBytes("02 03 61 62 63 F0 03"));
  EXPECT_EQ(payload, HexBytes("616263"));
}

TEST(FrameCodecTest, EncodesUpTo255BytesAndRefusesOtherSizes) {
  // 255 is the most the single length byte can carry; the four framing bytes make 259, with the
  // end byte at index 258, and both a 256-byte and an empty payload raise IOException.
  const ByteBuffer largest(255);
  const ByteBuffer frame = EncodeFrame(largest);
  EXPECT_EQ(frame.Size(), 259u);
  EXPECT_EQ(frame[1], 0xFF);
  EXPECT_EQ(frame[258], 0x03);
  EXPECT_THROW(EncodeFrame(ByteBuffer(256)), IOException);
  EXPECT_THROW(EncodeFrame(ByteBuffer()), IOException);
}

// One scripted run: the bytes put in the buffer, the expected result of each successive
// DecodeFrame call, and the bytes that must be left after the last call.
struct DecodeCase {
  const char* name;
  ByteBuffer stream;
  std::vector<const char*> calls;  // per DecodeFrame call: payload hex, or nullptr for nothing
  ByteBuffer remainder;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeFrameTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFrameTest, TakesFramesOffTheFront) {
  const DecodeCase& c = GetParam();
  ByteBuffer buffer = c.stream;
  for (std::size_t i = 0; i < c.calls.size(); ++i) {
    const auto payload = DecodeFrame(buffer);
    if (c.calls[i] == nullptr) {
      // gtest builds the streamed message only when the check fails, so *payload is read only when
      // a value is there.
      EXPECT_FALSE(payload.has_value()) << "call " << i << " gave " << Hex(*payload);
    } else {
      ASSERT_TRUE(payload.has_value()) << "call " << i;
      EXPECT_EQ(*payload, HexBytes(c.calls[i])) << "call " << i;
      // Payloads from DecodeFrame carry LittleEndian false; the ones DecodeFrames hands on carry
      // it set, as the randomized run checks.
      EXPECT_FALSE(payload->LittleEndian);
    }
  }
  // The remainder shows how much a run consumed: a finished frame takes any noise before it along,
  // while an unfinished one stays with its noise.
  EXPECT_EQ(buffer, c.remainder);
}

const ByteBuffer kAbc = Frame("616263");
const ByteBuffer kA = Frame("41");
// A stray start byte whose length would end inside the frame behind it.
const ByteBuffer kStray = HexBytes("02 05");
// Copies a frame with one byte replaced, to damage its end byte or its CRC.
ByteBuffer WithByte(ByteBuffer frame, std::size_t index, std::uint8_t value) {
  frame.SetUInt8Value(index, value);
  return frame;
}
// Pads 02 FF plus kAbc out to 259 bytes, the 255 claimed plus four framing bytes, so the bogus
// frame is long enough to judge. The first call rejects it, the second finds kAbc at index 2, and
// the 250 padding bytes stay, comparing equal to ByteBuffer(250).
ByteBuffer StrayLongFrame() {
  ByteBuffer stream = Concat({HexBytes("02 FF"), kAbc});
  stream.SetSize(259);  // what the length byte claims, not ending in a frame
  return stream;
}

// In StrayStartKeepsFrameBehind the bogus length 5 spans exactly the 9 bytes present and fails,
// yet the next call still finds kAbc at index 2, so a rejected start discards fewer bytes than it
// claimed. The last two cases show a zero-length frame is accepted on decode, though EncodeFrame
// refuses it, and is taken only once a fifth byte has arrived.
INSTANTIATE_TEST_SUITE_P(
    Streams, DecodeFrameTest,
    ::testing::Values(
        DecodeCase{"Empty", ByteBuffer(), {nullptr}, ByteBuffer()},
        DecodeCase{"NoStartByte", HexBytes("11 22 03"), {nullptr}, ByteBuffer()},
        DecodeCase{"NoiseThenPartialKeepsAll", HexBytes("11 22 02 03 61 62"), {nullptr}, HexBytes("11 22 02 03 61 62")},
        DecodeCase{"NoiseGoesWithTheFrame", Concat({HexBytes("11 22"), kAbc}), {"616263", nullptr}, ByteBuffer()},
        DecodeCase{"TwoFrames", Concat({kAbc, kA}), {"616263", "41", nullptr}, ByteBuffer()},
        DecodeCase{"FrameThenPart", Concat({kAbc, HexBytes("02 03 61")}), {"616263"}, HexBytes("02 03 61")},
        DecodeCase{"BadEndByte", Concat({WithByte(kAbc, 6, 0x04), kA}), {nullptr, "41", nullptr}, ByteBuffer()},
        DecodeCase{"BadCrc", Concat({WithByte(kAbc, 5, 0xF1), kA}), {nullptr, "41"}, ByteBuffer()},
        DecodeCase{"StrayStartKeepsFrameBehind", Concat({kStray, kAbc}), {nullptr, "616263"}, ByteBuffer()},
        DecodeCase{"StrayLongLengthWaits", Concat({HexBytes("02 FF"), kAbc}), {nullptr}, Concat({HexBytes("02 FF"), kAbc})},
        DecodeCase{"StrayLongLengthCoveredThenDropped", StrayLongFrame(), {nullptr, "616263"}, ByteBuffer(250)},
        DecodeCase{"StartAndEndBytesInPayload", Frame("02 03 02"), {"02 03 02"}, ByteBuffer()},
        DecodeCase{"EmptyFrameWaitsForFifthByte", HexBytes("02 00 00 03"), {nullptr}, HexBytes("02 00 00 03")},
        DecodeCase{"EmptyFrame", HexBytes("02 00 00 03 11"), {"", nullptr}, ByteBuffer()}),
    [](const auto& info) { return std::string(info.param.name); });

// A receiver that closes its link empties the buffer from inside the
// callback; the frames behind are gone with it and nothing is read after.
TEST(FrameCodecTest, BatchEndsWhenTheReceiverClearsTheBuffer) {
  ByteBuffer buffer = Concat({kAbc, kA, kAbc});
  std::vector<ByteBuffer> got;
  // The returned count is the number of payloads delivered, here 1 although three frames were
  // queued.
  const std::size_t count = DecodeFrames(buffer, [&](const ByteBuffer& payload) {
    got.push_back(payload);
    buffer.Clear();
  });
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], HexBytes("616263"));
  EXPECT_TRUE(buffer.IsEmpty());
}

// Random streams of good, damaged and partial frames among noise, delivered
// in random chunks: the batch decoder must give what one-by-one decoding of
// the whole stream gives, however the bytes arrive.
TEST(FrameCodecTest, BatchDecodingMatchesOneByOneForAnyChunking) {
  // A fixed seed makes every round reproducible, so the round number and hex stream in a failure
  // message identify the case.
  std::mt19937 random(20240611);
  // Yields a value from 0 to n-1.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    ByteBuffer stream;
    // Counts down from pick(12) to 0, so a stream has 1 to 12 parts.
    for (int part = pick(12); part >= 0; --part) {
      ByteBuffer payload(static_cast<std::size_t>(1 + pick(20)));
      // About one byte in four is forced to 0x02, filling payloads with false start bytes the
      // decoder must not follow.
      for (std::size_t i = 0; i < payload.Size(); ++i) payload.SetUInt8Value(i, static_cast<std::uint8_t>(pick(4) == 0 ? 2 : pick(256)));
      ByteBuffer frame = EncodeFrame(payload);
      // Picks 3 and 4 leave the frame intact, so two parts in five are good frames; the others
      // give a bad end byte, a stray start with a length below 40, or noise ending in 0x03.
      switch (pick(5)) {
        case 0: frame.SetUInt8Value(frame.Size() - 1, 0x33); break;                   // bad end
        case 1: frame = HexBytes("02"); frame.Append(static_cast<std::uint8_t>(pick(40))); break;  // stray start
        case 2: frame = HexBytes("55 AA 03"); break;                                  // noise
        default: break;
      }
      stream.Append(frame);
    }
    ByteBuffer whole = stream;
    const std::vector<ByteBuffer> expected = DecodeOneByOne(whole);

    ByteBuffer received;
    std::vector<ByteBuffer> got;
    for (std::size_t pos = 0; pos < stream.Size();) {
      // Chunks of 1 to 30 bytes, cut short at the stream's end, with a decode pass after each, so
      // frames split across chunks get exercised.
      const std::size_t chunk = std::min<std::size_t>(1 + static_cast<std::size_t>(pick(30)), stream.Size() - pos);
      received.Append(stream.Data() + pos, chunk);
      pos += chunk;
      DecodeFrames(received, [&](const ByteBuffer& payload) {
        EXPECT_TRUE(payload.LittleEndian);
        got.push_back(payload);
      });
    }
    ASSERT_EQ(got.size(), expected.size()) << "round " << round << ": " << Hex(stream);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
    // Noise that arrived alone is discarded at once, so only the waiting
    // bytes from the first start byte on must agree.
    EXPECT_EQ(FromFirstStart(received), FromFirstStart(whole)) << "round " << round;
  }
}

}  // namespace
