#pragma once
// The room-load calculation workbook of the building load window (Form8.OLE2).
//
// Sheet 1 "冷负荷计算值": thirty envelope slots (columns C..AF; slots 1..20 outer
//   walls, roofs and slabs, 21..30 inner walls) with their hourly cooling loads
//   (rows 20..43), extremes, heat and moisture loads and crack airflow, and the
//   totals in column AG.
// Sheet 2 "冷负荷计算": the envelope correction tables and the working area
//   AA..AT that mirrors slots 1..20 (Kp row 10, aw 11, Ka 12, td 13, t1 19..42).
// Sheet 3 "玻璃窗冷负荷计算合计": fifteen window columns (C..L outer windows and
//   skylights, M..Q inner windows), the solar block T..AC, the window totals
//   (AD..AF rows 38..61, AD23..AD29, AG5, AG6, R91), the room's hourly totals
//   over the thirty envelope slots and fifteen windows (rows 93..120) and the
//   maximum block AW82..AX89; and the door block (rows 129..163, doors 1..5 in
//   columns B..F, totals of rows 155..163 in G), which enters no other total.
// Sheet 4 "玻璃窗冷负荷计算": the window coefficients (columns K..Y).
// Sheet 5 "除湿机负荷计算": a work sheet nothing reads or writes.
//
// A look-up key missing from its table, or a division by zero, is not
// available ("#N/A"), and so is every cell computed from it, sums, extremes
// and their hours included.

#include <memory>
#include <optional>
#include <string_view>

#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

namespace loadsheet {
constexpr int Envelope = 1, Coefficients = 2, WindowDoor = 3, WindowCoefficients = 4, Dehumidifier = 5;
// Envelope orientation keys in the column order of the envelope tables.
inline constexpr const char* kEnvelopeOrientations[9] = {"正南", "西南", "正西", "西北", "正北",
                                                         "东北", "正东", "东南", "屋面"};
// Window orientation keys by orientation number 1..9.
inline constexpr const char* kWindowOrientations[9] = {"正南", "东南", "正东", "东北", "正北",
                                                       "西北", "正西", "西南", "天窗"};
// Glass type names by code 1..8.
inline constexpr const char* kGlassTypes[8] = {"透明普通玻璃",
                                               "浅蓝色吸热玻璃",
                                               "透明浮法玻璃",
                                               "茶色浮法玻璃+透明浮法玻璃",
                                               "灰色浮法玻璃+透明浮法玻璃",
                                               "绿色浮法玻璃+透明浮法玻璃",
                                               "透明反射玻璃+透明浮法玻璃",
                                               "茶色反射玻璃+透明浮法玻璃"};
}  // namespace loadsheet

class LoadWorkbook : public CalculationWorkbook {
 public:
  LoadWorkbook();
  ~LoadWorkbook() override;

 protected:
  void recalculate() override;
  void restored() override;

 private:
  struct Cache;
  void envelopeSlot(int n);
  void windowColumn(int n);
  void totals();
  void doors();
  std::unique_ptr<Cache> cache_, stored_;
};

// ---- the tables, for the readers and the data checks ----

// t1 of an envelope type 1..6 and orientation key (envelope order) at hour h.
std::optional<double> coolingLoadTemperature(int hour, int type, std::string_view orientation);
// td of walls and roofs: the types 1-4 variant for type < 5, else types 5-6.
std::optional<double> envelopeLocationCorrection(int type, std::string_view province, std::string_view orientation);
// Ka by the summer mean wind speed.
double outerSurfaceCorrection(double wind);
// C(h) of row r = 1..36.
std::optional<double> glassCoolingLoadFactor(int row, int hour);
// The glass type code 1..8 of a glass type name, 0 when unknown.
int glassTypeCode(std::string_view name);

}  // namespace workbooks
