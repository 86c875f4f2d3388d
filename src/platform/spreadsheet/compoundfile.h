#pragma once
// The compound-file container that wraps an encrypted workbook: a small FAT
// file system of 512-byte sectors holding named streams. Only what the
// encrypted package needs: read any stream of a well-formed file, write a
// file of streams at its root.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::xlsx {

// True when the bytes start with the compound-file signature.
bool isCompoundFile(std::string_view bytes);

class CompoundFileReader {
 public:
  // False when the bytes are no well-formed compound file.
  bool open(std::string_view bytes);
  // The stream of that name anywhere in the file (names compare without
  // regard to case); nothing when it is missing or its chain is broken.
  std::optional<std::string> stream(std::u16string_view name) const;

 private:
  struct Entry {
    std::u16string name;
    int type = 0;
    unsigned start = 0;
    unsigned long long size = 0;
  };
  std::optional<std::string> chain(unsigned start, unsigned long long size, bool mini) const;
  bool fatChain(const std::vector<unsigned>& fat, unsigned start, std::vector<unsigned>& out) const;
  std::string_view bytes_;
  unsigned sectorShift_ = 9;
  unsigned miniShift_ = 6;
  unsigned cutoff_ = 4096;
  unsigned long long sectorCount_ = 0;
  std::vector<unsigned> fat_, miniFat_;
  std::vector<Entry> entries_;
  std::string miniStream_;
};

// A compound file (version 3) with these streams at its root.
std::string writeCompoundFile(const std::vector<std::pair<std::u16string, std::string>>& streams);

}  // namespace platform::xlsx
