/*
 * Checks the static rules of winFirmwareUpdate with no gauge and no window shown. It covers which
 * gauge versions count as updateable or latest against the versions SetFirmware installs, how a
 * version is written as text, and how SetFirmware keeps its images and cuts its version numbers.
 * It also covers how a resource becomes an image and the class-wide flag that allows one window at
 * a time. The fixture installs classic 0.5.2 and LE 1.1.3 before each test, and the tests compare
 * against those values.
 */
#include "firmware/winFirmwareUpdate.h"

#include "FwVersion.h"

#include <gtest/gtest.h>

namespace {

using Versions = WheelGaugeClass::tFWVersions;

class FirmwareRulesTest : public ::testing::Test {
 protected:
  // The arguments are the F302 classic image, the L471 classic image, the L471 LE image, then the
  // classic major, minor and patch and the LE major, minor and patch.
  void SetUp() override { winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 5, 2, 1, 1, 3); }
};

TEST_F(FirmwareRulesTest, TheDecisionTableOfTheShippedVersions) {
  struct Row {
    Versions version;
    bool updateable;
    bool latest;
    const char* text;
  };
  // Rows with major 0 are judged against classic 0.5.2 and rows with major 1 against LE 1.1.3. A
  // version below the shipped one is updateable, the equal one is latest, and a newer one such as
  // 0.5.10 or 1.2.0 is neither. The table covers multi-digit parts, so 0.5.10 is read as newer and
  // not as 0.5.1 followed by a zero.
  const Row rows[] = {
      {FwVersion(0, 0, 0), true, false, "0.0.0"},    {FwVersion(0, 4, 9), true, false, "0.4.9"},
      {FwVersion(0, 5, 1), true, false, "0.5.1"},    {FwVersion(0, 5, 2), false, true, "0.5.2"},
      {FwVersion(0, 5, 10), false, false, "0.5.10"}, {FwVersion(0, 6, 0), false, false, "0.6.0"},
      {FwVersion(1, 0, 200), true, false, "1.0.200"}, {FwVersion(1, 1, 2), true, false, "1.1.2"},
      {FwVersion(1, 1, 3), false, true, "1.1.3"},    {FwVersion(1, 2, 0), false, false, "1.2.0"},
      {FwVersion(2, 1, 3), false, true, "2.1.3"},    {FwVersion(2, 0, 0), false, false, "2.0.0"},
  };
  // FormatVersion is a member, so a window with no system is built. Building it also sets the
  // class-wide open flag until the end of the test body.
  const winFirmwareUpdate window(nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(winFirmwareUpdate::IsUpdateable(row.version), row.updateable);
    EXPECT_EQ(winFirmwareUpdate::IsLatestVersion(row.version), row.latest);
    EXPECT_EQ(window.FormatVersion(row.version), row.text);
  }
  // The further triple of a gauge's record takes no part.
  Versions withFurther = FwVersion(0, 5, 1);
  // Only Major, Minor and Patch decide. Setting the C triple to 9 changes neither the rule nor the
  // text.
  withFurther.CMajor = withFurther.CMinor = withFurther.CPatch = 9;
  EXPECT_TRUE(winFirmwareUpdate::IsUpdateable(withFurther));
  EXPECT_EQ(window.FormatVersion(withFurther), "0.5.1");
}

TEST_F(FirmwareRulesTest, SetFirmwareKeepsTheLowEightBitsAndTheImagesAsGiven) {
  auto image = std::make_shared<const ByteBuffer>(ByteBuffer{1, 2, 3});
  // Each version number keeps only its low eight bits: 256 becomes 0, 261 (256 + 5) becomes 5, and
  // -1 becomes 0xFF, which is 255.
  winFirmwareUpdate::SetFirmware(image, nullptr, image, 256, 261, -1, 1, 1, 3);
  const Versions cl = winFirmwareUpdate::NewFirmwareVersion_CL();
  EXPECT_EQ(cl.Major, 0);
  EXPECT_EQ(cl.Minor, 5);
  EXPECT_EQ(cl.Patch, 255);
  // The three C fields are unsigned bytes, so a zero sum means each of them is zero.
  EXPECT_EQ(cl.CMajor + cl.CMinor + cl.CPatch, 0);
  EXPECT_EQ(winFirmwareUpdate::NewFirmware_F302_CL().get(), image.get());  // the very buffer, not a copy
  EXPECT_EQ(winFirmwareUpdate::NewFirmware_L471_CL(), nullptr);
  EXPECT_EQ(winFirmwareUpdate::NewFirmware_L471_LE().get(), image.get());

  // Puts back the fixture's versions with no images, so the getters return null again.
  winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 5, 2, 1, 1, 3);
  const winFirmwareUpdate window(nullptr);
  EXPECT_EQ(window.FormatVersion(winFirmwareUpdate::NewFirmwareVersion_CL()), "0.5.2");
  EXPECT_EQ(window.FormatVersion(winFirmwareUpdate::NewFirmwareVersion_LE()), "1.1.3");
  EXPECT_EQ(winFirmwareUpdate::NewFirmware_F302_CL(), nullptr);
}

TEST_F(FirmwareRulesTest, AnEmptyResourceIsNoImage) {
  // An empty resource gives a null image rather than an empty buffer. Two bytes come back in their
  // order.
  EXPECT_EQ(winFirmwareUpdate::ImageFromResource(QByteArray()), nullptr);
  const auto image = winFirmwareUpdate::ImageFromResource(QByteArray("\x01\x02", 2));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->ToHex(), "01 02");
}

TEST_F(FirmwareRulesTest, OneWindowAtATimeByTheClassWideFlag) {
  EXPECT_FALSE(winFirmwareUpdate::IsWindowOpen());
  {
    const winFirmwareUpdate window(nullptr);
    EXPECT_TRUE(winFirmwareUpdate::IsWindowOpen());
    // A second opening while one exists shows nothing and returns at once.
    winFirmwareUpdate::ShowModal(nullptr, nullptr);
  }
  // Destroying the window clears the flag, so a later window can open.
  EXPECT_FALSE(winFirmwareUpdate::IsWindowOpen());
}

}  // namespace
