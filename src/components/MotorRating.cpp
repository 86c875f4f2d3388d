#include "components/MotorRating.h"

#include "forms/text.h"

namespace aridex {

const std::vector<double>& motorRatingSeries() {
  static const std::vector<double> series{0.75, 1.1, 1.5, 2.2, 3, 4, 5.5, 7.5, 11,
                                          15, 18.5, 22, 30, 37, 45, 55, 75, 90};
  return series;
}

std::string chooseMotorRating(double p, double top) {
  double rating = top;
  for (double r : motorRatingSeries()) {
    if (r >= top) break;
    if (r > p) {
      rating = r;
      break;
    }
  }
  return rating == 0.75 ? forms::format(0.75, "0.00") : forms::fullText(rating);
}

}  // namespace aridex
