// Any bytes as the text of a run of sheet rows: what the rows are read as
// from their text without the parser (plainElements, exactAttribute,
// rowKeysFromText) must never disagree with what the parser reads of the
// same text; a text the plain reading takes, the parser takes as the same
// elements, attributes, row numbers and used columns.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "plain_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const plainruns::Verdict elements = plainruns::elementsAgainstParser(text, "row");
  if (!elements.disagreement.empty()) std::abort();
  if (elements.taken && !plainruns::rowsAgainstParser(text, 0).disagreement.empty()) std::abort();
  return 0;
}
