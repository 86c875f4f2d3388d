// The room-load workbook: a full handbook sheet with ten rooms recalculated
// after one write, and one supply-air sweep as the unit selections run it
// (per room: write the supply state and the total airflow, read the room's
// supply check).

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "workbooks/RoomMoistureWorkbook.h"

namespace {

using workbooks::RoomMoistureWorkbook;

int col(const std::string& name) {
  int n = 0;
  for (char ch : name) n = n * 26 + (ch - 'A' + 1);
  return n;
}

const std::vector<std::pair<const char*, const char*>> kRoom = {
    {"B", "22"},    {"C", "4.9646"},  {"D", "34.8"},   {"E", "802"},      {"F", "15"},      {"G", "10"},
    {"H", "3"},     {"I", "1.2"},     {"J", "2"},      {"K", "1"},        {"M", "10"},      {"N", "10"},
    {"O", "轻度活动(商店行走轻度劳动)"}, {"S", "10"}, {"T", "500"},     {"V", "500"},     {"W", "10"},
    {"X", "0"},     {"Y", "0"},       {"Z", "0"},      {"AI", "25"},      {"AJ", "7.9711"}, {"AK", "1282"},
    {"AL", "28"},   {"AM", "15.6485"}, {"AN", "2486"}, {"AO", "0.5"},     {"AP", "15"},     {"AQ", "6.9565"},
    {"AR", "1120"}, {"AS", "0.5"},    {"AT", "35"},    {"AU", "29.2783"}, {"AV", "110.5"},  {"AW", "4555"},
    {"AX", "3"},    {"AY", "5"},      {"AZ", "3.2646"}, {"BA", "13.2"},   {"BB", "529"},    {"BC", "2"}};

void fillTenRooms(RoomMoistureWorkbook& wb) {
  auto s = wb.sheet(RoomMoistureWorkbook::HandbookLoad);
  for (int r = 3; r <= 12; ++r)
    for (const auto& [c, v] : kRoom) s.cells(r, col(c)).setValue(v);
}

void BM_HandbookSheetTenRooms(benchmark::State& state) {
  RoomMoistureWorkbook wb;
  fillTenRooms(wb);
  auto s = wb.sheet(RoomMoistureWorkbook::HandbookLoad);
  int i = 0;
  for (auto _ : state) {
    s.cells(3, col("T")).setValue(i++ % 2 ? "500" : "510");
    benchmark::DoNotOptimize(s.cells(13, col("CE")).value());
  }
}
BENCHMARK(BM_HandbookSheetTenRooms)->Unit(benchmark::kMicrosecond);

void BM_SupplyAirSweepTenRooms(benchmark::State& state) {
  RoomMoistureWorkbook wb;
  fillTenRooms(wb);
  auto s = wb.sheet(RoomMoistureWorkbook::HandbookLoad);
  const char* reads[] = {"F", "G", "H", "CP", "CQ", "CT", "CU", "CV", "CW", "CY", "CX", "CZ"};
  int i = 0;
  for (auto _ : state) {
    const char* flow = i++ % 2 ? "27000" : "27238.235";
    for (int r = 3; r <= 12; ++r) {
      s.cells(r, col("CI")).setValue("3");
      s.cells(r, col("CJ")).setValue("18");
      s.cells(r, col("CK")).setValue("28");
      s.cells(13, col("CP")).setValue(flow);
      for (const char* c : reads) benchmark::DoNotOptimize(s.cells(r, col(c)).value());
    }
  }
}
BENCHMARK(BM_SupplyAirSweepTenRooms)->Unit(benchmark::kMicrosecond);

}  // namespace
