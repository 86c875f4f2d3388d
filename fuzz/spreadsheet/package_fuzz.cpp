// Any bytes as a workbook package: reading must never crash or hang, the
// sheet operations must hold on whatever was read, and what we write must
// read back. An input that starts with "<" is a worksheet and one that
// starts with "!" a workbook part, put into a known package, so that the
// mutations reach the XML handling past the zip checksums.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/xlsx.h"
#include "spreadsheet_fixture.h"

using namespace platform::xlsx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (isCompoundFile(in)) return 0;  // the decryptor's target
  std::string wrapped;
  if (!in.empty() && (in[0] == '<' || in[0] == '!')) {
    Package p = fixture::package();
    if (in[0] == '<') p.set("xl/worksheets/sheet1.xml", std::string(in));
    else p.set("xl/workbook.xml", std::string(in.substr(1)));
    auto bytes = writePackage(p, false);
    if (!bytes) return 0;
    wrapped = std::move(*bytes);
    in = wrapped;
  }
  Status st;
  auto wb = Workbook::fromBytes(in, {}, st);
  if (!wb) return 0;
  int n = wb->count();
  for (int i = 1; i <= n && i <= 4; ++i) {
    Worksheet* ws = wb->worksheet(i);
    for (int r = 1; r <= 8; ++r)
      for (int c = 1; c <= 6; ++c) {
        (void)ws->cells(r, c).value().toText();
        (void)ws->cells(r, c).formula();
      }
  }
  fixture::sheetCycle(*wb);
  std::string bytes = wb->packageBytes(st);
  if (!st) return 0;
  Status again;
  if (!Workbook::fromBytes(bytes, {}, again)) std::abort();  // we must read what we wrote
  return 0;
}
