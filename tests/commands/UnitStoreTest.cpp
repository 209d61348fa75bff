/*
 * Checks the stored unit choices and the registry store beneath them, and each test starts and
 * ends with no store on disk. ReadStoredUnits gives five values, with zero for any missing or
 * out-of-range one. It gives an empty optional when the store path cannot be read, and StoreUnit
 * then reports failure. The registry tells a value that is absent from a store it cannot read, and
 * it refuses names that would reach outside the store.
 */
#include "commands/UnitStore.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class UnitStore : public ::testing::Test {
 protected:
  void SetUp() override { Forget(); }
  void TearDown() override { Forget(); }
  // Removes the store whether it is a folder, as one test makes it, or a file. Running in SetUp as
  // well means a store left over from an earlier run cannot leak in.
  static void Forget() {
    const QString path = Registry::StorePath();
    QDir(path).removeRecursively();
    QFile::remove(path);
  }
};

TEST_F(UnitStore, MissingValuesAreZeroAndOutOfRangeValuesToo) {
  EXPECT_EQ(ReadStoredUnits(), UnitValues({0, 0, 0, 0, 0}));
  ASSERT_TRUE(StoreUnit(UnitKind::Weight, 1));
  ASSERT_TRUE(StoreUnit(UnitKind::RideHeight, 7));
  ASSERT_TRUE(StoreUnit(UnitKind::Toe, 3));
  // All four stores succeed, yet the read below turns the ride-height 7 and the -1 into zero,
  // while 1 and 3 come back as written.
  ASSERT_TRUE(StoreUnit(UnitKind::ToeTA, -1));
  EXPECT_EQ(ReadStoredUnits(), UnitValues({1, 0, 0, 3, 0}));
  ASSERT_TRUE(Registry::WriteInteger(QString(), "UnitCamber", 1));
  EXPECT_EQ(ReadStoredUnits(), UnitValues({1, 1, 0, 3, 0}));
}

TEST_F(UnitStore, AStoreThatCannotBeReadGivesNothingAndTakesNothing) {
  ASSERT_TRUE(QDir().mkpath(Registry::StorePath()));  // a folder where the file belongs
  EXPECT_EQ(ReadStoredUnits(), std::nullopt);
  EXPECT_FALSE(StoreUnit(UnitKind::Weight, 1));
  EXPECT_TRUE(QFileInfo(Registry::StorePath()).isDir());
}

TEST_F(UnitStore, TheRegistryTellsAMissingValueFromAnUnreadableStore) {
  EXPECT_EQ(Registry::Read(QString(), "UnitWeight").status, Registry::ReadStatus::Missing);
  ASSERT_TRUE(Registry::WriteInteger("GaugeCheck", "", 2));  // a gauge without Bluetooth has no name of its own
  ASSERT_TRUE(Registry::WriteInteger("GaugeCheck", "BTMAC_00:18:DA:00:00:01", 3));
  EXPECT_EQ(Registry::Read("GaugeCheck", "").value, 2);
  EXPECT_EQ(Registry::Read("GaugeCheck", "BTMAC_00:18:DA:00:00:01").value, 3);
  EXPECT_EQ(Registry::Read("GaugeCheck", "BTMAC_00:18:DA:00:00:01").status, Registry::ReadStatus::Found);
  for (const char* refused : {"../UnitWeight", "a\\b", "GaugeCheck/x"}) {
    EXPECT_EQ(Registry::Read(QString(), refused).status, Registry::ReadStatus::Unreadable) << refused;
    EXPECT_FALSE(Registry::WriteInteger(QString(), refused, 1)) << refused;
  }
  Forget();
  ASSERT_TRUE(QDir().mkpath(Registry::StorePath()));
  EXPECT_EQ(Registry::Read(QString(), "UnitWeight").status, Registry::ReadStatus::Unreadable);
}

}  // namespace
