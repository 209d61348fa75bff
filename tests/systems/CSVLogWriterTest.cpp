/*
 * Runs CSVLogWriter against real files: every field is quoted and quotes inside values are
 * doubled, a row of the wrong width throws ParameterException before any output, Open empties the
 * file and writes the header, and a failed write leaves the file ending at the last whole row.
 * Contents rereads the file while the writer still holds it, so each check sees only what has
 * reached the disk.
 */
#include "systems/CSVLogWriter.h"

#include "SmallFileSystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CSVLogWriterTest : public ::testing::Test {
 protected:
  QByteArray Contents() {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QTemporaryDir dir;
  // Declared after dir because members initialise in declaration order and the folder must exist
  // before its path is built.
  QString path = dir.filePath("log.csv");
};

TEST_F(CSVLogWriterTest, QuotesEveryFieldAndDoublesQuotesInValuesOnly) {
  // The header's own quotes are written as they stand, while quotes inside row values are doubled;
  // commas and newlines stay inside their quoted field and non-ASCII text comes out as UTF-8.
  CSVLogWriter writer({"A", "B", "say \"hi\""});
  ASSERT_TRUE(writer.Open(path));
  EXPECT_TRUE(writer.IsOpen());
  EXPECT_TRUE(writer.WriteRow({"1", "x\"y", ""}));
  EXPECT_TRUE(writer.WriteRow({"a,b", "two\nlines", "ü"}));
  // Whole rows reach the file while it is open: the debug log is read live.
  EXPECT_EQ(Contents(),
            "\"A\",\"B\",\"say \"hi\"\"\n"
            "\"1\",\"x\"\"y\",\"\"\n"
            "\"a,b\",\"two\nlines\",\"\xC3\xBC\"\n");
  writer.Close();
  EXPECT_FALSE(writer.IsOpen());
}

TEST_F(CSVLogWriterTest, WrongWidthRaisesBeforeAnythingIsWritten) {
  CSVLogWriter writer({"A", "B"});
  EXPECT_THROW(writer.WriteRow({"1"}), ParameterException);  // closed: the width check comes first
  ASSERT_TRUE(writer.Open(path));
  try {
    writer.WriteRow({"1", "2", "3"});
    FAIL() << "no ParameterException";
  } catch (const ParameterException& e) {
    EXPECT_STREQ(e.what(), "Die zu schreibende Zeile hat die falsche Anzahl von Spalten");
  }
  EXPECT_EQ(writer.debugGetTime(), 0.0);
  EXPECT_TRUE(writer.WriteRow({"1", "2"}));  // still open and usable
  EXPECT_EQ(Contents(), "\"A\",\"B\"\n\"1\",\"2\"\n");
}

TEST_F(CSVLogWriterTest, EmptyColumnsGiveBareLinesAndBounds) {
  // With no columns the upper bound is the count minus one, -1, and the header and an empty row
  // are each a bare newline, while a one-value row is still the wrong width.
  CSVLogWriter writer({});
  EXPECT_EQ(writer.ColumnCount(), 0);
  EXPECT_EQ(writer.GetColumnsUBound(), -1);
  ASSERT_TRUE(writer.Open(path));
  EXPECT_TRUE(writer.WriteRow({}));
  EXPECT_THROW(writer.WriteRow({"x"}), ParameterException);
  EXPECT_EQ(Contents(), "\n\n");
  EXPECT_EQ(CSVLogWriter({"a", "b", "c"}).GetColumnsUBound(), 2);
}

TEST_F(CSVLogWriterTest, OpenEmptiesAnExistingFileAndAFailedOpenKeepsTheWriter) {
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old data that must go\n");
  }
  CSVLogWriter writer({"A"});
  ASSERT_TRUE(writer.Open(path));
  // The second Open fails on a folder that does not exist, yet the writer stays open on the first
  // file.
  EXPECT_FALSE(writer.Open(dir.filePath("missing/folder/log.csv")));
  EXPECT_TRUE(writer.IsOpen());
  EXPECT_TRUE(writer.WriteRow({"1"}));
  EXPECT_EQ(Contents(), "\"A\"\n\"1\"\n");
}

TEST_F(CSVLogWriterTest, ClosedWriterWritesNothingAndCloseTwiceIsHarmless) {
  CSVLogWriter writer({"A"});
  writer.Close();
  EXPECT_FALSE(writer.WriteRow({"1"}));
  ASSERT_TRUE(writer.Open(path));
  writer.Close();
  writer.Close();
  EXPECT_FALSE(writer.WriteRow({"1"}));
  EXPECT_EQ(Contents(), "\"A\"\n");
}

TEST_F(CSVLogWriterTest, AHeaderThatCannotBeWrittenFailsTheOpen) {
  CSVLogWriter writer({"A"});
  // /dev/full opens but fails every write with the out-of-space error, so the header write fails
  // and Open returns false with that text.
  EXPECT_FALSE(writer.Open("/dev/full"));
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(writer.ErrorString(), "No space left on device");
}

// On a disk that fills up a row is written whole or not at all, and once there
// is room again the next row follows the last whole one.
TEST(CSVLogWriterOnAFullDisk, ARowIsWholeOrNotThereAndTheNextOneFollowsWhenThereIsRoom) {
  SmallFileSystem disk;
  // The test needs a small filesystem it can fill on demand; where none can be mounted it is
  // skipped with the reason.
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason().toStdString();
  const QString path = disk.FilePath("log.csv");
  auto contents = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QString value(2500, QLatin1Char('7'));  // a second row runs past the file's first page
  CSVLogWriter writer({"A", "B"});

  disk.Fill();
  EXPECT_FALSE(writer.Open(path));
  EXPECT_EQ(writer.ErrorString(), "No space left on device");
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(contents(), "");  // no part of the header
  disk.Free();

  ASSERT_TRUE(writer.Open(path));
  ASSERT_TRUE(writer.WriteRow({"1", value}));
  const QByteArray whole = contents();
  disk.Fill();
  // Both rows fail while the disk is full and the file keeps exactly the first row; the writer
  // stays open, so row 4 follows it once space is freed and rows 2 and 3 never appear.
  EXPECT_FALSE(writer.WriteRow({"2", value}));
  EXPECT_FALSE(writer.WriteRow({"3", value}));
  EXPECT_EQ(writer.ErrorString(), "No space left on device");
  EXPECT_TRUE(writer.IsOpen());
  EXPECT_EQ(contents(), whole);
  disk.Free();

  EXPECT_TRUE(writer.WriteRow({"4", value}));
  writer.Close();
  EXPECT_EQ(contents(), whole + "\"4\",\"" + value.toLatin1() + "\"\n");
}

}  // namespace
