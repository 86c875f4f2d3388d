// The grid searches: the table search finds the same grid point as the
// step-by-step walk, with far fewer evaluations, and every search is bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "forms/text.h"
#include "psychro/Relations.h"

namespace ps = aridex::psychro;

namespace {

void expectSame(const std::optional<double>& fast, const std::optional<double>& step, const char* what, double a,
                double b, double B) {
  ASSERT_EQ(fast.has_value(), step.has_value()) << what << " " << a << " " << b << " B=" << B;
  if (fast) {
    EXPECT_EQ(*fast, *step) << what << " " << a << " " << b << " B=" << B;  // the same double
  }
}

const double kPressures[] = {101325, 90000, 60000, 5000, 700, 600};

TEST(GridSearch, WetBulbTableSearchMatchesTheStepwiseWalk) {
  for (double B : kPressures)
    for (double h = -130; h <= 700; h += 1.37) {
      expectSame(ps::wetBulbSearch(h, B), ps::wetBulbSearchStepwise(h, B), "wet bulb", h, 0, B);
    }
  // Grid boundaries: exactly the saturated enthalpy of grid points.
  double t = 0.01;
  for (int k = 0; k < 4000; ++k) {
    double hs = ps::saturatedEnthalpy(t, 101325);
    expectSame(ps::wetBulbSearch(hs, 101325), ps::wetBulbSearchStepwise(hs, 101325), "wet bulb", hs, 0, 101325);
    t += 0.01;
  }
}

TEST(GridSearch, DryBulbAtRelativeHumidityTableSearchMatchesTheStepwiseWalk) {
  for (double B : {101325.0, 60000.0, 700.0})
    for (double phi : {-20.0, 0.0, 1.0, 35.0, 50.0, 99.0, 100.0, 140.0})
      for (double target = -120; target <= 500; target += 7.3)
        expectSame(ps::dryBulbSearchAtRelativeHumidity(target, phi, B),
                   ps::dryBulbSearchAtRelativeHumidityStepwise(target, phi, B), "dry bulb", target, phi, B);
}

TEST(GridSearch, TwoWayTableSearchMatchesTheStepwiseWalk) {
  for (double B : {101325.0, 90000.0})
    for (double phi : {0.0, 10.0, 50.0, 100.0, 120.0})
      for (double h = -110; h <= 400; h += 23)
        expectSame(ps::twoWayDryBulbSearch(phi, h, B), ps::twoWayDryBulbSearchStepwise(phi, h, B), "two-way", phi,
                   h, B);
}

TEST(GridSearch, TheTableSearchNeedsFarFewerEvaluations) {
  // A wet bulb of about 30 °C: some 3,000 grid points stepwise.
  const double h = ps::saturatedEnthalpy(30, 101325);
  ASSERT_TRUE(ps::wetBulbSearchStepwise(h, 101325));
  const long stepwise = ps::lastSearchEvaluations();
  ASSERT_TRUE(ps::wetBulbSearch(h, 101325));
  const long fast = ps::lastSearchEvaluations();
  EXPECT_GT(stepwise, 2900);
  EXPECT_LT(fast, 40);
  // The two-way search of 20 °C: 20,001 grid points stepwise.
  ASSERT_TRUE(ps::twoWayDryBulbSearchStepwise(50, 38.6305, 101325));
  EXPECT_GT(ps::lastSearchEvaluations(), 20000);
  ASSERT_TRUE(ps::twoWayDryBulbSearch(50, 38.6305, 101325));
  EXPECT_LT(ps::lastSearchEvaluations(), 40);
}

TEST(GridSearch, SearchesEndAtTheirBounds) {
  // The saturation pressure never stays below B.
  EXPECT_FALSE(ps::wetBulbSearch(20, 500));
  EXPECT_FALSE(ps::wetBulbSearch(20, 0));
  EXPECT_FALSE(ps::wetBulbSearch(20, -5));
  // Beyond the saturated enthalpy just below the boiling point.
  EXPECT_FALSE(ps::wetBulbSearch(1e15, 101325));
  // Below the grid's lowest point (-100 °C).
  EXPECT_FALSE(ps::wetBulbSearch(-500, 101325));
  EXPECT_FALSE(ps::twoWayDryBulbSearch(-10, 100, 101325));
  EXPECT_FALSE(ps::twoWayDryBulbSearch(50, -400, 101325));
  EXPECT_FALSE(ps::dryBulbSearchAtRelativeHumidity(-500, 50, 101325));
  // Not a number.
  EXPECT_TRUE(std::isnan(ps::waterSaturationPressure(-273.15)));
  EXPECT_TRUE(std::isnan(ps::waterSaturationPressure(-400)));
}

TEST(GridSearch, TheGridAboveZeroIsTheOneTheEngineWalks) {
  // h ≤ the saturated enthalpy of 0.02 °C and above that of 0.01 °C: 0.02;
  // the saturated enthalpy of a grid point itself stops there (equality).
  const double h01 = ps::saturatedEnthalpy(0.01, 101325);
  const double h02 = ps::saturatedEnthalpy(0.01 + 0.01, 101325);
  EXPECT_EQ(*ps::wetBulbSearch(h02, 101325), 0.01 + 0.01);
  EXPECT_EQ(*ps::wetBulbSearch((h01 + h02) / 2, 101325), 0.01 + 0.01);
  EXPECT_EQ(*ps::wetBulbSearch(h01, 101325), 0.01);
  // Just above: the next grid point.
  EXPECT_EQ(*ps::wetBulbSearch(std::nextafter(h02, 1e9), 101325), 0.01 + 0.01 + 0.01);
  // The two-way search with the trial enthalpy of 0 °C takes no step.
  EXPECT_EQ(*ps::twoWayDryBulbSearch(50, ps::trialEnthalpy(0, 50, 101325), 101325), 0.0);
}

}  // namespace

namespace {

// The engine rounds a result to its full-precision text only when a later
// step reads it back; its texts must not depend on that.
TEST(TextRoundTrip, FifteenDigitsSurviveTheRoundTrip) {
  unsigned long long seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    const double mantissa = static_cast<double>(next() >> 11) / 9007199254740992.0;
    const int exponent = static_cast<int>(next() % 40) - 20;
    double x = (mantissa - 0.5) * std::pow(10.0, exponent);
    const double r = forms::round15(x);
    EXPECT_EQ(forms::fullText(x), forms::fullText(r)) << x;
    EXPECT_EQ(forms::format(x, "0.0000"), forms::format(r, "0.0000")) << x;
    EXPECT_EQ(forms::val(forms::fullText(x)), r == 0 ? 0.0 : r) << x;
  }
}

}  // namespace
