/*
 * Checks JudgeFirmware over a table of reported version lists, with Older as the rule for which
 * versions lag the shipped ones.
 */
#include "commands/FirmwareCheck.h"

#include "FwVersion.h"

#include <gtest/gtest.h>

namespace {

using Versions = WheelGaugeClass::tFWVersions;

// Classic 0.5.2 and LE 1.1.3 ship with the program.
bool Older(const Versions& v) {
  // Under this rule, 0.5.1 and 0.4.9 are older, while 0.5.2 and 0.6.0 are not. Majors other than 0
  // and 1 are never older.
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
      {{FwVersion(0, 5, 2), FwVersion(1, 1, 3)}, FirmwareJudgement::UpToDate},
      {{FwVersion(1, 1, 3), FwVersion(1, 1, 2)}, FirmwareJudgement::UpdateAvailable},
      {{FwVersion(0, 0, 0), FwVersion(1, 0, 9)}, FirmwareJudgement::NotAllReported},
      {{FwVersion(0, 0, 5)}, FirmwareJudgement::UpdateAvailable},  // reported, and older
      {{FwVersion(2, 0, 0)}, FirmwareJudgement::UpToDate},         // a family the program has no image for
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(JudgeFirmware(cases[i].gauges, Older), cases[i].expected) << i;
  }
}

}  // namespace
