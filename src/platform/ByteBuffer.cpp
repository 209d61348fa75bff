/*
 * Implements ByteBuffer's typed access. Every fixed-width read goes through ReadUnsigned and every
 * write through WriteUnsigned; both follow the LittleEndian flag and do nothing when Fits rejects
 * the range. Signed, float and double accessors only reinterpret those unsigned bit patterns, so
 * one byte-order path serves every type. The range helpers StringValue, Mid and RemoveFront clip
 * to the block instead of refusing.
 */
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

ByteBuffer ByteBuffer::FromQByteArray(const QByteArray& bytes) {
  return ByteBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()));
}

// Builds the value most significant byte first, so for little-endian it walks from the last byte
// down: bytes 01 02 at offset give 0x02, then 0x0201.
std::uint64_t ByteBuffer::ReadUnsigned(std::size_t offset, std::size_t width) const {
  if (!Fits(offset, width)) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t index = LittleEndian ? offset + width - 1 - i : offset + i;
    value = (value << 8) | bytes_[index];
  }
  return value;
}

void ByteBuffer::WriteUnsigned(std::size_t offset, std::size_t width, std::uint64_t value) {
  if (!Fits(offset, width)) return;
  // Takes the low byte first and shifts it away. Little-endian puts that byte at offset and
  // big-endian at the last byte, so 0x0201 becomes 01 02 or 02 01 respectively.
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t index = LittleEndian ? offset + i : offset + width - 1 - i;
    bytes_[index] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

std::uint8_t ByteBuffer::UInt8Value(std::size_t offset) const { return static_cast<std::uint8_t>(ReadUnsigned(offset, 1)); }
std::int8_t ByteBuffer::Int8Value(std::size_t offset) const { return static_cast<std::int8_t>(ReadUnsigned(offset, 1)); }
std::uint16_t ByteBuffer::UInt16Value(std::size_t offset) const { return static_cast<std::uint16_t>(ReadUnsigned(offset, 2)); }
// Narrowing to a signed type keeps the bit pattern, so FF FF reads as -1; an out-of-range read
// gives 0 here too.
std::int16_t ByteBuffer::Int16Value(std::size_t offset) const { return static_cast<std::int16_t>(ReadUnsigned(offset, 2)); }
std::uint32_t ByteBuffer::UInt32Value(std::size_t offset) const { return static_cast<std::uint32_t>(ReadUnsigned(offset, 4)); }
std::int32_t ByteBuffer::Int32Value(std::size_t offset) const { return static_cast<std::int32_t>(ReadUnsigned(offset, 4)); }
std::uint64_t ByteBuffer::UInt64Value(std::size_t offset) const { return ReadUnsigned(offset, 8); }
std::int64_t ByteBuffer::Int64Value(std::size_t offset) const { return static_cast<std::int64_t>(ReadUnsigned(offset, 8)); }

float ByteBuffer::SingleValue(std::size_t offset) const {
  // The four bytes are reinterpreted, not converted, so a value stored by SetSingleValue reads
  // back bit for bit.
  return std::bit_cast<float>(static_cast<std::uint32_t>(ReadUnsigned(offset, 4)));
}

double ByteBuffer::DoubleValue(std::size_t offset) const {
  return std::bit_cast<double>(ReadUnsigned(offset, 8));
}

QString ByteBuffer::StringValue(std::size_t offset, std::size_t length) const {
  // An offset at or past the end gives an empty text; otherwise the length is cut to the bytes
  // that remain.
  if (offset >= bytes_.size()) return {};
  length = std::min(length, bytes_.size() - offset);
  return QString::fromLatin1(reinterpret_cast<const char*>(bytes_.data() + offset),
                             static_cast<qsizetype>(length));
}

void ByteBuffer::SetUInt8Value(std::size_t offset, std::uint8_t value) { WriteUnsigned(offset, 1, value); }
void ByteBuffer::SetUInt16Value(std::size_t offset, std::uint16_t value) { WriteUnsigned(offset, 2, value); }
void ByteBuffer::SetUInt32Value(std::size_t offset, std::uint32_t value) { WriteUnsigned(offset, 4, value); }
void ByteBuffer::SetUInt64Value(std::size_t offset, std::uint64_t value) { WriteUnsigned(offset, 8, value); }

void ByteBuffer::SetSingleValue(std::size_t offset, float value) {
  WriteUnsigned(offset, 4, std::bit_cast<std::uint32_t>(value));
}

void ByteBuffer::SetDoubleValue(std::size_t offset, double value) {
  WriteUnsigned(offset, 8, std::bit_cast<std::uint64_t>(value));
}

void ByteBuffer::RemoveFront(std::size_t count) {
  count = std::min(count, bytes_.size());
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
}

ByteBuffer ByteBuffer::Mid(std::size_t offset, std::size_t size) const {
  if (offset >= bytes_.size()) return {};
  size = std::min(size, bytes_.size() - offset);
  ByteBuffer out(bytes_.data() + offset, size);
  // The slice carries the byte-order flag so that typed reads of it decode as they would on the
  // source.
  out.LittleEndian = LittleEndian;
  return out;
}

QByteArray ByteBuffer::ToQByteArray() const {
  return QByteArray(reinterpret_cast<const char*>(bytes_.data()), static_cast<qsizetype>(bytes_.size()));
}

QString ByteBuffer::ToHex() const {
  return QString::fromLatin1(ToQByteArray().toHex(' ')).toUpper();
}
