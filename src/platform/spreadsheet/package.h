#pragma once
// The zip package of an office file: its parts in their stored order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::xlsx {

struct Package {
  std::vector<std::pair<std::string, std::string>> parts;  // name (no leading "/"), bytes

  // Part names compare without regard to ASCII case, as package names do.
  const std::string* find(std::string_view name) const;
  std::string* find(std::string_view name);
  void set(const std::string& name, std::string bytes);
  bool remove(std::string_view name);
};

// Reads a zip package; false when the bytes are no readable zip file or it
// holds more than a workbook plausibly can (entries or inflated size).
bool readPackage(std::string_view bytes, Package& out);
// The package as a zip file (parts deflated, or stored with compress off);
// nothing on a library failure.
std::optional<std::string> writePackage(const Package& p, bool compress = true);

// A zip package read as its parts are asked for: the directory is read and
// checked at once (names, declared sizes and their ratios, as readPackage
// checks them), a part is inflated only when first asked for, and a part
// never changed is written back still compressed, as it was stored. Part
// names compare without regard to ASCII case.
class LazyPackage {
 public:
  LazyPackage();
  ~LazyPackage();
  LazyPackage(const LazyPackage&) = delete;
  LazyPackage& operator=(const LazyPackage&) = delete;

  // Takes the zip file; false when it is no readable zip file or it holds
  // more than a workbook plausibly can.
  bool open(std::string bytes);
  void clear();

  bool contains(std::string_view name) const;
  // The inflated size the directory declares (0 for a missing part; the
  // size of the bytes for a part set here).
  std::uint64_t declaredSize(std::string_view name) const;
  // The bytes of a part, inflated and kept on first use; nullptr when the
  // part is missing or cannot be inflated (then damaged() holds).
  const std::string* find(std::string_view name);
  // The bytes of a part without keeping them; false as find gives nullptr.
  bool read(std::string_view name, std::string& out);
  void set(const std::string& name, std::string bytes);
  bool remove(std::string_view name);
  // Part names in stored order, new parts last.
  std::vector<std::string> names() const;
  // A part was found that cannot be inflated (bad data, a wrong checksum,
  // more bytes than declared).
  bool damaged() const { return damaged_; }

  // The inflated bytes of a part from its start, piece by piece.
  class Stream {
   public:
    virtual ~Stream() = default;
    // Up to n bytes; 0 at the end; -1 when the part cannot be inflated.
    virtual long read(char* buf, std::size_t n) = 0;
  };
  // nullptr for a missing part.
  std::unique_ptr<Stream> stream(std::string_view name);

  // The package as a zip file, the part `first` leading: parts set here
  // deflated, the others copied as they were stored; nothing on a library
  // failure.
  std::optional<std::string> write(std::string_view first);

 private:
  struct Part {
    std::string name;
    std::uint64_t index = 0;     // in the source archive
    std::uint64_t declared = 0;  // inflated size
    bool inSource = false, changed = false, removed = false, kept = false, unreadable = false;
    std::string bytes;           // when changed or kept
  };
  Part* part(std::string_view name);
  const Part* part(std::string_view name) const;
  bool inflate(const Part& p, std::string& out);

  std::string source_;
  struct Archive;
  std::unique_ptr<Archive> archive_;
  std::vector<Part> parts_;
  std::unordered_map<std::string, std::size_t> byName_;  // lower-case name -> parts_ index
  bool damaged_ = false;
};

}  // namespace platform::xlsx
