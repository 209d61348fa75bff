/*
 * Checks the INI reader: how sections and keys are parsed from text and which lines are skipped.
 * It also checks how the typed getters convert raw values, and which defaults come back when a
 * key, a file or an earlier open is missing. Each test writes its text to a file in a temporary
 * folder, opens it, then queries by section and key.
 */
#include "systems/IniFileClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileClassTest : public ::testing::Test {
 protected:
  // Overwrites the same file on each call and returns the opened reader. A failed write or open
  // fails the test but still returns the reader.
  IniFileClass Read(const QByteArray& text) {
    const QString path = dir.filePath("base");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    IniFileClass ini;
    EXPECT_TRUE(ini.Open(path));
    return ini;
  }

  QTemporaryDir dir;
};

TEST_F(IniFileClassTest, SectionsMergeAndKeysBeforeAnySectionAreDropped) {
  // The first key comes before any section and is dropped. [caster] and [Caster] merge into one
  // section, where the later 17 wins over 12.5, and the CRLF lines still parse.
  const IniFileClass ini = Read(
      "toe_angle = 20\n"
      "[caster]\n"
      "toe_angle = 12.5\n"
      "[height]\r\n"
      "neg_height_front = 1\r\n"
      "[Caster]\n"
      "TOE_ANGLE=17");  // the last line needs no line end; names match in any case
  EXPECT_DOUBLE_EQ(ini.GetAttributeDouble("caster", "toe_angle", 15.0), 17.0);
  EXPECT_DOUBLE_EQ(ini.GetAttributeDouble("CASTER", "Toe_Angle", 15.0), 17.0);
  EXPECT_TRUE(ini.GetAttributeBool("height", "neg_height_front", false));
  EXPECT_FALSE(ini.HasAttribute("", "toe_angle"));
  EXPECT_FALSE(ini.HasAttribute("height", "toe_angle"));
}

TEST_F(IniFileClassTest, ValuesRunToTheEndOfTheLine) {
  // A value keeps everything after the first equals sign, including inline ; text and trailing
  // spaces; the number getters read only its leading number. An empty value stores no key, so the
  // bool getter gives its default. A value of spaces is kept here as a single space, which reads
  // as false.
  const IniFileClass ini = Read(
      "[caster]\n"
      "toe_angle = 12 ; was 10\n"
      "padded = 12.5  \n"
      "a = b = c\n"
      "empty =\n"
      "blank =   \n");
  EXPECT_EQ(ini.GetAttributeStr("caster", "toe_angle", ""), "12 ; was 10");
  EXPECT_DOUBLE_EQ(ini.GetAttributeDouble("caster", "toe_angle", 15.0), 12.0);
  EXPECT_EQ(ini.GetAttributeStr("caster", "padded", ""), "12.5  ");
  EXPECT_DOUBLE_EQ(ini.GetAttributeDouble("caster", "padded", 0.0), 12.5);
  EXPECT_EQ(ini.GetAttributeStr("caster", "a", ""), "b = c");
  EXPECT_FALSE(ini.HasAttribute("caster", "empty"));
  EXPECT_TRUE(ini.GetAttributeBool("caster", "empty", true));
  EXPECT_EQ(ini.GetAttributeStr("caster", "blank", ""), " ");
  EXPECT_FALSE(ini.GetAttributeBool("caster", "blank", true));
}

TEST_F(IniFileClassTest, LinesOfNoKnownFormAreIgnored) {
  // A header followed by a comment is not taken as a header, so after_bad_header lands in caster.
  // Commented, indented and hyphenated keys are skipped, as are indented or spaced headers.
  const IniFileClass ini = Read(
      "[caster]\n"
      "; toe_angle = 1\n"
      "  indented = 1\n"
      "bad-key = 1\n"
      "[height] ; comment\n"
      "after_bad_header = 1\n"
      " [radio]\n"
      "[two words]\n"
      "garbage line\n");
  EXPECT_FALSE(ini.HasAttribute("caster", "toe_angle"));
  EXPECT_FALSE(ini.HasAttribute("caster", "indented"));
  EXPECT_FALSE(ini.HasAttribute("caster", "bad-key"));
  EXPECT_FALSE(ini.HasAttribute("caster", "bad"));
  EXPECT_TRUE(ini.HasAttribute("caster", "after_bad_header"));  // still in the section before
  EXPECT_FALSE(ini.HasAttribute("height", "after_bad_header"));
}

TEST_F(IniFileClassTest, TypedGettersConvertTheLeadingNumber) {
  struct Case {
    const char* value;
    std::int64_t asInt;
    bool asBool;
    double asDouble;
  };
  // The int getter truncates toward zero and clamps to the int64 range. Among these cases the bool
  // getter is true only for 1 and 1.0. Text with no leading number gives 0, not the default, and
  // -1e999 overflows to the lowest finite double.
  const Case cases[] = {
      {"1", 1, true, 1.0},        {"1.0", 1, true, 1.0},     {"true", 0, false, 0.0},
      {"2", 2, false, 2.0},       {"0", 0, false, 0.0},      {"2.9", 2, false, 2.9},
      {"-2.9", -2, false, -2.9},  {"abc", 0, false, 0.0},    {"12abc", 12, false, 12.0},
      {"+.5e1x", 5, false, 5.0},  {"1e30", INT64_MAX, false, 1e30},
      {"-1e999", INT64_MIN, false, -1.7976931348623157e308},
  };
  for (const Case& c : cases) {
    const IniFileClass ini = Read(QByteArray("[s]\nk = ") + c.value + "\n");
    EXPECT_EQ(ini.GetAttributeInt("s", "k", 99), c.asInt) << c.value;
    EXPECT_EQ(ini.GetAttributeBool("s", "k", true), c.asBool) << c.value;
    EXPECT_DOUBLE_EQ(ini.GetAttributeDouble("s", "k", 99.0), c.asDouble) << c.value;
  }
}

TEST_F(IniFileClassTest, MissingKeysAndFilesGiveTheDefaults) {
  const IniFileClass empty = Read("");
  EXPECT_FALSE(empty.HasAttribute("caster", "toe_angle"));
  EXPECT_EQ(empty.GetAttributeStr("caster", "toe_angle", "d"), "d");
  EXPECT_EQ(empty.GetAttributeInt("caster", "toe_angle", 7), 7);
  EXPECT_DOUBLE_EQ(empty.GetAttributeDouble("caster", "toe_angle", 15.0), 15.0);

  IniFileClass ini = Read("[caster]\ntoe_angle = 20\n");
  // A failed open returns false and keeps the sections read before it.
  EXPECT_FALSE(ini.Open(dir.filePath("missing")));
  EXPECT_DOUBLE_EQ(ini.GetAttributeDouble("caster", "toe_angle", 15.0), 20.0);  // kept

  IniFileClass never;
  EXPECT_DOUBLE_EQ(never.GetAttributeDouble("caster", "toe_angle", 15.0), 15.0);
}

TEST_F(IniFileClassTest, TheShippedSettingsFileHoldsTheDefaults) {
  IniFileClass ini;
  // Reads the shipped base file from the resource folder that the build defines.
  ASSERT_TRUE(ini.Open(QStringLiteral(ALIGNORA_RESOURCES "/base")));
  EXPECT_DOUBLE_EQ(ini.GetAttributeDouble("caster", "toe_angle", 0.0), 15.0);
  EXPECT_TRUE(ini.HasAttribute("height", "neg_height_front"));
  EXPECT_FALSE(ini.GetAttributeBool("height", "neg_height_front", true));
  EXPECT_FALSE(ini.GetAttributeBool("height", "neg_height_rear", true));
  EXPECT_FALSE(ini.GetAttributeBool("radio", "show_signal_strength", true));
}

}  // namespace
