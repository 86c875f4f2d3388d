#include "loads/WeatherLookup.h"

#include <string>

#include "workbooks/Form7.h"
#include "workbooks/WeatherWorkbook.h"

namespace aridex::loads {

WeatherLookup::WeatherLookup(forms::Program& p) : wb_(p.form<Form7>().OLE3.as<workbooks::WeatherWorkbook>()) {}

void WeatherLookup::find(std::string_view station) { wb_.sheet(kSheet).range("B210").setValue(station); }

bool WeatherLookup::hasValue(std::string_view column) {
  int row = 0, col = 0;
  if (!workbooks::parseAddress(std::string(column) + "210", row, col)) return false;
  // A cell without a source reads 0 like an empty one; it is no value.
  if (wb_.missing(row, col)) return false;
  return wb_.sheet(kSheet).cells(row, col).value().isNumber();
}

double WeatherLookup::number(std::string_view column) {
  return wb_.sheet(kSheet).range(std::string(column) + "210").value().toNumber();
}

void WeatherLookup::close() { wb_.close(); }

}  // namespace aridex::loads
