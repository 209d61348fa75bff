#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// A block of bytes with a byte-order flag and typed reads and writes at any
// offset. Every gauge frame, payload and record travels in one of these.
//
// A read or write that would reach past the end of the block touches nothing:
// reads give 0, writes are dropped. Callers check sizes before they read; the
// guard only keeps a missed check from reading foreign memory.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t size) : bytes_(size, 0) {}
  ByteBuffer(std::initializer_list<std::uint8_t> bytes) : bytes_(bytes) {}
  ByteBuffer(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  static ByteBuffer FromQByteArray(const QByteArray& bytes);

  std::size_t Size() const { return bytes_.size(); }
  bool IsEmpty() const { return bytes_.empty(); }
  // Growing fills the new bytes with 0.
  void SetSize(std::size_t size) { bytes_.resize(size, 0); }
  void Clear() { bytes_.clear(); }

  // True: multi-byte values are little-endian. A new buffer is little-endian.
  bool LittleEndian = true;

  std::uint8_t UInt8Value(std::size_t offset) const;
  std::int8_t Int8Value(std::size_t offset) const;
  std::uint16_t UInt16Value(std::size_t offset) const;
  std::int16_t Int16Value(std::size_t offset) const;
  std::uint32_t UInt32Value(std::size_t offset) const;
  std::int32_t Int32Value(std::size_t offset) const;
  std::uint64_t UInt64Value(std::size_t offset) const;
  std::int64_t Int64Value(std::size_t offset) const;
  float SingleValue(std::size_t offset) const;
  double DoubleValue(std::size_t offset) const;
  // Bytes as Latin-1 text; a range past the end gives the bytes that exist.
  QString StringValue(std::size_t offset, std::size_t length) const;

  void SetUInt8Value(std::size_t offset, std::uint8_t value);
  void SetInt8Value(std::size_t offset, std::int8_t value) { SetUInt8Value(offset, static_cast<std::uint8_t>(value)); }
  void SetUInt16Value(std::size_t offset, std::uint16_t value);
  void SetInt16Value(std::size_t offset, std::int16_t value) { SetUInt16Value(offset, static_cast<std::uint16_t>(value)); }
  void SetUInt32Value(std::size_t offset, std::uint32_t value);
  void SetInt32Value(std::size_t offset, std::int32_t value) { SetUInt32Value(offset, static_cast<std::uint32_t>(value)); }
  void SetUInt64Value(std::size_t offset, std::uint64_t value);
  void SetInt64Value(std::size_t offset, std::int64_t value) { SetUInt64Value(offset, static_cast<std::uint64_t>(value)); }
  void SetSingleValue(std::size_t offset, float value);
  void SetDoubleValue(std::size_t offset, double value);

  std::uint8_t operator[](std::size_t offset) const { return UInt8Value(offset); }

  void Append(const ByteBuffer& other) { Append(other.Data(), other.Size()); }
  void Append(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  void Append(std::uint8_t byte) { bytes_.push_back(byte); }
  // Removes the first count bytes (all of them when count exceeds the size).
  void RemoveFront(std::size_t count);
  // A copy of size bytes from offset, clipped to the block.
  ByteBuffer Mid(std::size_t offset, std::size_t size) const;

  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint8_t* Data() { return bytes_.data(); }
  QByteArray ToQByteArray() const;
  // "02 03 61" - for log lines and test messages.
  QString ToHex() const;

  // Byte-wise equality; the order flag is not compared.
  bool operator==(const ByteBuffer& other) const { return bytes_ == other.bytes_; }

 private:
  bool Fits(std::size_t offset, std::size_t width) const {
    return offset <= bytes_.size() && width <= bytes_.size() - offset;
  }
  std::uint64_t ReadUnsigned(std::size_t offset, std::size_t width) const;
  void WriteUnsigned(std::size_t offset, std::size_t width, std::uint64_t value);

  std::vector<std::uint8_t> bytes_;
};
