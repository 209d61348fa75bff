/*
 * Flashes new firmware into a wheel gauge as a coroutine. StartUpdate checks the gauge, the image
 * and that no run has begun, then calls Start. Run erases, writes the image block by block, asks
 * the gauge to activate it against a CRC of the whole flash area and finally requests basic info.
 * Progress climbs to 0.25 while erasing, to 0.75 while writing and to 0.9 while activating, then
 * ends at 1. A lost link is only recorded in LinkReport, and the steps continue.
 */
#include "firmware/FirmwareUpdateClass.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int kErasePasses = 51;       // 5.1 s for the boot loader to erase its flash
constexpr int kActivatePasses = 201;   // 20.1 s to check and start the new firmware
constexpr double kStepMs = 100.0;      // also the pause after each block
constexpr double kBasicInfoWaitMs = 2000.0;

// The CRC-32 table of the reflected polynomial 0xEDB88320 for four bits.
constexpr std::array<std::uint32_t, 16> NibbleTable() {
  std::array<std::uint32_t, 16> table{};
  for (std::uint32_t i = 0; i < 16; ++i) {
    std::uint32_t crc = i;
    for (int bit = 0; bit < 4; ++bit) crc = (crc & 1U) ? (crc >> 1) ^ 0xEDB88320U : crc >> 1;
    table[i] = crc;
  }
  return table;
}
constexpr std::array<std::uint32_t, 16> kNibbleTable = NibbleTable();

// Feeds a byte as two nibbles, low then high, each through the 16-entry table.
std::uint32_t CrcByte(std::uint32_t crc, std::uint8_t byte) {
  crc = (crc >> 4) ^ kNibbleTable[(crc ^ byte) & 0xFU];
  return (crc >> 4) ^ kNibbleTable[(crc ^ (byte >> 4)) & 0xFU];
}

}  // namespace

FirmwareUpdateClass::FirmwareUpdateClass(std::shared_ptr<WheelGaugeClass> gauge,
                                         std::shared_ptr<const ByteBuffer> firmware)
    : AssocWheelGauge(std::move(gauge)), Firmware(std::move(firmware)) {}

bool FirmwareUpdateClass::IsValidImage(const ByteBuffer* image) {
  // Null, empty and larger-than-kFlashSize images are refused.
  return image && !image->IsEmpty() && image->Size() <= kFlashSize;
}

bool FirmwareUpdateClass::StartUpdate() {
  // Only a NotStarted update can start, so each object runs at most once.
  if (!AssocWheelGauge || !IsValidImage(Firmware.get()) || UpdateState != eUpdateState::NotStarted) return false;
  Start();
  return true;
}

std::uint32_t FirmwareUpdateClass::CalcCRC(const ByteBuffer& image) {
  // One pass over the area without copying it: the image, then the erased
  // flash (0xFF) behind it.
  const std::size_t size = std::min(image.Size(), kFlashSize);
  // Starts from all ones and inverts at the end.
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < size; ++i) crc = CrcByte(crc, image.Data()[i]);
  for (std::size_t i = size; i < kFlashSize; ++i) crc = CrcByte(crc, 0xFF);
  return crc ^ 0xFFFFFFFFU;
}

void FirmwareUpdateClass::NoteLink() {
  // Only records the loss; no loop is stopped by it.
  if (AssocWheelGauge->GetConnState() != eConnState::Connected) LinkReport = eLinkReport::LinkLost;
}

// Progress never goes back and stays within 0..1: at 0.5, SetProgress(0.3) leaves 0.5.
void FirmwareUpdateClass::SetProgress(double value) { Progress = std::clamp(std::max(Progress, value), 0.0, 1.0); }

CoTask FirmwareUpdateClass::Run() {
  UpdateState = eUpdateState::Running;
  WheelGaugeClass& gauge = *AssocWheelGauge;
  if (gauge.GetConnState() != eConnState::Connected) {
    // Nothing has been erased yet: the gauge keeps the firmware it runs.
    LinkReport = eLinkReport::NotConnected;
    UpdateState = eUpdateState::Finished;
    co_return;
  }

  gauge.SystemBootHCErase();
  for (int i = 0; i < kErasePasses; ++i) {
    co_await Sleep(kStepMs);
    NoteLink();
    // 0.25 * i is a double, so there is no integer division; i = 50 gives 0.25.
    SetProgress(0.25 * i / (kErasePasses - 1));
  }

  const ByteBuffer& image = *Firmware;
  const std::size_t size = image.Size();
  // Rounds up: with 256-byte blocks, 1000 bytes give 4 blocks, the last one carrying 232 bytes.
  const std::size_t blocks = (size + kBlockSize - 1) / kBlockSize;
  ByteBuffer block(kBlockSize);
  for (std::size_t j = 0; j < blocks; ++j) {
    const std::size_t offset = kBlockSize * j;
    const std::size_t length = std::min(kBlockSize, size - offset);
    std::copy_n(image.Data() + offset, length, block.Data());
    // The tail is padded with 0xFF, the value CalcCRC counts for the flash behind the image.
    std::fill(block.Data() + length, block.Data() + kBlockSize, std::uint8_t{0xFF});
    gauge.SystemBootHCWriteBlock(static_cast<std::uint16_t>(j), &block);
    co_await Sleep(kStepMs);
    NoteLink();
    SetProgress(0.25 + 0.5 * static_cast<double>(j + 1) / static_cast<double>(blocks));
  }

  gauge.SystemBootHCActivate(CalcCRC(image));
  for (int k = 0; k < kActivatePasses; ++k) {
    co_await Sleep(kStepMs);
    // Activation ends at 0.9; the last tenth comes only when Run finishes.
    SetProgress(0.75 + 0.15 * k / (kActivatePasses - 1));
  }

  gauge.SystemRequestBasicInfo();
  co_await Sleep(kBasicInfoWaitMs);
  UpdateState = eUpdateState::Finished;
  Progress = 1.0;
}

void FirmwareUpdateClass::UnhandledException(std::exception_ptr error) {
  // An exception inside Run ends the update as finished with LinkLost before the base handler
  // receives it.
  LinkReport = eLinkReport::LinkLost;
  UpdateState = eUpdateState::Finished;
  CoThread::UnhandledException(std::move(error));
}
