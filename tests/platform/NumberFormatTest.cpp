/*
 * Tests NumberFormat's three functions. FormatNumber turns a value into text by a pattern.
 * ParseNumber reads the leading number of a text, and ParseFieldNumber accepts only a whole-text
 * number. The last test checks that ParseNumber reads back what FormatNumber writes.
 */
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FormatCase {
  double value;
  const char* pattern;
  const char* text;
};

TEST(NumberFormat, FormatsByPattern) {
  // A "+" prefix shows the sign of every value, and a "-" prefix shows only minus signs. A value
  // that rounds to zero gets no minus: -0.001 by "-###.00" gives ".00" and -0.04 by "+####.0"
  // gives "+.0". '#' drops a zero integer part, but 0 by "####" still prints "0". Extra integer
  // digits are never cut, as 12500 shows. "0" forces a digit, as in "05", and ".##" drops trailing
  // zeros.
  const FormatCase cases[] = {
      {3, "+##.00", "+3.00"},          {-1.5, "+##.00", "-1.50"},       {1234.5, "+##.00", "+1234.50"},
      {0, "+##.00", "+.00"},           {12.34, "+####.0", "+12.3"},     {-0.04, "+####.0", "+.0"},
      {2600.6, "####", "2601"},        {12500, "####", "12500"},        {0, "####", "0"},
      {0.5, "-###.00", ".50"},         {-3.25, "-###.00", "-3.25"},     {-0.001, "-###.00", ".00"},
      {-5, "-######.00", "-5.00"},     {0, "-######.000", ".000"},      {1.23456, "-######.000", "1.235"},
      {5, "00", "05"},                 {-7, "####", "-7"},              {2.5, "0.##", "2.5"},
      {2, "0.##", "2"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
        << c.value << " by " << c.pattern;
}

// Text after the number is ignored. An overflow such as 1e999 clamps to the largest double. A lone
// sign or point and the words nan and inf give no value.
TEST(NumberFormat, ParsesTheLeadingNumberOrNone) {
  EXPECT_EQ(ParseNumber(QStringLiteral("12.5 kg")), 12.5);
  EXPECT_EQ(ParseNumber(QStringLiteral("  +3.00")), 3.0);
  EXPECT_EQ(ParseNumber(QStringLiteral(".50")), 0.5);
  EXPECT_EQ(ParseNumber(QStringLiteral("-1e3")), -1000.0);
  EXPECT_EQ(ParseNumber(QStringLiteral("1e999")), std::numeric_limits<double>::max());
  for (const char* none : {"", "   ", "kg", "+", ".", "nan", "inf"})
    EXPECT_FALSE(ParseNumber(QString::fromLatin1(none)).has_value()) << none;
}

// Spaces around the number are allowed, and a comma or a point may mark the decimals. Anything
// else left over, a second mark, or a space after the sign gives no value.
TEST(NumberFormat, AFieldNumberIsTheWholeTextWithEitherDecimalMark) {
  const struct {
    const char* text;
    double value;
  } numbers[] = {{"260,5", 260.5}, {" 260.5 ", 260.5}, {"-1200", -1200.0}, {",5", 0.5}, {"1,", 1.0}, {"+2e3", 2000.0}};
  for (const auto& number : numbers)
    EXPECT_EQ(ParseFieldNumber(QString::fromLatin1(number.text)), number.value) << number.text;
  for (const char* none : {"", "  ", "12abc", "1,5,0", "4,2 kg", "abc", "- 3", "1.5.0", ","})
    EXPECT_FALSE(ParseFieldNumber(QString::fromLatin1(none)).has_value()) << none;
}

// For these patterns and values, formatting the parsed text again gives the same text, so the
// output is always readable by ParseNumber.
TEST(NumberFormat, ReadsBackWhatItWrites) {
  for (const char* pattern : {"+##.00", "+####.0", "####", "-###.00"})
    for (double value : {0.0, 0.5, -0.5, 3.0, -1234.56})
      EXPECT_EQ(FormatNumber(ParseNumber(FormatNumber(value, pattern)).value(), pattern),
                FormatNumber(value, pattern))
          << value << " by " << pattern;
}

}  // namespace
