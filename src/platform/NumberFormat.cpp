/*
 * Formats a double by a digit pattern and reads numbers from text. FormatNumber turns the pattern
 * into a sign mode, a minimum count of integer digits and a minimum and maximum count of decimals.
 * It rounds once with QString::number, then trims and pads the digits. ParseFieldNumber checks the
 * whole text and hands a point-only form to ParseNumber, which reads only the leading number.
 */
#include "platform/NumberFormat.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

QString FormatNumber(double value, const QString& pattern) {
  if (!std::isfinite(value)) return QString::number(value);
  QString body = pattern;
  QChar sign;
  if (body.startsWith(QLatin1Char('+')) || body.startsWith(QLatin1Char('-'))) {
    sign = body.at(0);
    body.remove(0, 1);
  }
  const qsizetype point = body.indexOf(QLatin1Char('.'));
  const QString integerPart = point < 0 ? body : body.left(point);
  const QString decimalPart = point < 0 ? QString() : body.mid(point + 1);
  const int minIntegerDigits = int(integerPart.count(QLatin1Char('0')));
  const int decimals = int(decimalPart.count(QLatin1Char('0')) + decimalPart.count(QLatin1Char('#')));
  const int minDecimals = int(decimalPart.count(QLatin1Char('0')));

  // Round once, in decimal text, so that 0.125 and 2.675 round as they print.
  QString digits = QString::number(std::fabs(value), 'f', decimals);
  // A value that rounds to all zeros loses its minus sign, so -0.001 with "0.00" gives "0.00".
  const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
  QString whole = digits;
  QString fraction;
  if (const qsizetype dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
    whole = digits.left(dot);
    fraction = digits.mid(dot + 1);
  }
  while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  // Traced for "-###.00" and 0.5: digits are "0.50", the whole part "0" is cleared and no integer
  // digit is required, so the text is ".50".
  if (whole == QLatin1String("0")) whole.clear();
  const int minWhole = std::max(minIntegerDigits, point < 0 ? 1 : 0);
  while (whole.size() < minWhole) whole.prepend(QLatin1Char('0'));

  QString text;
  if (sign == QLatin1Char('+')) text += negative ? QLatin1Char('-') : QLatin1Char('+');
  else if (negative) text += QLatin1Char('-');
  text += whole;
  // A point appears when decimals remain or when the pattern ends with a point; "#.##" for 3 trims
  // "3.00" to "3".
  if (point >= 0 && (!fraction.isEmpty() || decimalPart.isEmpty())) text += QLatin1Char('.') + fraction;
  return text;
}

std::optional<double> ParseNumber(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
  const auto match = number.match(text);
  if (!match.hasMatch()) return std::nullopt;
  // QString::toDouble reads the C locale's point whatever the user's locale.
  const double value = match.captured(1).toDouble();
  if (std::isfinite(value)) return value;
  return value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
}

std::optional<double> ParseFieldNumber(const QString& text) {
  static const QRegularExpression whole(
      QStringLiteral("^\\s*[+-]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+)(?:[eE][+-]?\\d+)?\\s*$"));
  if (!whole.match(text).hasMatch()) return std::nullopt;
  QString number = text;
  // The anchored check admits at most one separator, so replacing the comma cannot create a second
  // point.
  return ParseNumber(number.replace(QLatin1Char(','), QLatin1Char('.')));
}
