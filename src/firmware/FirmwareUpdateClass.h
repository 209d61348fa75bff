#pragma once

#include "gauge/WheelGaugeClass.h"
#include "platform/ByteBuffer.h"
#include "platform/CoThread.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Sends one firmware image to one gauge through its boot loader: erase, the
// image in 32-byte blocks, activation with the CRC-32 of the flash area, then
// a request of the gauge's basic information so that it reports the version
// it now runs. The sequence is paced by time alone; whether the update took
// hold shows only in that version.
//
// The link is watched but never changes the sequence once the erase has gone
// out: a gauge half erased is better sent the rest than left as it is. What
// the task saw of the link is kept for the window's report.
class FirmwareUpdateClass : public CoThread {
 public:
  static constexpr const char* kClassName = "FirmwareUpdateClass";

  enum class eUpdateState : std::int64_t { NotStarted = 0, Running = 1, Finished = 2 };

  // What the task saw of the link while it ran.
  enum class eLinkReport {
    Connected,     // connected at every step up to the activation
    NotConnected,  // not connected when the task began: nothing was sent
    LinkLost,      // seen not connected after the erase, or the transport went away
  };

  // The flash area the boot loader checks, and the size of one block.
  static constexpr std::size_t kFlashSize = 61440;
  static constexpr std::size_t kBlockSize = 32;

  FirmwareUpdateClass(std::shared_ptr<WheelGaugeClass> gauge, std::shared_ptr<const ByteBuffer> firmware);

  // An image the boot loader can take: 1 to kFlashSize bytes.
  static bool IsValidImage(const ByteBuffer* image);
  // Starts the task when it has a gauge and a valid image; false (and the
  // task stays NotStarted for good) otherwise.
  bool StartUpdate();
  eUpdateState GetUpdateState() const { return UpdateState; }
  double GetProgress() const { return Progress; }
  eLinkReport GetLinkReport() const { return LinkReport; }

  // The CRC-32 (the one of zlib and PNG) of the image followed by 0xFF up to
  // kFlashSize bytes: what the boot loader computes over its flash area. An
  // image longer than the area counts with its first kFlashSize bytes.
  static std::uint32_t CalcCRC(const ByteBuffer& image);

 protected:
  CoTask Run() override;
  // A body that ends by exception (a transport that went away) still ends
  // the task, so that the window's run ends.
  void UnhandledException(std::exception_ptr error) override;

 private:
  void NoteLink();
  void SetProgress(double value);

  std::shared_ptr<WheelGaugeClass> AssocWheelGauge;
  std::shared_ptr<const ByteBuffer> Firmware;
  eUpdateState UpdateState = eUpdateState::NotStarted;
  double Progress = 0.0;
  eLinkReport LinkReport = eLinkReport::Connected;
};
