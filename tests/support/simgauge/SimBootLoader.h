#pragma once

#include "platform/ByteBuffer.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

class SimGauge;

// The boot loader of a simulated gauge, for firmware-update tests. Attached
// to a SimGauge for its lifetime, it sees every command the gauge receives:
//  - 0xE0 erases the flash area (61440 bytes to 0xFF) and forgets earlier writes;
//  - 0xE1 writes a 32-byte block at 32 x block number (a block outside the
//    area or of another length is ignored);
//  - 0xE3 checks the guard word and the CRC-32 of the whole area; when both
//    match, the new firmware starts: from then on the gauge reports NewVersion.
// It answers nothing, as the real one does; the host sees the outcome only in
// the versions the gauge reports.
class SimBootLoader {
 public:
  static constexpr std::size_t kFlashSize = 61440;

  SimBootLoader(SimGauge& gauge, std::uint32_t guardWord, std::array<std::uint8_t, 6> newVersion);
  ~SimBootLoader();
  SimBootLoader(const SimBootLoader&) = delete;
  SimBootLoader& operator=(const SimBootLoader&) = delete;

  void OnCommand(const ByteBuffer& command);

  const QByteArray& Flash() const { return flash_; }
  int Erases() const { return erases_; }
  int BlocksWritten() const { return blocks_; }
  int Activations() const { return activations_; }     // accepted 0xE3
  int RefusedActivations() const { return refused_; }  // wrong word or CRC

  // The CRC-32 of zlib, bit by bit: a reference independent of the host's table.
  static std::uint32_t Crc32(const QByteArray& bytes);

 private:
  SimGauge& gauge_;
  std::uint32_t guardWord_;
  std::array<std::uint8_t, 6> newVersion_;
  QByteArray flash_;
  int erases_ = 0;
  int blocks_ = 0;
  int activations_ = 0;
  int refused_ = 0;
};
