#include <gtest/gtest.h>

#include "components/MotorRating.h"

namespace {

struct Case {
  double p, top;
  const char* text;
};

TEST(MotorRating, NextRatingStrictlyAboveThePower) {
  const Case cases[] = {
      {0, 90, "0.75"},   {-3, 90, "0.75"}, {0.74, 90, "0.75"}, {0.75, 90, "1.1"}, {2.2, 90, "3"},
      {5.49, 90, "5.5"}, {74.9, 90, "75"}, {75, 90, "90"},     {120, 90, "90"},   {8.236, 90, "11"},
      // the low-dew-point process fans stop at 37, the regeneration fan at 15
      {29.9, 37, "30"},  {30, 37, "37"},   {300, 37, "37"},    {10.9, 15, "11"},  {11, 15, "15"},
      {0.2, 15, "0.75"},
  };
  for (const Case& c : cases) EXPECT_EQ(aridex::chooseMotorRating(c.p, c.top), c.text) << c.p << " top " << c.top;
}

}  // namespace
