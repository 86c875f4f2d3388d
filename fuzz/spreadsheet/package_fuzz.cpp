// Any bytes as a workbook package: reading must never crash or hang, the
// sheet operations must hold on whatever was read, and what we write must
// read back. An input that starts with "<" is a worksheet and one that
// starts with "!" a workbook part, put into a known package, so that the
// mutations reach the XML handling past the zip checksums.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../timezone.h"
#include "spreadsheet_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (fixture::packageRound(in) == fixture::Round::SavedUnreadable) std::abort();  // we must read what we wrote
  return 0;
}

// One round on the known package before the first input, so that the
// first input does not pay for what the layers set up once on first use
// (else libFuzzer, finding more allocated than freed after it, runs it
// again and looks for leaks).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nameTimeZoneOnce();
  const std::string known = fixture::bytes();
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(known.data()), known.size());
  return 0;
}
