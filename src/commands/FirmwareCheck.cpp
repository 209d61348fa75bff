/*
 * Sorts the firmware versions reported by a system's gauges into one judgement that says whether
 * to wait, offer an update or do nothing.
 */
#include "commands/FirmwareCheck.h"

FirmwareJudgement JudgeFirmware(const std::vector<WheelGaugeClass::tFWVersions>& gauges,
                                const std::function<bool(const WheelGaugeClass::tFWVersions&)>& isUpdateable) {
  bool waiting = false;
  bool outdated = false;
  for (const WheelGaugeClass::tFWVersions& versions : gauges) {
    if (versions.Major == 0 && versions.Minor == 0 && versions.Patch == 0) {
      waiting = true;
    } else if (isUpdateable && isUpdateable(versions)) {
      outdated = true;
    }
  }
  // Waiting outranks outdated, and an empty list gives UpToDate.
  if (waiting) return FirmwareJudgement::NotAllReported;
  return outdated ? FirmwareJudgement::UpdateAvailable : FirmwareJudgement::UpToDate;
}
