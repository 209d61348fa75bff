#include "commands/FirmwareCheck.h"

#include <gtest/gtest.h>

namespace {

using Versions = WheelGaugeClass::tFWVersions;

Versions Version(std::uint8_t major, std::uint8_t minor, std::uint8_t patch) {
  Versions v;
  v.Major = major;
  v.Minor = minor;
  v.Patch = patch;
  return v;
}

// Classic 0.5.2 and LE 1.1.3 ship with the program.
bool Older(const Versions& v) {
  if (v.Major == 0) return v.Minor < 5 || (v.Minor == 5 && v.Patch < 2);
  if (v.Major == 1) return v.Minor < 1 || (v.Minor == 1 && v.Patch < 3);
  return false;
}

TEST(FirmwareCheck, JudgesOnlyOnceEveryGaugeHasReported) {
  struct Case {
    std::vector<Versions> gauges;
    FirmwareJudgement expected;
  };
  const Case cases[] = {
      {{}, FirmwareJudgement::UpToDate},
      {{Version(0, 5, 2), Version(1, 1, 3)}, FirmwareJudgement::UpToDate},
      {{Version(1, 1, 3), Version(1, 1, 2)}, FirmwareJudgement::UpdateAvailable},
      {{Version(0, 0, 0), Version(1, 0, 9)}, FirmwareJudgement::NotAllReported},
      {{Version(0, 0, 5)}, FirmwareJudgement::UpdateAvailable},  // reported, and older
      {{Version(2, 0, 0)}, FirmwareJudgement::UpToDate},         // a family the program has no image for
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(JudgeFirmware(cases[i].gauges, Older), cases[i].expected) << i;
  }
}

}  // namespace
