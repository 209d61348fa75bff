#include "firmware/winFactory.h"
#include "firmware/winFactoryTest.h"
#include "firmware/winFirmwareUpdate.h"

#include "FirmwareTestSystem.h"
#include "FirmwareWindowPictures.h"

#include <gtest/gtest.h>

namespace {

TEST(FirmwareWindowPictures, TableFactoryAndFactoryTest) {
  if (PictureFolder().isEmpty()) GTEST_SKIP() << "ALIGNORA_PICTURE_DIR not set";
  winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 5, 2, 1, 1, 3);
  FirmwareTestSystem bench;
  bench.Report(0, 0, 5, 1);
  bench.Report(1, 1, 1, 2, 0x415, 2000);
  bench.Report(2, 1, 1, 3);
  winFirmwareUpdate table(bench.System);
  EXPECT_TRUE(SavePicture(table, QStringLiteral("firmware-table.png")));

  auto gauge = std::shared_ptr<WheelGaugeClass>(bench.System, bench.System->GetWheelGauge(0));
  winFactory factory(gauge);
  EXPECT_TRUE(SavePicture(factory, QStringLiteral("factory.png")));
  winFactoryTest test(bench.System);
  EXPECT_TRUE(SavePicture(test, QStringLiteral("factory-test.png")));
  winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0);
}

}  // namespace
