// Writes the schematic province map of the weather window and the places
// of its province labels, for review and for the documentation.
//
//   provincemap <folder>   ->  <folder>/province_map.png, <folder>/province_labels.tsv

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "loads/Provinces.h"
#include "platform/pictures.h"
#include "workbooks/WeatherStations.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: provincemap <output folder>\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  std::string error;
  if (!platform::savePng(out / "province_map.png", *aridex::loads::provinceMap(), &error)) {
    std::cerr << "provincemap: " << error << "\n";
    return 1;
  }
  std::ofstream tsv(out / "province_labels.tsv");
  tsv << "label\tcaption\tprovince\tx_px\ty_px\n";
  for (const auto& offered : workbooks::offeredProvinces())
    for (const auto& p : aridex::loads::provinces())
      if (p.label == offered.labelNumber)
        tsv << "Label" << p.label << '\t' << offered.label << '\t' << offered.name << '\t' << p.labelX << '\t'
            << p.labelY << '\n';
  if (!tsv) {
    std::cerr << "provincemap: cannot write the label table\n";
    return 1;
  }
  return 0;
}
