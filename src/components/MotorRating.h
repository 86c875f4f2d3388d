#pragma once
// The standard motor series and the choice of the motor for a shaft power,
// used by every window that sizes a fan.

#include <string>
#include <vector>

namespace aridex {

// 0.75, 1.1, 1.5, 2.2, 3, 4, 5.5, 7.5, 11, 15, 18.5, 22, 30, 37, 45, 55, 75, 90 kW.
const std::vector<double>& motorRatingSeries();

// The smallest rating strictly above p (a power equal to a rating takes the
// next one up), never above `top`: every p at or above the rating below `top`
// gives `top`. Any p below 0.75, zero or negative included, gives 0.75.
// 0.75 is written "0.75"; the other ratings as their plain number texts.
// `top` must be a rating of the series (90 for the full ladder; the
// low-dew-point fans stop at 37 and 15).
std::string chooseMotorRating(double p, double top = 90);

}  // namespace aridex
