// Any bytes as an encrypted workbook: the compound file and the
// encryption description are read without crashing, and a file that asks
// for more key-derivation rounds than the bound is refused at once.

#include <cstdint>
#include <string>

#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/compoundfile.h"

using namespace platform::xlsx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  CompoundFileReader cfb;
  if (cfb.open(in)) {
    (void)cfb.stream(u"EncryptionInfo");
    (void)cfb.stream(u"EncryptedPackage");
  }
  AgileOptions bounded;
  bounded.maxSpinCount = 1000;  // keeps every run fast; real files use 100000
  std::string out;
  (void)decryptPackage(in, "fuzz", out, bounded);
  return 0;
}
