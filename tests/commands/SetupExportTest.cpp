/*
 * Tests SetupExport, which turns four wheels' readings, a vehicle and the chosen units into CSV
 * rows of seven cells, writes the table and a picture, and names both files from one timestamp.
 * Demonstration fills every wheel with valid weight, camber, toe and ride-height readings. The row
 * tests then change a few inputs and compare whole rows or single cells. The file tests check
 * quoting, the refusal of short rows, and that a failed write leaves no new or changed file
 * behind.
 */
#include "commands/SetupExport.h"

#include "SmallFileSystem.h"
#include "systems/VehicleClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Store = DataStoreOverviewClass;

// The four wheels as the demonstration system "Formel QM" reports them.
SetupExport::Inputs Demonstration(const VehicleClass& vehicle) {
  // Each array is indexed front-left, front-right, rear-left, rear-right, the same order as the
  // value columns of Columns().
  const double weight[] = {499.9, 500.0, 750.0, 749.9};
  const double camber[] = {4.53, 4.26, 3.91, 3.75};
  const double toe[] = {-5.03, -5.12, -7.34, -7.68};
  const double height[] = {20.34, 19.98, 20.76, 19.62};
  SetupExport::Inputs in;
  for (int p = 0; p < 4; ++p) {
    WheelGaugeDataClass& w = in.wheels[p];
    // A reading counts only with its flags set; NoSensorsNoRows clears two of them to drop the toe
    // and ride-height rows.
    w.Scale_WeightIsValid = w.Incl_XAxisIsValid = w.Toe_SensorConnected = w.Toe_DisplacementValid = true;
    w.RH_SensorConnected = w.RH_HeightValid = true;
    w.Scale_Weight = weight[p];
    w.Incl_XAxis = camber[p];
    w.Toe_Displacement = toe[p];
    w.RH_Height = height[p];
  }
  in.vehicle = &vehicle;
  in.dateAndTime = "03/03/2024 09:05:00";
  return in;
}

QStringList Cells(std::initializer_list<const char*> cells) {
  QStringList list;
  for (const char* cell : cells) list << QString::fromUtf8(cell);
  return list;
}

TEST(SetupExport, NamesShareOneStamp) {
  const QDateTime at(QDate(2024, 3, 3), QTime(9, 5, 59));
  // Seconds are dropped from the stamp, so 09:05:59 gives 0905.
  EXPECT_EQ(SetupExport::TableFileName(at), "dataset_20240303_0905.csv");
  EXPECT_EQ(SetupExport::PictureFileName(at), "datapict_20240303_0905.png");
  EXPECT_EQ(SetupExport::Columns(), Cells({"Name", "Unit", "Value", "Value front-left", "Value front-right",
                                           "Value rear-left", "Value rear-right"}));
  EXPECT_EQ(SetupExport::NumberCell(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(SetupExport, TheDemonstrationSetupInTheDefaultUnits) {
  VehicleClass vehicle(1);  // wheel base 2500 mm, no offsets
  const std::vector<QStringList> rows = SetupExport::Rows(Demonstration(vehicle));
  // Weights keep their digits (500.0 shows as "500"), camber shows one decimal (4.26 as "4.3",
  // 3.75 as "3.8"), and ride height shows two.
  const std::vector<QStringList> expected = {
      Cells({"Date and Time", "", "03/03/2024 09:05:00", "", "", "", ""}),
      Cells({"Weight", "kg", "", "499.9", "500", "750", "749.9"}),
      Cells({"Wheel Offset", "kg", "", "0", "0", "0", "0"}),
      Cells({"Camber", "deg", "", "4.5", "4.3", "3.9", "3.8"}),
      Cells({"Ride-height", "mm", "", "20.34", "19.98", "20.76", "19.62"}),
      Cells({"Ride-height Offset", "mm", "", "0", "0", "0", "0"}),
      Cells({"Toe", "'", "", "-10.093968", "-10.561536", "-6.917256", "-7.041024"}),
  };
  EXPECT_EQ(rows, expected);
}

TEST(SetupExport, TareCommentCasterUnitsAndMissingWheels) {
  VehicleClass vehicle(1);
  vehicle.WeightOffsets = {1.0, 0.0, 0.0, 0.0};
  vehicle.RideHeightOffset = {0.0, 0.0, 10.0, 0.0};
  SetupExport::Inputs in = Demonstration(vehicle);
  // The tare is taken off and the offset added before the pound conversion: 499.9 minus 10 plus 1
  // is 490.9 kg.
  in.tareSet = true;
  in.wheels[0].Scale_Tara = 10.0;
  in.comment = "  ";  // blanks count as a comment
  in.caster[1] = SetupExport::Caster{6.25, 12.5};
  in.unitWeight = Store::eUnitWeight::Pound;
  in.unitRideHeight = Store::eUnitRideHeight::DropHeightInch;
  in.unitToe = Store::eUnitToe::InchMeasured;
  // A default WheelGaugeDataClass has no valid flags, so rear right's cells read "-".
  in.wheels[3] = WheelGaugeDataClass{};  // no gauge at rear right
  const std::vector<QStringList> rows = SetupExport::Rows(in);
  QStringList names;
  for (const QStringList& row : rows) {
    ASSERT_EQ(row.size(), 7);
    names << row[0];
  }
  EXPECT_EQ(names, Cells({"Date and Time", "Comment", "Weight", "Weight Tare", "Wheel Offset", "Camber", "Zedize",
                          "SAI", "Ride-height", "Ride-height Offset", "Toe"}));
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[1], Cells({"Comment", "", "  ", "", "", "", ""}));
  // Front right's 500 kg and rear left's 750 kg times 2.20462262 give the two fixed cells.
  EXPECT_EQ(rows[2], QStringList({"Weight", "lbs", "", SetupExport::NumberCell(490.9 * 2.20462262), "1102.31131",
                                  "1653.466965", "-"}));
  EXPECT_EQ(rows[3][3], SetupExport::NumberCell(10.0 * 2.20462262));
  // Only front right has caster, and its two numbers fill the Zedize and SAI rows. The other
  // columns read "-".
  EXPECT_EQ(rows[6], Cells({"Zedize", "deg", "", "-", "6.25", "-", "-"}));
  EXPECT_EQ(rows[7], Cells({"SAI", "deg", "", "-", "12.5", "-", "-"}));
  EXPECT_EQ(rows[8][1], "\"");
  // Rear left's 20.76 mm plus its 10 mm offset is 30.76 mm, converted to inches. The unit cell is
  // a double quote.
  EXPECT_EQ(rows[8][5], SetupExport::NumberCell(30.76 * 0.03937008));
  EXPECT_EQ(rows[8][6], "-");
  // Rear right's toe comes from front right, front right's from rear right.
  EXPECT_EQ(rows[10][1], "\"");
  // Front right takes its toe from rear right, which has no gauge, so that cell reads "-".
  EXPECT_EQ(rows[10][4], "-");
  EXPECT_EQ(rows[10][6], SetupExport::NumberCell(-5.12 * 0.03937008));
}

TEST(SetupExport, NoWheelBaseGivesNoToeNumber) {
  VehicleClass vehicle(1);
  // A zero wheel base leaves every toe cell "-", but the row itself stays.
  vehicle.WheelBase = 0.0;
  const std::vector<QStringList> rows = SetupExport::Rows(Demonstration(vehicle));
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.back(), Cells({"Toe", "'", "", "-", "-", "-", "-"}));
}

TEST(SetupExport, NoSensorsNoRows) {
  VehicleClass vehicle(1);
  SetupExport::Inputs in = Demonstration(vehicle);
  for (WheelGaugeDataClass& wheel : in.wheels) wheel.Toe_DisplacementValid = wheel.RH_HeightValid = false;
  QStringList names;
  for (const QStringList& row : SetupExport::Rows(in)) {
    ASSERT_EQ(row.size(), 7);
    names << row[0];
  }
  // Without valid toe and ride-height readings, both those rows and the ride-height offset row are
  // left out.
  EXPECT_EQ(names, Cells({"Date and Time", "Weight", "Wheel Offset", "Camber"}));
}

TEST(SetupExport, TheTableQuotesEveryFieldAndReportsAFileItCannotWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath("dataset.csv");
  // Every cell is quoted and each inner quote doubled, and the header from Columns() comes first.
  ASSERT_TRUE(SetupExport::WriteTable(path, {Cells({"Toe", "\"", "", "say \"hi\", ok", "-", "-", "-"})}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()),
            "\"Name\",\"Unit\",\"Value\",\"Value front-left\",\"Value front-right\",\"Value rear-left\","
            "\"Value rear-right\"\n\"Toe\",\"\"\"\",\"\",\"say \"\"hi\"\", ok\",\"-\",\"-\",\"-\"\n");
  EXPECT_FALSE(SetupExport::WriteTable(dir.filePath("no-such-folder/dataset.csv"), {}));
  // A row that is not seven cells long fails the write and creates no file.
  EXPECT_FALSE(SetupExport::WriteTable(dir.filePath("short.csv"), {Cells({"too", "short"})}));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("short.csv")));
  // A failed write leaves the file it was to replace as it was.
  EXPECT_FALSE(SetupExport::WriteTable(path, {Cells({"too", "short"})}));
  // The earlier content's size, read through the still-open file, must be unchanged.
  EXPECT_EQ(QFileInfo(path).size(), file.size());
}

// Written whole or not at all: a full disk leaves no empty files behind.
TEST(SetupExport, AFullDiskLeavesNoFileBehind) {
  SmallFileSystem full;
  // Skips with the mount's reason when no small file system can be made.
  if (!full.Mounted()) GTEST_SKIP() << full.Reason().toStdString();
  full.Fill();
  QPixmap picture(300, 200);
  picture.fill(Qt::darkCyan);
  EXPECT_FALSE(SetupExport::WriteTable(full.FilePath("dataset_20240303_0905.csv"),
                                       {Cells({"Weight", "kg", "", "1", "2", "3", "4"})}));
  EXPECT_FALSE(SetupExport::WritePicture(full.FilePath("datapict_20240303_0905.png"), picture));
  // After both writes fail, no file at all remains in the full file system.
  EXPECT_EQ(QDir(full.Path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

TEST(SetupExport, ATypedNameGetsItsExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/m/setup", "/home/m/setup.csv"},     {"/home/m/setup.csv", "/home/m/setup.csv"},
      {"/home/m/setup.CSV", "/home/m/setup.CSV"}, {"/home/m/setup.v2", "/home/m/setup.v2.csv"},
      {"", ""},
  };
  // An extension is added only where the name lacks it: ".CSV" counts whatever its case, ".v2"
  // does not count, and an empty name stays empty.
  for (const auto& [typed, written] : cases) EXPECT_EQ(SetupExport::WithExtension(typed, "csv"), written) << typed;
  EXPECT_EQ(SetupExport::WithExtension("/home/m/picture", "png"), "/home/m/picture.png");
}

}  // namespace
