#pragma once
// The weather workbook (Form7.OLE3): outdoor design data of 203 weather
// stations and a one-station look-up.
//
// Sheets, by 1-based index:
//   1 "Sheet1"       a one-station display: B4 the station (stored "广州"),
//                    C4:AK4 its values; nothing reads it.
//   2 "各地气象参数"  the station table: headings in rows 1 to 3, one station
//                    per row 4 to 206 (A province, B station, C to AK values),
//                    AL3 = 30 and AM3 = 31, the column numbers 1 to 37 in row
//                    207, the look-up row 208, C209 = 3, and the interface row
//                    210: B210 the station name (stored "延庆"), C210:AK210
//                    its values.
//   3 "Sheet2"       the title of the source table; its extreme temperatures
//                    are carried resolved in AB and AC of the station rows.
//
// The look-up: right after B210 is written, C208:AK208 and C210:AK210 hold
// the values of the first station row whose name equals B210 exactly; an
// empty cell of that row reads 0. A name the table does not hold gives "#N/A"
// in every cell of C208:AK208 and C210:AK210.
//
// Missing data. The station values come from data/workbooks/weather_stations.tsv
// with a source tag per cell (weather_sources.tsv). A cell without a value is
// either empty by the workbook's own rule (the extreme temperatures of 18
// stations: they read 0, and 0 is what they mean) or a value for which no
// source was found. Both read 0 through the cells, as an empty cell does; a
// window must ask missing() before it shows or passes on such a 0, and show
// "暂无" instead.

#include <string>
#include <string_view>

#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

class WeatherWorkbook : public CalculationWorkbook {
 public:
  static constexpr int kDisplaySheet = 1;
  static constexpr int kStationSheet = 2;
  static constexpr int kSourceSheet = 3;
  static constexpr int kFirstStationRow = 4;
  static constexpr int kLastStationRow = 206;
  static constexpr int kLookupRow = 208;
  static constexpr int kInterfaceRow = 210;
  static constexpr int kFirstValueColumn = 3;  // C
  static constexpr int kLastValueColumn = 37;  // AK

  WeatherWorkbook();

  // True when the value of a station-sheet cell has no source: a station row
  // (4 to 206), or the look-up row 208 and the interface row 210 for the
  // station that B210 names, columns C to AK. False for a cell with a value,
  // for a cell the workbook leaves empty on purpose (it reads 0), for a name
  // the table does not hold (those cells are error values) and for any other
  // cell.
  bool missing(int row, int col) const;
  // The source tag of a station cell (for example "GB50736:HV", "WB",
  // "WB-EMPTY", "CSWD:…", "DERIVED-N"); empty when the cell has no source.
  std::string source(int row, int col) const;
  // The table row (4 to 206) of a station name, 0 when the table lacks it.
  static int stationRow(std::string_view name);

 protected:
  void recalculate() override;

 private:
  void lookUp(int sheet, int nameRow, int nameCol, int valueRow, int mirrorRow);
};

}  // namespace workbooks
