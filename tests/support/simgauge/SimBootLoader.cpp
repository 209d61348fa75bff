/*
 * Simulates the boot loader: a flash image erased to 0xFF, written in 32-byte blocks, and
 * activated by a command carrying a guard word and the image's CRC-32. It registers with its
 * SimGauge on construction and unregisters on destruction. The SimGauge passes it each command; a
 * successful activation changes the gauge's firmware versions.
 */
#include "SimBootLoader.h"

#include "SimGauge.h"

SimBootLoader::SimBootLoader(SimGauge& gauge, std::uint32_t guardWord, std::array<std::uint8_t, 6> newVersion)
    : gauge_(gauge), guardWord_(guardWord), newVersion_(newVersion), flash_(kFlashSize, char(0xFF)) {
  gauge_.SetBootLoader(this);
}

// Unregistering keeps the gauge from calling a loader that no longer exists.
SimBootLoader::~SimBootLoader() { gauge_.SetBootLoader(nullptr); }

// The CRC is the reflected polynomial 0xEDB88320, starting from all ones and inverted at the end,
// one bit per step.
std::uint32_t SimBootLoader::Crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1U) ? (crc >> 1) ^ 0xEDB88320U : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFU;
}

void SimBootLoader::OnCommand(const ByteBuffer& c) {
  if (c.IsEmpty()) return;
  switch (c[0]) {
    case 0xE0:
      if (c.Size() != 1) return;
      flash_.fill(char(0xFF));
      ++erases_;
      return;
    case 0xE1: {
      if (c.Size() != 35) return;
      // Block 1919 starts at 61408, the last that fits; block 1920 would end past 61440 and is
      // ignored.
      const std::size_t offset = 32U * c.UInt16Value(1);
      if (offset + 32 > kFlashSize) return;
      for (std::size_t i = 0; i < 32; ++i) flash_[static_cast<qsizetype>(offset + i)] = static_cast<char>(c[3 + i]);
      ++blocks_;
      return;
    }
    case 0xE3:
      if (c.Size() != 9) return;
      // The CRC covers the whole area, including bytes never written, which stay 0xFF.
      if (c.UInt32Value(1) != guardWord_ || c.UInt32Value(5) != Crc32(flash_)) {
        ++refused_;
        return;
      }
      ++activations_;
      // From now on, 0x71 answers carry the new versions.
      gauge_.Values().FWVersions = newVersion_;
      return;
    default:
      return;
  }
}
