#pragma once

#include "platform/ByteBuffer.h"

#include <QByteArray>

#include <ostream>

// "02 03 61 62 63 F0 03" as bytes; test tables write messages this way.
inline ByteBuffer HexBytes(const char* hex) {
  return ByteBuffer::FromQByteArray(QByteArray::fromHex(QByteArray(hex).replace(' ', "")));
}

// Test failures show buffers as hex.
inline void PrintTo(const ByteBuffer& bytes, std::ostream* out) { *out << bytes.ToHex().toStdString(); }
