#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {

// The test main points HOME and XDG_CONFIG_HOME at a fresh folder.
TEST(Registry, IntegersRoundTripInTheKeyAndItsSubkey) {
  EXPECT_FALSE(Registry::ReadInteger("", "UnitWeight").has_value());
  ASSERT_TRUE(Registry::WriteInteger("", "UnitWeight", 1));
  ASSERT_TRUE(Registry::WriteInteger("GaugeCheck", "BTMAC_0080E1263F01", 2));
  EXPECT_EQ(Registry::ReadInteger("", "UnitWeight"), 1);
  EXPECT_EQ(Registry::ReadInteger("GaugeCheck", "BTMAC_0080E1263F01"), 2);
  EXPECT_FALSE(Registry::ReadInteger("", "BTMAC_0080E1263F01").has_value());
}

}  // namespace
