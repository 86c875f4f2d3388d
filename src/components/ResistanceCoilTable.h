#pragma once
// The coil sizing table and the box-number override table of the coil
// section "盘管风阻计算": fixed engineering tables, constants of the program.
//
// Sizing: nine blocks (unit type and coil position), twelve airflow bands
// each, an oversize threshold; a band's lower bound is inclusive, so an
// airflow on a bound takes the higher band. Override: 22 bands of the rear
// coils of the combined unit, with the smallest box the airflow allows, the
// doubled-coil size below the natural box and the natural size from it up.

#include <optional>
#include <string>

namespace aridex {

enum class UnitType { Combined, LowDewPoint };  // "组合机组", "低露点机组"
enum class CoilPosition { FrontCooling, MidCooling, RearCooling, FrontHeating, RearHeating };
enum class SizingTrigger { Option, Airflow };

struct CoilSize {
  int length = 0, height = 0, rows = 0, box = 0;
};

// The band of the block that applies, or nothing when the airflow reaches
// the block's oversize threshold. Rows of band 6 of the combined unit's rear
// cooling coil depend on the trigger (6 from an option, 4 from the airflow).
std::optional<CoilSize> findSizingBand(UnitType unit, CoilPosition position, double airflow, SizingTrigger trigger);

struct OverrideBand {
  int band = 0;         // 1 to 22
  int minimumBox = 0;   // bands 3 to 21; 0 otherwise
  int doubledLength = 0, doubledHeight = 0;  // bands 3 to 21
  int naturalBox = 0;   // bands 1 to 17; 0 when the band has none
  int naturalLength = 0, naturalHeight = 0;
  bool oversize() const { return band == 22; }
};

OverrideBand findOverrideBand(double airflow);

}  // namespace aridex
