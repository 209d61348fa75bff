#pragma once

#include "gauge/WheelGaugeClass.h"

#include <functional>
#include <vector>

// Whether the gauges of a running system call for a firmware update.
enum class FirmwareJudgement {
  NotAllReported,   // a gauge is still at 0.0.0: ask again later
  UpToDate,         // every gauge reported, none older than the program's
  UpdateAvailable,  // every gauge reported, at least one is older
};

FirmwareJudgement JudgeFirmware(const std::vector<WheelGaugeClass::tFWVersions>& gauges,
                                const std::function<bool(const WheelGaugeClass::tFWVersions&)>& isUpdateable);
