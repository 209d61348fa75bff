/*
 * Computes means and a least-squares line from paired spans by summing deviations from the means,
 * returning zeros instead of non-finite results.
 */
#include "dialogs/calibration/CalibrationStatistics.h"

#include <cmath>
#include <cstddef>

namespace {

// A NaN sum must take the "no result" branch too, which a plain != would let through.
bool IsZeroOrNaN(double sum) { return sum == 0.0 || std::isnan(sum); }

}  // namespace

double CalcMean(std::span<const double> values) {
  double sum = 0.0;
  for (double value : values) sum += value;
  if (values.empty()) return 0.0;
  return sum / static_cast<double>(values.size());
}

tLinearFit CalcLinearRegression(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) return {};
  const double mx = CalcMean(x);
  const double my = CalcMean(y);
  double sxy = 0.0;
  double sxx = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double dx = x[i] - mx;
    sxy += (y[i] - my) * dx;
    sxx += dx * dx;
  }
  // Example: x {1,2,3} and y {2,4,6} give means 2 and 4, sxy 4 and sxx 2, so slope 2 and intercept
  // 0; one point or none leaves sxx 0.
  if (IsZeroOrNaN(sxx)) return {};
  tLinearFit fit;
  fit.Slope = sxy / sxx;
  fit.Intercept = my - fit.Slope * mx;
  if (!std::isfinite(fit.Slope) || !std::isfinite(fit.Intercept)) return {};
  return fit;
}

double CalcRSquared(std::span<const double> x, std::span<const double> y, double intercept, double slope) {
  if (x.size() != y.size()) return 0.0;
  const double my = CalcMean(y);
  double ssRes = 0.0;
  double ssTot = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double p = x[i] * slope + intercept;
    ssTot += (y[i] - my) * (y[i] - my);
    ssRes += (y[i] - p) * (y[i] - p);
  }
  // For the perfect line above ssRes is 0, so the result is 1; empty arrays give ssTot 0 and the
  // result 0.
  if (IsZeroOrNaN(ssTot)) return 0.0;
  const double r2 = 1.0 - ssRes / ssTot;
  return std::isfinite(r2) ? r2 : 0.0;
}
