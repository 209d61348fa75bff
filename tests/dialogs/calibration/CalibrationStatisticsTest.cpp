/*
 * Tests the mean, least-squares line and R² helpers. The fitted line must come out exact for sound
 * data. Every degenerate input must give the zero line and an R² of zero: no points, one point, no
 * spread in x, NaN, infinity or unequal lengths. CalcRSquared is also checked on its own, because
 * it rates any line it is given, not only the fitted one.
 */
#include "dialogs/calibration/CalibrationStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// An empty list gives 0 rather than a division by zero.
TEST(CalcMean, EmptyIsZeroElseTheMean) {
  EXPECT_EQ(CalcMean(std::vector<double>{}), 0.0);
  EXPECT_EQ(CalcMean(std::vector<double>{2.0, 4.0}), 3.0);
}

struct FitCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
  double intercept;
  double slope;
  double rSquared;
};

class Fit : public testing::TestWithParam<FitCase> {};

// The line and its R² must match each case to within 1e-12.
TEST_P(Fit, GivesTheLineAndItsRSquared) {
  const FitCase& c = GetParam();
  const tLinearFit fit = CalcLinearRegression(c.x, c.y);
  EXPECT_NEAR(fit.Intercept, c.intercept, 1e-12);
  EXPECT_NEAR(fit.Slope, c.slope, 1e-12);
  EXPECT_NEAR(CalcRSquared(c.x, c.y, fit.Intercept, fit.Slope), c.rSquared, 1e-12);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// LoadCell traced: both means are 10, Sxy is 210 and Sxx is 200, so the slope is 1.05 and the
// intercept -0.5. The residuals 0.5, -1 and 0.5 give 1.5 against a total of 222. EqualX rates the
// zero line against a y mean of 2: residual 10 over total 2 gives -4, so R² is not clamped. The
// last argument turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fit,
    testing::Values(FitCase{"Empty", {}, {}, 0.0, 0.0, 0.0},
                    FitCase{"OnePoint", {3.0}, {4.0}, 0.0, 0.0, 0.0},
                    FitCase{"ExactLine", {1, 2, 3}, {3, 5, 7}, 1.0, 2.0, 1.0},
                    FitCase{"LoadCell", {0, 10, 20}, {0, 9, 21}, -0.5, 1.05, 1.0 - 1.5 / 222.0},
                    FitCase{"EqualX", {2, 2}, {1, 3}, 0.0, 0.0, -4.0},
                    FitCase{"EqualY", {1, 2}, {5, 5}, 5.0, 0.0, 0.0},
                    // A NaN sum must not slip past the zero test.
                    FitCase{"NaNInX", {1, kNaN, 3}, {1, 2, 3}, 0.0, 0.0, 0.0},
                    FitCase{"NaNInY", {1, 2, 3}, {1, kNaN, 3}, 0.0, 0.0, 0.0},
                    // Infinite spread gives no finite line.
                    FitCase{"InfiniteX", {1, kInf, 3}, {1, 2, 3}, 0.0, 0.0, 0.0},
                    FitCase{"UnequalLengths", {1, 2, 3}, {3, 5}, 0.0, 0.0, 0.0},
                    FitCase{"LongerY", {1, 2}, {3, 5, 7}, 0.0, 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// No epsilon guards the x spread, so a spread made only of rounding error still gives a nonzero
// slope.
TEST(CalcLinearRegression, HasNoToleranceOnTheSpread) {
  // The computed mean of three 0.1 is not 0.1, so the spread is tiny but not 0.
  const std::vector<double> x{0.1, 0.1, 0.1};
  ASSERT_NE(CalcMean(x), 0.1);
  const tLinearFit fit = CalcLinearRegression(x, std::vector<double>{1.0, 2.0, 4.0});
  EXPECT_NE(fit.Slope, 0.0);
}

// The line y = x on the load-cell data leaves residuals 0, -1 and 1, giving 1 - 2/222. An infinite
// slope, or a y shorter than x, gives 0.
TEST(CalcRSquared, RatesAGivenLineAndRefusesNonFiniteResults) {
  const std::vector<double> x{0, 10, 20};
  const std::vector<double> y{0, 9, 21};
  EXPECT_NEAR(CalcRSquared(x, y, 0.0, 1.0), 1.0 - 2.0 / 222.0, 1e-12);
  EXPECT_EQ(CalcRSquared(x, y, 0.0, kInf), 0.0);
  EXPECT_EQ(CalcRSquared(x, std::vector<double>{0, 9}, 0.0, 1.0), 0.0);
}

}  // namespace
