/*
 * Tests ByteBuffer's typed reads and writes. Multi-byte values are little-endian by default and
 * reversed when LittleEndian is false. A read or write that does not fit inside the buffer returns
 * zero or changes nothing. Last come the front-editing helpers and hex output.
 */
#include "platform/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 11 bytes so that every width can be read at an odd offset.
ByteBuffer Sample() { return {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xF0, 0xDE, 0xBC, 0x9A}; }

// At offset 1 the bytes are 34 12, and the low byte comes first, giving 0x1234. At offset 7, F0 DE
// BC 9A gives 0x9ABCDEF0, which is negative when read as Int32.
TEST(ByteBuffer, LittleEndianReadsAtOddOffsets) {
  const ByteBuffer b = Sample();
  EXPECT_EQ(b.UInt16Value(1), 0x1234);
  EXPECT_EQ(b.Int16Value(1), 0x1234);
  EXPECT_EQ(b.UInt32Value(3), 0x12345678u);
  EXPECT_EQ(b.UInt64Value(3), 0x9ABCDEF012345678ull);
  EXPECT_EQ(b.Int64Value(3), static_cast<std::int64_t>(0x9ABCDEF012345678ull));
  EXPECT_EQ(b.Int8Value(7), static_cast<std::int8_t>(0xF0));
  EXPECT_EQ(b.Int32Value(7), static_cast<std::int32_t>(0x9ABCDEF0u));
}

TEST(ByteBuffer, BigEndianFlagReversesMultiByteValues) {
  ByteBuffer b = Sample();
  // Single bytes have no order, so UInt8Value reads the same either way.
  b.LittleEndian = false;
  EXPECT_EQ(b.UInt16Value(1), 0x3412);
  EXPECT_EQ(b.UInt32Value(3), 0x78563412u);
  EXPECT_EQ(b.UInt8Value(0), 0x01);
}

TEST(ByteBuffer, SignedAndFloatingValuesRoundTrip) {
  ByteBuffer b(21);
  // -2 as a 16-bit value is stored as FE FF, which the byte checks below confirm.
  b.SetInt16Value(1, -2);
  b.SetInt32Value(3, -100000);
  b.SetSingleValue(7, -1.5f);
  b.SetDoubleValue(11, 3.25);
  b.SetInt8Value(19, -7);
  EXPECT_EQ(b.UInt8Value(1), 0xFE);
  EXPECT_EQ(b.UInt8Value(2), 0xFF);
  EXPECT_EQ(b.Int16Value(1), -2);
  EXPECT_EQ(b.Int32Value(3), -100000);
  EXPECT_FLOAT_EQ(b.SingleValue(7), -1.5f);
  EXPECT_DOUBLE_EQ(b.DoubleValue(11), 3.25);
  EXPECT_EQ(b.Int8Value(19), -7);
}

// A UInt16 at offset 2 of a 3-byte buffer needs byte 3, so it reads 0. The UInt32 write at offset
// 1 does not fit and leaves every byte as it was. StringValue cuts the length down to the bytes
// that are there, and it returns empty when the offset is past the end.
TEST(ByteBuffer, AccessPastTheEndTouchesNothing) {
  ByteBuffer b{0x11, 0x22, 0x33};
  EXPECT_EQ(b.UInt16Value(2), 0);
  EXPECT_EQ(b.UInt32Value(0), 0u);
  EXPECT_EQ(b.UInt8Value(3), 0);
  EXPECT_EQ(b.UInt64Value(static_cast<std::size_t>(-4)), 0u);  // offset + width wraps
  b.SetUInt32Value(1, 0xFFFFFFFF);
  EXPECT_EQ(b, (ByteBuffer{0x11, 0x22, 0x33}));
  EXPECT_EQ(b.StringValue(1, 10), QStringLiteral("\x22\x33"));
  EXPECT_TRUE(b.StringValue(5, 2).isEmpty());
}

// Mid and RemoveFront cut counts down to what remains. SetSize fills new bytes with zeros. ToHex
// writes uppercase byte pairs separated by spaces.
TEST(ByteBuffer, EditingTheFront) {
  ByteBuffer b{1, 2, 3, 4, 5};
  EXPECT_EQ(b.Mid(1, 2), (ByteBuffer{2, 3}));
  EXPECT_EQ(b.Mid(4, 9), (ByteBuffer{5}));
  b.RemoveFront(2);
  EXPECT_EQ(b, (ByteBuffer{3, 4, 5}));
  b.Append(ByteBuffer{6});
  b.RemoveFront(10);
  EXPECT_TRUE(b.IsEmpty());
  b.SetSize(2);
  EXPECT_EQ(b, (ByteBuffer{0, 0}));
  EXPECT_EQ((ByteBuffer{0x02, 0xAB}).ToHex(), QStringLiteral("02 AB"));
}

}  // namespace
