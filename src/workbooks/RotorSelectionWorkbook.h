#pragma once
// The low-dew-point wheel database (Form7.OLE4, document "低露点参数.xlsx"):
// 81 sheets addressed by index, computed natively.
//
// Sheet 1 "一级转轮" (front wheel, 270/90, regenerated at 120 °C):
//   inputs  B2 inlet dry bulb, B3/B4 process/regeneration face velocity,
//           A87 airflow ratio, N90 inlet temperature and N91 outlet moisture
//           of the option look-up;
//   results C2 temperature class (<10.2 10, <11.2 11, <12.2 12, <13.2 13,
//           else 14), C3/C4 velocity classes (1.2 .. 3), B5 = B3*270/90/B4,
//           N2:T6 the seven quantities per temperature, E2:K2 those of C2
//           (处温 处湿 再温 再湿 处压 再差 转速), N92/N93 the velocities of
//           the option of the N90 block whose outlet moisture equals N91,
//           B88:C97 the ten preferred velocity pairs for A87;
//   stored  the option lists M74:U88.
// Sheet 2 "统计规则" (rear wheel ranking): inputs G2 outdoor dry bulb, G4
//   fresh airflow, G6 minimum supply, K3 inlet dry bulb, L3 inlet moisture,
//   M3 room moisture, N3 room moisture load, P1/P2 front velocities, P4
//   fresh-air flag; results P3, K6:N6 the classes, rows 87..91 K..AP the five
//   pairs with the lowest total regeneration power (AN "台数" an error value
//   from 20 units on); stored D2:D14 the inlet grid and H2:I602 the
//   dew-point table.
// Sheet 3 "全新风": option blocks of five rows from row 3 (B..AH = sheet 2
//   K..AQ of rows 87..91, copied by copyRankedRows), rows 33..37 the five
//   lowest totals (AB) among the rows copied since beginOptionBlocks.
// Sheets 4..81 "1-1" .. "3.2-3.2": the rear wheel for one velocity pair; the
//   program reads none of their cells; pairEvaluation gives the nine options.
//
// Wheel performance values are delivered data: a tab-separated file beside
// the program (data/rotor_selection.tsv, format in its header). A value the
// file does not give is no data: a front-wheel look-up reads 0 (speed 0), a
// rear option has speed 0 and is excluded, and a pair without any valid
// option ranks with 99999 on each stage. Only the blocks that the database
// holds data for are taken from the file (all of "1-1"; "1.2-1" at 10 and
// 11 °C and zoning 60/50 at 12 °C; "1.2-1.2", "1.4-1", "1.4-1.2", "1.4-1.4"
// zoning 60/50 at 12 °C; every other pair zoning 50 at 12 °C).

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

class RotorSelectionWorkbook : public CalculationWorkbook {
 public:
  // The data file; a missing or unreadable file gives a database without data.
  explicit RotorSelectionWorkbook(const std::filesystem::path& dataFile);

  // Wheel records taken from the file (0: no data at all).
  int dataRecords() const { return records_; }

  // The full-fresh-air search: forget the option rows of an earlier run,
  // then copy sheet 2 rows 87..91, K..AQ into the block of option j (rows
  // 5j-2 .. 5j+2, B..AH) as whole rows.
  void beginOptionBlocks();
  void copyRankedRows(int option);

  // One option of a pair sheet evaluated for the current sheet 2 classes.
  struct OptionEvaluation {
    int thickness = 0, zoning = 0;
    double speed = 0, outletMoisture = 0, processAirflow = 0, regenAirflow = 0, regenPower = 0;
    CellValue diameter;
    double decision = 0;  // 999999 when excluded
  };
  std::vector<OptionEvaluation> pairEvaluation(int pairSheet);

  static constexpr int kPairs = 78;
  // The workbook's classifiers: inlet temperature (<10.2 10, <11.2 11,
  // <12.2 12, <13.2 13, else 14) and inlet moisture on the grid 2 .. 0.06.
  static double temperatureClass(double t);
  static double gridClass(double d);
  // Units of a ranked row for its face-area ratio to a 2400 mm wheel: the
  // smallest n of 1..20 above the ratio; an error value from 20 on.
  static CellValue unitCount(double ratio);
  // 1-based pair number n (sheet 3 + n) of the velocities in tenths of m/s.
  static int pairNumber(int processTenths, int regenTenths);

 protected:
  void recalculate() override;

 private:
  struct RearRecord {
    double speed = 0, dewPoint = 0, processTemp = 0, processDrop = 0, regenTemp = 0, regenMoisture = 0,
           regenDrop = 0, purgeTemp = 0, purgeMoisture = 0, purgeDrop = 0;
  };
  // The best option of a pair for the current classes (sheet row 200).
  struct PairBest {
    std::array<CellValue, 26> cells;  // A..Z of row 200 (index 0 = A)
  };
  void load(const std::filesystem::path& file);
  void storeFixedCells();
  void recalculateFrontWheel();
  void recalculateRanking();
  void recalculateFreshAirRanking();
  std::vector<OptionEvaluation> evaluate(int pair, double tempClass, double moistureClass, double room, double load,
                                         std::array<CellValue, 26>* best);
  bool blockHeld(int pair, int temp, int block) const;
  double outletMoisture(double dewPoint, bool& found) const;

  // (temperature, quantity 0..6, regen tenths, process tenths) -> value
  std::map<std::tuple<int, int, int, int>, double> front_;
  // (pair, temperature, block 0..8, inlet moisture in thousandths) -> record
  std::map<std::tuple<int, int, int, int>, RearRecord> rear_;
  std::map<int, double> dewPoint_;  // dew point in tenths -> g/kg
  int records_ = 0;
  int copiedOptions_ = 0;
  // Cache of the pair evaluations by the classes they depend on.
  std::tuple<double, double, double, double> pairKey_{-1, -1, -1, -1};
  std::vector<PairBest> best_;
  bool ranked_ = false;
  std::array<double, 10> rankInputs_{};
};

}  // namespace workbooks
