#pragma once

#include <QString>

#include <optional>

// A number by a display pattern: "0" a digit always shown, "#" a digit shown
// only where it is significant, "." the decimal separator, a leading "+" a sign
// always shown ("+" for zero and positive numbers), a leading "-" a minus sign
// for negative numbers only. The value is rounded to the decimals the pattern
// shows, half away from zero; integer digits are never cut and never grouped.
// "-###.00" gives ".50" for 0.5 and "-3.25" for -3.25; "+##.00" gives "+.00"
// for 0; "####" gives "2601" for 2600.6 and "0" for 0, so that a whole-number
// pattern never shows an empty text. Without a sign character negative
// numbers still get their minus sign.
QString FormatNumber(double value, const QString& pattern);

// The number at the start of a text: optional white space, an optional sign,
// digits with an optional "." and decimals, an optional exponent; what follows
// is ignored ("12.5 kg" reads 12.5). No number there (empty text included)
// gives none. Values beyond the double range read as the largest finite one
// of their sign, so the result is always finite.
std::optional<double> ParseNumber(const QString& text);

// A number typed into a field: the whole text (white space around it aside)
// must be one number as ParseNumber reads it, with "." or "," as the decimal
// mark ("260,5" reads 260.5). Anything else ("12abc", "1,5,0", "") gives none,
// so that a field never takes half of what was typed.
std::optional<double> ParseFieldNumber(const QString& text);
