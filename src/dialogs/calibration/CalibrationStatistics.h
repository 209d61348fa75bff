#pragma once

#include <span>

// Plain statistics for the calibration dialogs: the mean, the least-squares
// line y = Intercept + Slope * x and its coefficient of determination. Every
// sum runs in index order with exact tests against 0, as the stored fits were
// always computed.

struct tLinearFit {
  double Intercept = 0.0;
  double Slope = 0.0;
};

// 0 for an empty array.
double CalcMean(std::span<const double> values);

// {0, 0} when no line can be fitted: all x equal, fewer than two points, a sum
// that is not a number, arrays of unequal length or a result that is not
// finite.
tLinearFit CalcLinearRegression(std::span<const double> x, std::span<const double> y);

// 1 - SSres / SStot of the line over the points; 0 when all y are equal, when
// the arrays differ in length or when the result is not finite. It is not
// limited to [0, 1]: a line worse than the mean of y gives a negative value.
double CalcRSquared(std::span<const double> x, std::span<const double> y, double intercept, double slope);
