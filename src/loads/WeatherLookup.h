#pragma once
// The station look-up of the weather window: the station name written into
// B210 of the station sheet (worksheet 2 of the weather workbook on the
// hidden host Form7) and the station's values read from row 210.

#include <string_view>

#include "forms/forms.h"
#include "workbooks/WeatherWorkbook.h"

namespace aridex::loads {

class WeatherLookup {
 public:
  static constexpr int kSheet = 2, kRow = 210;
  explicit WeatherLookup(forms::Program& p);
  void find(std::string_view station);
  // Whether the station table holds a value in the column ("C" … "AC").
  bool hasValue(std::string_view column);
  double number(std::string_view column);
  void close();

 private:
  workbooks::WeatherWorkbook& wb_;
};

}  // namespace aridex::loads
