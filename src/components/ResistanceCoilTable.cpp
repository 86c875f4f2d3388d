#include "components/ResistanceCoilTable.h"

namespace aridex {
namespace {

struct BandSize {
  int length, height, box;
};

// Length, height and box of the twelve bands, the same in every block.
constexpr BandSize kBands[12] = {{500, 494, 1},   {750, 494, 1},   {750, 608, 2},   {1000, 608, 2},
                                 {1200, 608, 2},  {1200, 760, 3},  {1400, 760, 3},  {1850, 760, 4},
                                 {1850, 988, 4},  {2050, 988, 5},  {2050, 1216, 5}, {2300, 1216, 6}};

// Lower bounds of bands 2 to 12, then the oversize threshold.
using Bounds = double[12];
constexpr Bounds kFrontCombined = {1700, 2500, 3000, 4100, 5000, 6200, 7300, 9500, 12000, 13000, 16000, 18000};
constexpr Bounds kMid = {2150, 3200, 3500, 5250, 6300, 7900, 9200, 12150, 15800, 17500, 21550, 24200};
constexpr Bounds kRearCombined = {2850, 4250, 5400, 7200, 8650, 10850, 12650, 15800, 20550, 23350, 29000, 33000};
constexpr Bounds kFrontLowDewPoint = {1400, 2150, 2700, 3500, 4200, 5300, 6300, 8500, 11000, 12500, 14000, 16000};
constexpr Bounds kRearLowDewPoint = {3200, 4900, 5900, 7900, 9500, 11900, 14000, 17500, 22550, 25000, 31000, 35000};

struct Block {
  const Bounds* bounds;
  int rows;
  int band6OptionRows, band6AirflowRows;
};

Block blockFor(UnitType unit, CoilPosition position) {
  const bool combined = unit == UnitType::Combined;
  switch (position) {
    case CoilPosition::MidCooling: return {&kMid, 6, 6, 6};
    case CoilPosition::FrontCooling:
      return combined ? Block{&kFrontCombined, 8, 8, 8} : Block{&kFrontLowDewPoint, 8, 8, 8};
    case CoilPosition::RearCooling:
      return combined ? Block{&kRearCombined, 4, 6, 4} : Block{&kRearLowDewPoint, 4, 6, 6};
    case CoilPosition::FrontHeating:
      return combined ? Block{&kFrontCombined, 2, 2, 2} : Block{&kFrontLowDewPoint, 2, 2, 2};
    case CoilPosition::RearHeating:
      return combined ? Block{&kRearCombined, 2, 2, 2} : Block{&kRearLowDewPoint, 2, 2, 2};
  }
  return {&kMid, 6, 6, 6};
}

struct OverrideRow {
  double from;  // inclusive lower bound (band 1: none)
  int minimumBox, doubledLength, doubledHeight;
  int naturalBox, naturalLength, naturalHeight;
};

constexpr OverrideRow kOverride[22] = {
    {0, 0, 0, 0, 1, 500, 494},           {2850, 0, 0, 0, 1, 750, 494},        {4250, 1, 500, 494, 2, 750, 608},
    {5400, 1, 750, 494, 2, 1000, 608},   {7200, 1, 750, 494, 2, 1200, 608},   {8650, 2, 750, 608, 3, 1200, 760},
    {10850, 2, 1000, 608, 3, 1400, 760}, {12650, 2, 1000, 608, 4, 1850, 760}, {14400, 2, 1200, 608, 4, 1850, 760},
    {15800, 2, 1200, 608, 4, 1850, 988}, {17300, 3, 1200, 760, 4, 1850, 988}, {20550, 3, 1200, 760, 5, 2050, 988},
    {21700, 3, 1400, 760, 5, 2050, 988}, {23350, 3, 1400, 760, 5, 2050, 1216}, {25300, 4, 1850, 760, 5, 2050, 1216},
    {29000, 4, 1850, 760, 6, 2300, 1216}, {31600, 4, 1850, 988, 6, 2300, 1216}, {33000, 4, 1850, 988, 0, 0, 0},
    {36350, 5, 2050, 988, 0, 0, 0},      {46700, 5, 2050, 1216, 0, 0, 0},     {52350, 6, 2300, 1216, 0, 0, 0},
    {70001, 0, 0, 0, 0, 0, 0},
};

}  // namespace

std::optional<CoilSize> findSizingBand(UnitType unit, CoilPosition position, double airflow, SizingTrigger trigger) {
  const Block block = blockFor(unit, position);
  int band = 1;
  for (int k = 0; k < 12 && !(airflow < (*block.bounds)[k]); ++k) ++band;
  if (band > 12) return std::nullopt;
  const BandSize& s = kBands[band - 1];
  int rows = block.rows;
  if (band == 6) rows = trigger == SizingTrigger::Option ? block.band6OptionRows : block.band6AirflowRows;
  return CoilSize{s.length, s.height, rows, s.box};
}

OverrideBand findOverrideBand(double airflow) {
  int band = 1;
  while (band < 22 && !(airflow < kOverride[band].from)) ++band;
  const OverrideRow& r = kOverride[band - 1];
  return {band, r.minimumBox, r.doubledLength, r.doubledHeight, r.naturalBox, r.naturalLength, r.naturalHeight};
}

}  // namespace aridex
