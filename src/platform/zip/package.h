#pragma once
// The zip package of an office file: its parts in their stored order.
// Where a package is written, the parts given as bytes are deflated, all
// on one deflate stream, but for those below 256 bytes, which are stored as
// they are (every zip reader takes stored entries; deflating them would
// save next to nothing). Each thread keeps the last parts it deflated or
// inflated whole (a few dozen, a megabyte in all) with their deflated
// form: a part written again, or an entry read whole whose deflated bytes
// are one of them, is taken from there, with the same bytes as anew.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::zip {

struct Package {
  std::vector<std::pair<std::string, std::string>> parts;  // name (no leading "/"), bytes

  // Part names compare without regard to ASCII case, as package names do.
  const std::string* find(std::string_view name) const;
  std::string* find(std::string_view name);
  void set(const std::string& name, std::string bytes);
  bool remove(std::string_view name);
};

// What a package's directory is judged by before anything is inflated,
// for workbooks and documents alike. A package is damaged (no office
// program wrote it so) when an entry declares more than its stored bytes
// can inflate to (a stored entry its own size, a deflated one 1032 times
// it, which a run of one byte reaches), or when the entries' stored bytes
// together exceed the file (they overlap). It is too large when it
// inflates to more than 4 GB in all, or to more than 256 MB in all at more
// than 100 times the file's size (a zip bomb, with sizes that may well be
// true: honest parts of hundreds of megabytes deflate 10 to 50 fold). Below
// 256 MB any ratio deflate reaches is taken. What is read whole (a part's
// bytes, rather than its stream) is bounded apart: 256 MB a part.
enum class PackageCheck { Ok, Damaged, TooLarge };

// The largest package file the layers read, far above any workbook or
// document of the programs: a larger one is refused before it is read.
inline constexpr std::uint64_t kMaxPackageFile = 512ull << 20;

// Reads a zip package whole; false when the bytes are no readable zip file,
// or it holds more than a package plausibly can (entries or inflated size),
// or more than is read whole (512 MB in all); `check` tells which.
bool readPackage(std::string_view bytes, Package& out, PackageCheck* check = nullptr);
// The package as a zip file (parts deflated but the smallest, or all
// stored with compress off); nothing on a library failure.
std::optional<std::string> writePackage(const Package& p, bool compress = true);

// A part's XML as pugixml writes it, each carriage return written as the
// character reference it came from ("&#13;"): a bare CR in a text is read
// back as a line feed by every XML reader. (Attribute values have theirs
// escaped already; CDATA holds none.)
std::string withCarriageReturnReferences(std::string xml);

// A byte with an ASCII capital as its small letter, any other as it is:
// the case part names compare without.
inline constexpr std::array<char, 256> kAsciiLower = [] {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
  return t;
}();
constexpr char lowerAscii(char c) { return kAsciiLower[static_cast<unsigned char>(c)]; }

// Whether two part names are the same but for the case of ASCII letters.
bool sameName(std::string_view a, std::string_view b);

// A zip package read as its parts are asked for: the directory is read and
// checked at once (names, and the declared sizes as PackageCheck judges
// them), a part is inflated only when first asked for, and a part never
// changed is written back still compressed, as it was stored, once it has
// been inflated to its end and found whole (its size and CRC-32 as the
// directory declares them). While a deflated part is inflated, the state
// of the inflation is kept every megabyte (every 512th of the part for one
// beyond 512 MB), so that the part is read again from any offset without
// inflating what lies before it. A part set from a stream (setStreamed) is
// deflated when its stream ends and held compressed in the same way. Part
// names compare without regard to ASCII case.
class LazyPackage {
 public:
  LazyPackage();
  ~LazyPackage();
  LazyPackage(const LazyPackage&) = delete;
  LazyPackage& operator=(const LazyPackage&) = delete;

  // Takes the zip file (without a copy); false when it is no readable zip
  // file or PackageCheck refuses it (then tooLarge() tells a package too
  // large from a damaged one).
  bool open(std::string bytes);
  // The same for a zip file on disk, open for reading at `fd` (taken, and
  // closed when the package lets go of the file): its directory is read at
  // once, and each part's stored bytes where and when the part is read,
  // from the file as it was opened; never the whole file. A file changed
  // in place afterwards (its size or modification time is not what it was)
  // reads no more: a part read from it then, or a save that would copy a
  // part from it, finds the package damaged. (A save puts a new file in
  // the old one's place: the old one stays as it was.)
  bool openFile(int fd);
  void clear();

  bool contains(std::string_view name) const;
  // A stamp of the set of part names: a new one whenever a part is added
  // or removed or the package cleared, never one another package had.
  // Where the stamp is what it was, contains() gives what it gave.
  std::uint64_t namesStamp() const { return namesStamp_; }
  // The inflated size the directory declares (0 for a missing part; the
  // size of the bytes for a part set here).
  std::uint64_t declaredSize(std::string_view name) const;
  // The bytes of a part, inflated and kept on first use; nullptr when the
  // part is missing, cannot be inflated (then damaged() holds) or is larger
  // than a part read whole may be (then tooLarge() holds).
  const std::string* find(std::string_view name);
  // The bytes of a part without keeping them; false as find gives nullptr.
  bool read(std::string_view name, std::string& out);
  // Whether a part is beyond what find and read take (its stream is not).
  bool tooLargeToRead(std::string_view name) const;
  void set(const std::string& name, std::string bytes);
  // Sets a part from text given piece by piece, so that no tree of it need
  // be held whole: `rest` gives the text from some point on to `put`, and
  // then `lead` (when given) the text before that point, which may depend
  // on what `rest` gave. Each of the two is held as it comes, up to 8 MB,
  // and deflated at level 6 when it ends; a text that grows past 8 MB is
  // deflated from there on as it comes, by the fast deflate. False, with the
  // part as it was, when either gives false or put does (deflate fails, or
  // the part would reach 4 GB).
  using Put = std::function<bool(std::string_view)>;
  bool setStreamed(const std::string& name, const std::function<bool(const Put& put)>& rest,
                   const std::function<bool(const Put& put)>& lead = {});
  bool remove(std::string_view name);
  // Part names in stored order, new parts last.
  std::vector<std::string> names() const;
  // A part was found that cannot be inflated (bad data, more or fewer
  // bytes than declared, a wrong checksum), or its reader found that what
  // it holds cannot be read (setDamaged): the package is never written.
  bool damaged() const { return damaged_; }
  void setDamaged() { damaged_ = true; }
  // The package was refused as too large, or a part had to be read whole
  // that is larger than that may be: as with damage, the package is never
  // written (what needed the part could not be done).
  bool tooLarge() const { return tooLarge_; }
  void setTooLarge() { tooLarge_ = true; }
  // The bytes inflated so far, all parts and all reads together (what the
  // reads of a workbook cost).
  std::uint64_t inflatedBytes() const { return inflated_; }

  // The inflated bytes of a part, piece by piece.
  class Stream {
   public:
    virtual ~Stream() = default;
    // Up to n bytes; 0 at the end; -1 when the part cannot be inflated.
    virtual long read(char* buf, std::size_t n) = 0;
    // The same appended to `out`, which is as it was on -1 (a stream that
    // holds its bytes copies them in once, without room for them cleared
    // first).
    virtual long appendTo(std::string& out, std::size_t n);
  };
  // From the inflated offset `from` on (0 and nothing more at or past the
  // end); nullptr for a missing part.
  std::unique_ptr<Stream> stream(std::string_view name, std::uint64_t from = 0);

  // The package as a zip file, the part `first` leading: parts set here
  // deflated (but the smallest, stored), the others copied as they were
  // stored once found whole;
  // nothing on a library failure or when a part is damaged (damaged()
  // tells which).
  std::optional<std::string> write(std::string_view first);

  // The state of a deflated part's inflation at a block boundary: where
  // it is in the stored and the inflated bytes, and the last 32 KB inflated.
  struct Checkpoint {
    std::uint64_t in = 0, out = 0;
    int bits = 0;  // of the byte before `in` still to be read
    std::string window;
  };

 private:
  struct Archive;
  struct Part {
    std::string name;
    std::shared_ptr<Archive> from;  // the archive it lies in: the source, or its own (setStreamed)
    std::uint64_t index = 0;        // in that archive
    std::uint64_t declared = 0;     // inflated size
    std::uint32_t crc = 0;
    std::uint16_t method = 0;
    bool sizeKnown = false, crcKnown = false;
    // inSource: it lies in `from`; changed: set here, its bytes are the part.
    bool inSource = false, changed = false, removed = false, kept = false, unreadable = false;
    // Inflated to its end and found whole.
    bool verified = false;
    std::string bytes;               // when changed or kept
    std::vector<Checkpoint> points;  // in order of their offsets
  };
  class Inflater;
  class LibraryStream;
  Part* part(std::string_view name);
  const Part* part(std::string_view name) const;
  // The directory of the source just opened, read and judged.
  bool openSource();
  bool inflate(const Part& p, std::string& out);
  // Reads a part to its end unless that was done.
  bool verify(Part& p);
  // Whether a part is beyond what find and read take.
  static bool tooLargeToRead(const Part& p);
  static std::uint64_t newNamesStamp();
  void namesChanged() { namesStamp_ = newNamesStamp(); }
  // A part that does not inflate whole: the package is damaged.
  void markUnreadable(std::size_t part) {
    damaged_ = true;
    parts_[part].unreadable = true;
  }

  std::shared_ptr<Archive> source_;
  std::vector<Part> parts_;
  std::unordered_map<std::string, std::size_t> byName_;  // lower-case name -> parts_ index
  bool damaged_ = false, tooLarge_ = false;
  std::uint64_t inflated_ = 0;
  std::uint64_t namesStamp_ = newNamesStamp();
};

}  // namespace platform::zip
