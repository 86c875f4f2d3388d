#include "platform/zip/package.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>
#include <zlib.h>

#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace platform::zip {

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

namespace {

constexpr zip_uint64_t kMaxEntries = 20000;
// What a package may inflate to in all: beyond it is a file too large to
// work with (a sheet of a million rows of ten numbers inflates to 360 MB).
constexpr zip_uint64_t kMaxInflated = 4ull << 30;
// A package inflating to more than this in all is judged by its ratio: at
// more than kBombRatio times the file's size it is a zip bomb, too large to
// be worked with whether or not its sizes are true. Honest parts of that
// size deflate 10 to 50 fold; below it any ratio deflate reaches is taken
// (1032 fold for a run of one byte).
constexpr zip_uint64_t kBombFloor = 256ull << 20;
constexpr zip_uint64_t kBombRatio = 100;
// Deflate gives at most 258 bytes for two bits; an entry declaring more
// than that from its stored bytes (and a margin for a short one) lies.
constexpr zip_uint64_t kDeflateRatio = 1032;
constexpr zip_uint64_t kDeflateMargin = 64u << 10;
// What is read whole: a part, and a package read whole (readPackage).
constexpr zip_uint64_t kMaxWholePart = 256ull << 20;
constexpr zip_uint64_t kMaxWholePackage = 512ull << 20;
// A directory of 20 000 entries with the names office programs give them
// takes a few megabytes.
constexpr zip_uint64_t kMaxDirectory = 16ull << 20;

std::uint64_t le(std::string_view b, std::size_t at, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Up to n bytes of a zip file from `at` (fewer at its end): a view of the
// file's bytes, or of `scratch`, which it may fill.
using ReadAt = std::function<std::string_view(std::uint64_t at, std::size_t n, std::string& scratch)>;

// The end records of the central directory, read before the library reads
// the directory itself (it builds every entry it counts before a caller
// can count them): false when one that the library may take (any in the
// last 64 KB, and the zip64 record one defers to) counts more entries than
// a workbook plausibly holds, or a directory larger than theirs, or when
// those bytes cannot be read.
bool plausibleDirectory(std::uint64_t size, const ReadAt& read) {
  constexpr std::size_t kEnd = 22, kComment = 65535;
  if (size < kEnd) return true;  // the library finds no zip file
  const std::uint64_t from = size > kEnd + kComment ? size - kEnd - kComment : 0;
  std::string scratch, other;
  const std::string_view b = read(from, static_cast<std::size_t>(size - from), scratch);
  if (b.size() != size - from) return false;
  constexpr std::string_view kSignature("PK\x05\x06", 4);
  for (std::size_t at = b.find(kSignature); at != std::string_view::npos && at + kEnd <= b.size();
       at = b.find(kSignature, at + 1)) {
    std::uint64_t entries = std::max(le(b, at + 8, 2), le(b, at + 10, 2)), dir = le(b, at + 12, 4);
    // A zip64 locator just before the record: the zip64 record's counts.
    const std::uint64_t record = from + at;
    const std::string_view locator = record >= 20 ? read(record - 20, 20, other) : std::string_view();
    if (locator.size() == 20 && locator.compare(0, 4, "PK\x06\x07") == 0) {
      const std::uint64_t z = le(locator, 8, 8);
      if (z <= size && size - z >= 56) {
        std::string zip64;
        const std::string_view r = read(z, 56, zip64);
        if (r.size() == 56 && r.compare(0, 4, "PK\x06\x06") == 0) {
          entries = std::max({entries, le(r, 24, 8), le(r, 32, 8)});
          dir = std::max(dir, le(r, 40, 8));
        }
      }
    }
    if (entries > kMaxEntries || dir > kMaxDirectory) return false;
  }
  return true;
}

// The archive over a source the library reads (taken, also when it fails);
// null when it is no zip file.
zip_t* openArchive(zip_source_t* src, zip_error_t& err) {
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!za && src) zip_source_free(src);
  return za;
}

// The archive over the bytes (which it does not copy); null when they are
// no zip file or its end records count too much.
zip_t* openArchive(std::string_view bytes) {
  const ReadAt read = [bytes](std::uint64_t at, std::size_t n, std::string&) {
    return at >= bytes.size() ? std::string_view() : bytes.substr(static_cast<std::size_t>(at), n);
  };
  if (!plausibleDirectory(bytes.size(), read)) return nullptr;
  zip_error_t err;
  zip_error_init(&err);
  zip_t* za = openArchive(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err), err);
  zip_error_fini(&err);
  return za;
}

// Up to n bytes of an open file from `at` (fewer at its end); -1 when it
// cannot be read.
long long readFileAt(int fd, std::uint64_t at, char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<long long>(got);
}

// A part name that would leave the package when unpacked or written back:
// absolute ("/x", "\\x", "C:x") or climbing with "..".
bool escapingName(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/' || name.front() == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = name.find_first_of("/\\", start);
    std::string_view seg = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (seg == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// The central directory: names and declared sizes are judged before any
// entry is inflated (PackageCheck); `file` is the size of the zip file.
PackageCheck readDirectory(zip_t* za, std::uint64_t file, std::vector<zip_stat_t>& stats) {
  zip_int64_t n = zip_get_num_entries(za, 0);
  if (n < 0 || static_cast<zip_uint64_t>(n) > kMaxEntries) return PackageCheck::Damaged;
  zip_uint64_t declared = 0, stored = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        escapingName(st.name))
      return PackageCheck::Damaged;
    if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE)) {
      // Compressing never grows data by more than a little (deflate a few
      // bytes a block, the other methods a percent or so), and inflating
      // gives no more than the method can: an entry whose sizes say
      // otherwise lies about them.
      const bool method = st.valid & ZIP_STAT_COMP_METHOD;
      const zip_uint64_t excess = st.comp_size > 1024 ? st.comp_size - 1024 : 0;
      const bool grown = excess > st.size && excess - st.size > st.size / 64;
      const bool beyondStore = method && st.comp_method == ZIP_CM_STORE && st.size > st.comp_size;
      const bool beyondDeflate = method && st.comp_method == ZIP_CM_DEFLATE && st.size > kDeflateMargin &&
                                 (st.size - kDeflateMargin) / kDeflateRatio > st.comp_size;
      if (grown || beyondStore || beyondDeflate) return PackageCheck::Damaged;
      // Sums that cannot wrap: either is far beyond its bound long before.
      declared = std::min(declared + std::min(st.size, kMaxInflated + 1), kMaxInflated + 1);
      stored = std::min(stored + std::min(st.comp_size, file + 1), file + 1);
    }
    stats.push_back(st);
  }
  // Entries whose stored bytes together exceed the file share them: one
  // kernel inflated many times over.
  if (stored > file) return PackageCheck::Damaged;
  if (declared > kMaxInflated || (declared > kBombFloor && declared / kBombRatio > file)) return PackageCheck::TooLarge;
  return PackageCheck::Ok;
}

constexpr time_t kStoredTime = 315532800 + 43200;  // 1980-01-01, as office programs write

constexpr std::size_t kInput = 65536;

// Parts smaller than this are stored as they are. Deflating one saves less
// than 100 bytes there (the first hundred bytes of a part, its XML
// declaration and namespaces, hardly shrink), less than its entry's own
// headers take, yet costs a reset of the deflate stream (its 64 KB hash
// table cleared); from here on the saving soon reaches half the part.
constexpr std::size_t kStoredBelow = 256;

// The processors this process may run on (its affinity, which a container
// or `taskset` may set below the machine's count); the machine's count
// where the system does not say.
unsigned usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// The CRC-32 of an entry's text, carried on from `crc` (0 at the text's start).
std::uint32_t crcOf(std::string_view text, std::uint32_t crc = 0) {
  return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Room of many megabytes about to be written takes huge pages where the
// system gives them on request: else each 4 KB page of it faults and is
// cleared as it is first written (some 25 000 faults for the text of a
// sheet of 100 MB). A hint only; the room is the same without it.
void preferHugePages(const std::string& room) {
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (room.capacity() < 4 * kHuge) return;
  const auto start = reinterpret_cast<std::uintptr_t>(room.data());
  const std::uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1), to = (start + room.capacity()) & ~(kHuge - 1);
  if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

// One raw deflate stream for every part a package deflates: set up on
// first use, reset for each part after (setting one up costs several times
// what deflating a part of a few kilobytes does). A part of up to
// kFastAfter bytes is deflated by zlib at level 6; a larger one by
// SlicedDeflate (below).
class Deflater {
 public:
  static constexpr int kLevel = 6;
  static constexpr std::uint64_t kFastAfter = 8u << 20;

  Deflater() = default;
  ~Deflater() {
    if (started_) deflateEnd(&z_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // A new stream at level 6; false when zlib cannot set one up.
  bool begin() {
    if (!started_) return started_ = deflateInit2(&z_, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return deflateReset(&z_) == Z_OK;
  }
  // The text deflated and appended to `out`, then `flush` done.
  bool run(std::string_view text, int flush, std::string& out) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    std::size_t left = text.size();
    for (;;) {
      const uInt give = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
      z_.avail_in = give;
      left -= give;
      do {
        z_.next_out = buf_;
        z_.avail_out = sizeof buf_;
        if (::deflate(&z_, left ? Z_NO_FLUSH : flush) == Z_STREAM_ERROR) return false;
        out.append(reinterpret_cast<const char*>(buf_), sizeof buf_ - z_.avail_out);
      } while (z_.avail_out == 0 || z_.avail_in > 0);
      if (!left) return true;
    }
  }

  // The text of the part being deflated, held until it is known whether
  // the part is larger than kFastAfter (DeflateStream); kept between parts,
  // but not the room a large one took.
  std::string held;
  void letGo() {
    if (held.capacity() > kKeptRoom) std::string().swap(held);
    held.clear();
  }

 private:
  static constexpr std::size_t kKeptRoom = 1u << 20;
  z_stream z_{};
  bool started_ = false;  // deflateInit2 succeeded
  Bytef buf_[16384];
};

namespace {

// The deflate of a large part (a sheet of some hundred thousand rows,
// which zlib's level 6 takes ten times as long to deflate as to inflate,
// and its level 1 five times): igzip (ISA-L) at its level 1, which takes
// about as long as the inflate, to a fifth more than level 6 gives. The
// text is cut into slices of kSlice bytes, each deflated on its own with
// the 32 KB before it as its dictionary and flushed to a byte boundary, so
// that the slices' deflated forms, one after another, are one stream; the
// last ends it (or is flushed too, for a stream that another follows).
// Slices are deflated on up to kWorkers threads while the text of the next
// ones comes; where no thread can be had, on the caller's. The bytes are
// the same either way, on any machine.
class SlicedDeflate {
 public:
  static constexpr std::size_t kSlice = 1u << 20, kWindow = 32u << 10;
  static constexpr unsigned kWorkers = 8;

  SlicedDeflate() {
    const unsigned cores = usableCores();
    const unsigned wanted = cores > 1 ? std::min(kWorkers, cores) : 0;
    try {
      for (unsigned i = 0; i < wanted; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {  // no more threads: the ones there are, or none
    }
    fresh();
  }
  ~SlicedDeflate() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
  }
  SlicedDeflate(const SlicedDeflate&) = delete;
  SlicedDeflate& operator=(const SlicedDeflate&) = delete;

  // The text taken into slices; the slices done by now appended to `out`.
  bool put(std::string_view text, std::string& out) {
    while (!text.empty()) {
      const std::size_t take = std::min(text.size(), kSlice - filling_->text.size());
      filling_->text.append(text.substr(0, take));
      text.remove_prefix(take);
      if (filling_->text.size() == kSlice && !handOut(false, out)) return false;
    }
    return collect(out, false);
  }
  // The last slice handed out, ending the stream (`last`) or flushed; every
  // slice's deflated form appended to `out`.
  bool end(bool last, std::string& out) { return handOut(last, out) && collect(out, true); }
  std::uint32_t crc() const { return crc_; }

 private:
  struct Slice {
    std::string text, dict, deflated;
    std::uint32_t crc = 0;
    bool last = false;  // the stream's end
    bool done = false, ok = false;
  };
  // What deflates a slice, one for each thread that does.
  struct Stream {
    isal_zstream s{};
    std::array<std::uint8_t, ISAL_DEF_LVL1_DEFAULT> levelBuf{};
  };

  void fresh() {
    filling_ = std::make_shared<Slice>();
    filling_->text.reserve(kSlice);
  }
  // The slice being filled, given to the workers (or deflated here), with
  // the window of the one before as its dictionary; `last` when it ends the
  // stream.
  bool handOut(bool last, std::string& out) {
    filling_->dict = std::move(window_);
    const std::string& t = filling_->text;
    window_.assign(t, t.size() > kWindow ? t.size() - kWindow : 0);
    if (window_.size() < kWindow && !filling_->dict.empty()) {  // a short slice: the window reaches into the one before
      const std::size_t more = std::min(kWindow - window_.size(), filling_->dict.size());
      window_.insert(0, filling_->dict, filling_->dict.size() - more, more);
    }
    filling_->last = last;
    std::shared_ptr<Slice> slice = std::move(filling_);
    fresh();
    if (workers_.empty()) {
      if (!own_) own_ = std::make_unique<Stream>();
      deflate(*slice, *own_);
      slice->done = true;
      queued_.push_back(std::move(slice));
      return collect(out, false);
    }
    {
      std::unique_lock lock(mutex_);
      // At most two slices a worker in hand: the rest waits.
      while (queued_.size() >= 2 * workers_.size()) {
        lock.unlock();
        if (!collect(out, true, 1)) return false;
        lock.lock();
      }
      queued_.push_back(slice);
      waiting_.push_back(std::move(slice));
    }
    wake_.notify_one();
    return true;
  }
  // The slices done at the front of the queue appended to `out`, in order;
  // with `wait`, until the queue is empty (or `atMost` slices are).
  bool collect(std::string& out, bool wait, std::size_t atMost = SIZE_MAX) {
    for (std::size_t n = 0; n < atMost; ++n) {
      std::shared_ptr<Slice> front;
      {
        std::unique_lock lock(mutex_);
        if (queued_.empty()) return ok_;
        if (!queued_.front()->done) {
          if (!wait) return ok_;
          done_.wait(lock, [&] { return queued_.front()->done; });
        }
        front = std::move(queued_.front());
        queued_.pop_front();
      }
      ok_ = ok_ && front->ok;
      if (!ok_) continue;
      out.append(front->deflated);
      crc_ = static_cast<std::uint32_t>(::crc32_combine(crc_, front->crc, static_cast<z_off_t>(front->text.size())));
    }
    return ok_;
  }
  void work() {
    const auto stream = std::make_unique<Stream>();
    for (;;) {
      std::shared_ptr<Slice> slice;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        slice = std::move(waiting_.front());
        waiting_.pop_front();
      }
      deflate(*slice, *stream);
      {
        std::lock_guard lock(mutex_);
        slice->done = true;
      }
      done_.notify_all();
    }
  }
  static void deflate(Slice& slice, Stream& stream) {
    const std::string& text = slice.text;
    slice.crc = crcOf(text);
    isal_zstream& s = stream.s;
    isal_deflate_init(&s);
    s.level = 1;
    s.level_buf = stream.levelBuf.data();
    s.level_buf_size = static_cast<std::uint32_t>(stream.levelBuf.size());
    s.gzip_flag = IGZIP_DEFLATE;
    slice.ok = slice.dict.empty() || isal_deflate_set_dict(&s, reinterpret_cast<std::uint8_t*>(slice.dict.data()),
                                                           static_cast<std::uint32_t>(slice.dict.size())) == COMP_OK;
    s.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<std::uint32_t>(text.size());
    s.end_of_stream = slice.last;
    s.flush = slice.last ? NO_FLUSH : SYNC_FLUSH;
    // Text of a sheet deflates to a fifth or less: room for a third at
    // first, grown when it is short.
    std::string& out = slice.deflated;
    out.resize(text.size() / 3 + 1024);
    std::size_t used = 0;
    for (int calls = 0; slice.ok; ++calls) {
      s.next_out = reinterpret_cast<std::uint8_t*>(out.data() + used);
      s.avail_out = static_cast<std::uint32_t>(out.size() - used);
      slice.ok = isal_deflate(&s) == COMP_OK && calls < 64;
      used = out.size() - s.avail_out;
      const bool finished = slice.last ? s.internal_state.state == ZSTATE_END : s.avail_in == 0 && s.avail_out > 0;
      if (finished) break;
      if (s.avail_out == 0) out.resize(out.size() * 2);
    }
    out.resize(used);
    std::string().swap(slice.dict);
  }

  std::vector<std::thread> workers_;
  std::unique_ptr<Stream> own_;  // when there are no workers
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::shared_ptr<Slice>> queued_;   // handed out, in the stream's order
  std::deque<std::shared_ptr<Slice>> waiting_;  // handed out, not yet taken by a worker
  std::shared_ptr<Slice> filling_;
  std::string window_;  // the last 32 KB of text handed out
  std::uint32_t crc_ = 0;
  bool stopping_ = false, ok_ = true;
};

}  // namespace

namespace {

// One of the objects costly to set up (a deflate stream, the inflate
// buffers), taken from the ones this thread was done with, or made anew,
// and given back to them when done with, up to kKept of a kind: setting a
// deflate stream up allocates about 270 KB and clears most of it, several
// times what deflating a document's parts costs. What is taken again is
// begun anew by its user, so its output is the same as a new one's (a
// write or read within another borrows one of its own).
template <class T, std::size_t kKept>
class Borrowed {
 public:
  Borrowed() {
    auto& spare = spares();
    if (spare.empty()) {
      t_ = std::make_unique<T>();
    } else {
      t_ = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~Borrowed() {
    auto& spare = spares();
    if (spare.size() < kKept) spare.push_back(std::move(t_));
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  T& operator*() { return *t_; }
  T* operator->() { return t_.get(); }

 private:
  static std::vector<std::unique_ptr<T>>& spares() {
    thread_local std::vector<std::unique_ptr<T>> spare;
    return spare;
  }
  std::unique_ptr<T> t_;
};

// A deflate stream for the writing of one package.
using BorrowedDeflater = Borrowed<Deflater, 2>;

// Raw deflate of text as it comes, appended to `out`, with the CRC-32 and
// the size of the text; on the given stream, which it begins anew when
// first given text or ended. The text is held until the stream ends or
// grows past kFastAfter bytes: a stream that ends within that is deflated
// at level 6 as it would have been as it came (zlib gives the same bytes
// however the text is cut), a larger one by SlicedDeflate, the text held
// first and the rest as it comes.
class DeflateStream {
 public:
  DeflateStream(Deflater& z, std::string& out, std::uint64_t expected = 0) : z_(z), out_(out) {
    z_.held.clear();
    // A large stream takes room for what is held of it and for its deflated
    // form (a fifth of its text or less) at once.
    if (expected > Deflater::kFastAfter) {
      z_.held.reserve(static_cast<std::size_t>(Deflater::kFastAfter) + SlicedDeflate::kSlice);
      preferHugePages(z_.held);
      out_.reserve(out_.size() + static_cast<std::size_t>(expected / 5));
      preferHugePages(out_);
    }
  }
  ~DeflateStream() { z_.letGo(); }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // The whole text of a stream, given at once to a stream not yet given
  // any, and the end: deflated without being held.
  bool all(std::string_view text) {
    size_ = text.size();
    if (size_ > Deflater::kFastAfter) {
      fast_ = std::make_unique<SlicedDeflate>();
      return ok_ = fast_->put(text, out_) && fast_->end(true, out_);
    }
    crc_ = crcOf(text);
    streaming_ = true;
    return run(text, Z_FINISH);
  }

  bool put(std::string_view text) {
    size_ += text.size();
    if (fast_) return ok_ = fast_->put(text, out_);
    if (size_ <= Deflater::kFastAfter) {
      z_.held.append(text);
      return true;
    }
    // Past kFastAfter: the text held, and from here on what comes.
    fast_ = std::make_unique<SlicedDeflate>();
    ok_ = fast_->put(z_.held, out_) && fast_->put(text, out_);
    z_.letGo();
    return ok_;
  }
  // The end of the stream (`last`), or a flush to a byte boundary after
  // which another stream may follow it.
  bool end(bool last) {
    if (fast_) return ok_ = fast_->end(last, out_);
    crc_ = crcOf(z_.held);
    streaming_ = true;
    return run(z_.held, last ? Z_FINISH : Z_SYNC_FLUSH);
  }
  // The text given so far, while it is held whole: before the stream ends
  // or grows past kFastAfter bytes. It stays in place after an end until
  // another stream on the same deflate stream begins.
  std::optional<std::string_view> held() const {
    return fast_ || streaming_ ? std::nullopt : std::optional<std::string_view>(z_.held);
  }
  // The end of the stream, its deflated form given: the text held deflated
  // on a stream begun anew, as end(true) would deflate it.
  bool endAs(std::string_view deflated) {
    crc_ = crcOf(z_.held);
    out_.append(deflated);
    streaming_ = ok_ = true;
    return true;
  }
  // Of the text given, once the stream has ended.
  uLong crc() const { return fast_ ? fast_->crc() : crc_; }
  std::uint64_t size() const { return size_; }

 private:
  bool run(std::string_view text, int flush) {
    if (!started_) ok_ = started_ = z_.begin();
    if (ok_) ok_ = z_.run(text, flush, out_);
    return ok_;
  }
  Deflater& z_;
  std::string& out_;
  std::unique_ptr<SlicedDeflate> fast_;
  uLong crc_ = 0;
  std::uint64_t size_ = 0;
  bool ok_ = false, started_ = false, streaming_ = false;
};

// The parts this thread deflated or inflated last, each with its deflated
// form: a package written again holds most of its parts as they were (a
// document's theme, settings and styles, a workbook's sheets that took no
// edit), and one read again, or read just after it was written, most of
// its entries. The same text deflated on a stream begun anew comes out the
// same, and the same deflated bytes inflate to the same text, so both are
// taken from here; a text is taken as deflated only from a part this
// writer deflated (another program's deflated form of it would not be the
// bytes a new deflate gives). Texts up to kLargest bytes, at most kKept
// parts and kHeld bytes in all, the one used longest ago making room.
class RecentParts {
 public:
  static constexpr std::size_t kLargest = 256u << 10, kKept = 32, kHeld = 1u << 20;

  struct Part {
    std::string text, deflated;
    std::uint32_t crc = 0;  // of the text
    bool ours = false;      // deflated by this writer
    std::uint64_t used = 0;  // when it was kept or last found
  };

  static RecentParts& ofThisThread() {
    thread_local RecentParts parts;
    return parts;
  }
  // The part this writer deflated from exactly this text, now the last
  // used; or nothing.
  const Part* findText(std::string_view text) {
    return text.size() > kLargest ? nullptr : find([&](const Part& p) { return p.ours && same(p.text, text); });
  }
  // The part of exactly these deflated bytes, now the last used; or nothing.
  const Part* findDeflated(std::string_view deflated) {
    return find([&](const Part& p) { return same(p.deflated, deflated); });
  }
  void keep(std::string_view text, std::string_view deflated, std::uint32_t crc, bool ours) {
    if (text.size() > kLargest) return;
    while (!parts_.empty() && (parts_.size() == kKept || held_ + text.size() + deflated.size() > kHeld)) {
      // The one used longest ago goes; the last takes its place.
      const auto oldest =
          std::min_element(parts_.begin(), parts_.end(), [](const Part& a, const Part& b) { return a.used < b.used; });
      held_ -= oldest->text.size() + oldest->deflated.size();
      if (oldest != parts_.end() - 1) *oldest = std::move(parts_.back());
      parts_.pop_back();
    }
    parts_.push_back({std::string(text), std::string(deflated), crc, ours, ++clock_});
    held_ += text.size() + deflated.size();
  }

 private:
  static bool same(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), b.size()) == 0;
  }
  // The first part that matches, marked as used now. (Parts that match
  // alike are alike: the same text deflated here, or the same deflated
  // bytes, and so the same text.)
  template <class Match>
  const Part* find(Match match) {
    for (Part& p : parts_)
      if (match(p)) {
        p.used = ++clock_;
        return &p;
      }
    return nullptr;
  }

  std::vector<Part> parts_;
  std::size_t held_ = 0;     // the bytes of their texts and deflated forms
  std::uint64_t clock_ = 0;  // counts the keeps and finds
};

// A part deflated here, given to the library as the data of its entry.
struct Deflated {
  std::string bytes;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::size_t at = 0;
  zip_error_t error;
  Deflated() { zip_error_init(&error); }
  ~Deflated() { zip_error_fini(&error); }
};

zip_int64_t deflatedSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  Deflated& d = *static_cast<Deflated*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      d.at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::size_t k = static_cast<std::size_t>(std::min<zip_uint64_t>(len, d.bytes.size() - d.at));
      std::memcpy(data, d.bytes.data() + d.at, k);
      d.at += k;
      return static_cast<zip_int64_t>(k);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (len < sizeof(zip_stat_t)) return -1;
      zip_stat_t* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
      st->size = d.size;
      st->comp_size = d.bytes.size();
      st->crc = d.crc;
      st->comp_method = ZIP_CM_DEFLATE;
      st->mtime = kStoredTime;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&d.error, data, len);
    case ZIP_SOURCE_FREE:
      delete &d;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&d.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// A zip package written into memory entry by entry, each entry dated as
// kStoredTime: parts below kStoredBelow bytes stored, larger ones deflated
// on the one stream given. Nothing is written once an entry could not be
// added.
class PackageWriter {
 public:
  explicit PackageWriter(Deflater& deflater) : deflater_(deflater) {
    zip_error_t err;
    zip_error_init(&err);
    mem_ = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (mem_) {
      zip_source_keep(mem_);  // what zip_close writes stays readable here
      za_ = zip_open_from_source(mem_, ZIP_TRUNCATE, &err);
      if (!za_) {
        zip_source_free(mem_);
        zip_source_free(mem_);
        mem_ = nullptr;
      }
    }
    zip_error_fini(&err);
  }
  ~PackageWriter() {
    if (za_) {
      zip_discard(za_);
      zip_source_free(mem_);
    }
  }
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  // A part of the given bytes, which live until finish(): deflated when
  // compress is on and it is not small, else stored.
  bool add(const std::string& name, std::string_view bytes, bool compress) {
    if (!za_ || !ok_) return false;
    if (!compress || bytes.size() < kStoredBelow) {
      const zip_int64_t idx = enter(name, zip_source_buffer(za_, bytes.data(), bytes.size(), 0));
      return idx >= 0 && zip_set_file_compression(za_, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0) == 0;
    }
    auto d = std::make_unique<Deflated>();
    d->size = bytes.size();
    RecentParts& recent = RecentParts::ofThisThread();
    if (const RecentParts::Part* before = recent.findText(bytes)) {
      d->bytes = before->deflated;
      d->crc = before->crc;
    } else {
      DeflateStream z(deflater_, d->bytes);
      if (!z.all(bytes)) return ok_ = false;
      d->crc = static_cast<std::uint32_t>(z.crc());
      recent.keep(bytes, d->bytes, d->crc, true);
    }
    zip_source_t* s = zip_source_function(za_, deflatedSource, d.get());
    if (s) d.release();  // the source frees it
    return enter(name, s) >= 0;
  }
  // Entry `index` of another archive, copied as it is stored there (by
  // `method`): a stored entry stays stored, which the library would
  // otherwise deflate anew.
  bool copy(const std::string& name, zip_t* from, zip_uint64_t index, std::uint16_t method) {
    if (!za_ || !ok_) return false;
    const zip_int64_t idx = enter(name, zip_source_zip(za_, from, index, ZIP_FL_COMPRESSED, 0, -1));
    return idx >= 0 && (method != ZIP_CM_STORE ||
                        zip_set_file_compression(za_, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0) == 0);
  }
  // The zip file; nothing on a library failure or after a part failed.
  std::optional<std::string> finish() {
    if (!za_ || !ok_ || zip_close(za_) != 0) return std::nullopt;
    za_ = nullptr;
    std::optional<std::string> out;
    if (zip_source_open(mem_) == 0) {
      zip_source_seek(mem_, 0, SEEK_END);
      zip_int64_t size = zip_source_tell(mem_);
      zip_source_seek(mem_, 0, SEEK_SET);
      if (size >= 0) {
        std::string data;
        data.reserve(static_cast<std::size_t>(size));
        preferHugePages(data);
        data.resize(static_cast<std::size_t>(size));
        zip_int64_t got = size ? zip_source_read(mem_, data.data(), static_cast<zip_uint64_t>(size)) : 0;
        if (got == size) out = std::move(data);
      }
      zip_source_close(mem_);
    }
    zip_source_free(mem_);
    mem_ = nullptr;
    return out;
  }

 private:
  // The source as the entry `name`, dated; its index, or -1 (the source
  // freed) when it cannot be added.
  zip_int64_t enter(const std::string& name, zip_source_t* s) {
    const zip_int64_t idx = s ? zip_file_add(za_, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
      if (s) zip_source_free(s);
      ok_ = false;
      return -1;
    }
    zip_file_set_mtime(za_, static_cast<zip_uint64_t>(idx), kStoredTime, 0);
    return idx;
  }

  Deflater& deflater_;
  zip_source_t* mem_ = nullptr;
  zip_t* za_ = nullptr;
  bool ok_ = true;
};

}  // namespace

const std::string* Package::find(std::string_view name) const {
  for (const auto& p : parts)
    if (sameName(p.first, name)) return &p.second;
  return nullptr;
}

std::string* Package::find(std::string_view name) {
  for (auto& p : parts)
    if (sameName(p.first, name)) return &p.second;
  return nullptr;
}

void Package::set(const std::string& name, std::string bytes) {
  if (auto* p = find(name)) *p = std::move(bytes);
  else parts.emplace_back(name, std::move(bytes));
}

bool Package::remove(std::string_view name) {
  for (auto it = parts.begin(); it != parts.end(); ++it)
    if (sameName(it->first, name)) {
      parts.erase(it);
      return true;
    }
  return false;
}

namespace {
enum class EntryRead { Done, Failed, NotOurs };
EntryRead readEntry(zip_t* za, zip_uint64_t index, const zip_stat_t& st, std::string& out);
}  // namespace

bool readPackage(std::string_view bytes, Package& out, PackageCheck* check) {
  out.parts.clear();
  PackageCheck result = PackageCheck::Damaged;
  zip_t* za = openArchive(bytes);
  if (!za) {
    if (check) *check = result;
    return false;
  }
  std::vector<zip_stat_t> stats;
  result = readDirectory(za, bytes.size(), stats);
  zip_uint64_t whole = 0;
  for (const zip_stat_t& st : stats)
    if (st.valid & ZIP_STAT_SIZE) {
      whole += st.size;
      if (result == PackageCheck::Ok && (st.size > kMaxWholePart || whole > kMaxWholePackage))
        result = PackageCheck::TooLarge;
    }
  bool ok = result == PackageCheck::Ok;
  const zip_int64_t n = static_cast<zip_int64_t>(stats.size());
  for (zip_int64_t i = 0; ok && i < n; ++i) {
    const zip_stat_t& st = stats[static_cast<std::size_t>(i)];
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;
    if (out.find(name)) continue;  // a repeated name: the first one holds
    std::string data;
    const EntryRead own = readEntry(za, static_cast<zip_uint64_t>(i), st, data);
    if (own == EntryRead::Failed) {
      ok = false;
      break;
    }
    if (own == EntryRead::Done) {
      out.parts.emplace_back(std::move(name), std::move(data));
      continue;
    }
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!f) {
      ok = false;
      break;
    }
    if (st.valid & ZIP_STAT_SIZE) data.reserve(static_cast<std::size_t>(st.size));
    char buf[65536];
    for (;;) {
      zip_int64_t r = zip_fread(f, buf, sizeof buf);
      if (r < 0) {
        ok = false;
        break;
      }
      if (r == 0) break;
      data.append(buf, static_cast<std::size_t>(r));
      // Declared sizes can lie: an entry that inflates past its declared
      // size stops here (the declared sizes are within the bounds).
      if (data.size() > ((st.valid & ZIP_STAT_SIZE) ? st.size : kMaxWholePart)) {
        ok = false;
        break;
      }
    }
    zip_fclose(f);
    if (ok) out.parts.emplace_back(std::move(name), std::move(data));
  }
  zip_discard(za);
  if (!ok) {
    out.parts.clear();
    if (result == PackageCheck::Ok) result = PackageCheck::Damaged;
  }
  if (check) *check = result;
  return ok;
}

std::string withCarriageReturnReferences(std::string xml) {
  if (xml.find('\r') == std::string::npos) return xml;
  std::string kept;
  kept.reserve(xml.size() + 64);
  for (char c : xml) {
    if (c == '\r') kept += "&#13;";
    else kept += c;
  }
  return kept;
}

std::optional<std::string> writePackage(const Package& p, bool compress) {
  BorrowedDeflater deflater;
  PackageWriter w(*deflater);
  for (const auto& [name, data] : p.parts)
    if (!w.add(name, data, compress)) return std::nullopt;
  return w.finish();
}

}  // namespace platform::zip

// ---------------------------------------------------------------------------
// LazyPackage

namespace platform::zip {
namespace {

// The name in lower case, for a look-up: written into the thread's one
// key, so that the many look-ups of a part by name allocate nothing once
// the key has grown to the longest name.
const std::string& lookUpKey(std::string_view n) {
  thread_local std::string key;
  key.assign(n);
  for (char& c : key) c = lowerAscii(c);
  return key;
}

// The name in lower case, to keep.
std::string lowerName(std::string_view n) { return lookUpKey(n); }

constexpr std::size_t kWindow = 32768;  // what deflate may refer back to

// Inflated bytes between checkpoints: a megabyte, or a 512th of a larger
// part (so that the checkpoints of a part hold no more than 16 MB).
std::uint64_t checkpointSpan(std::uint64_t size) { return std::max<std::uint64_t>(1u << 20, size / 512); }

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// The headers of the one entry of an archive of its own (its local header
// when `central` is false), deflated, named "part", of 1980-01-01.
std::string entryHeader(bool central, std::uint32_t crc, std::uint32_t stored, std::uint32_t size) {
  std::string h;
  put32(h, central ? 0x02014b50 : 0x04034b50);
  if (central) put16(h, 20);
  put16(h, 20);
  put16(h, 0);
  put16(h, ZIP_CM_DEFLATE);
  put16(h, 0x6000);  // 12:00
  put16(h, 0x21);    // 1980-01-01
  put32(h, crc);
  put32(h, stored);
  put32(h, size);
  put16(h, 4);
  put16(h, 0);
  if (central) {
    put16(h, 0);
    put16(h, 0);
    put16(h, 0);
    put32(h, 0);
    put32(h, 0);  // the local header's offset
  }
  return h + "part";
}

// Reads and drops what a stream gives before `from`, the stream being at
// `at` (a stream counts what it has inflated, which may run ahead of what
// it has given).
bool skipTo(LazyPackage::Stream& s, std::uint64_t at, std::uint64_t from) {
  char scratch[kInput];
  while (at < from) {
    const long r = s.read(scratch, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof scratch, from - at)));
    if (r < 0) return false;
    if (r == 0) break;
    at += static_cast<std::uint64_t>(r);
  }
  return true;
}

class MemoryStream : public LazyPackage::Stream {
 public:
  MemoryStream(std::string bytes, std::uint64_t from)
      : bytes_(std::move(bytes)), pos_(static_cast<std::size_t>(std::min<std::uint64_t>(from, bytes_.size()))) {}
  long read(char* buf, std::size_t n) override {
    const std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }

 private:
  std::string bytes_;
  std::size_t pos_;
};

}  // namespace

// A zip file and the library's archive over it: the file opened (its
// bytes, or the file itself, read where the library asks and never whole),
// or the one-entry archive of a part set from a stream.
//
// A file is held open, so that its bytes stay what they were at the open
// when a save (ours or another program's) puts a new file in its place:
// saves write a new file and rename it over the old one, whose data stay
// with the open file. A file changed in place instead (its size or time
// of change is no longer what it was) can no longer be trusted to hold
// what its directory declared: no part is read from it any more, nor copied
// from it into a save (changed()).
struct LazyPackage::Archive {
  std::string bytes;
  int fd = -1;
  std::uint64_t size = 0;
  struct timespec modified {};
  std::uint64_t offset = 0;  // of the library's reads
  zip_error_t error;
  zip_t* za = nullptr;
  Archive() { zip_error_init(&error); }
  ~Archive() {
    if (za) zip_discard(za);
    if (fd >= 0) ::close(fd);
    zip_error_fini(&error);
  }
  bool changed() const {
    struct stat now {};
    return fd >= 0 && (::fstat(fd, &now) != 0 || static_cast<std::uint64_t>(now.st_size) != size ||
                       now.st_mtim.tv_sec != modified.tv_sec || now.st_mtim.tv_nsec != modified.tv_nsec);
  }
  // The library's source of the file's bytes.
  static zip_int64_t read(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
};

zip_int64_t LazyPackage::Archive::read(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  Archive& a = *static_cast<Archive*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      a.offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const long long got = readFileAt(a.fd, a.offset, static_cast<char*>(data), static_cast<std::size_t>(len));
      if (got < 0) {
        zip_error_set(&a.error, ZIP_ER_READ, errno);
        return -1;
      }
      a.offset += static_cast<std::uint64_t>(got);
      return got;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (len < sizeof(zip_stat_t)) return -1;
      zip_stat_t* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = a.size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&a.error, data, len);
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t at = zip_source_seek_compute_offset(a.offset, a.size, data, len, &a.error);
      if (at < 0) return -1;
      a.offset = static_cast<std::uint64_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(a.offset);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&a.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

namespace {

// What an Inflater reads with: its zlib stream, the stored bytes read in and
// the window of the last 32 KB inflated. Kept when a part's read ends for
// the next read of the same thread, so that the reads of many small parts
// neither allocate 100 KB nor set up zlib's own state each time; a stream
// taken again is reset to what inflateInit2 gives.
struct InflateBuffers {
  z_stream z{};
  bool zinit = false;
  unsigned char input[kInput];
  unsigned char window[kWindow];
  InflateBuffers() = default;
  InflateBuffers(const InflateBuffers&) = delete;
  InflateBuffers& operator=(const InflateBuffers&) = delete;
  ~InflateBuffers() {
    if (zinit) inflateEnd(&z);
  }
  // A raw deflate stream (no header) at its start, nothing given it yet.
  bool start() {
    z.next_in = nullptr;
    z.avail_in = 0;
    z.next_out = nullptr;
    z.avail_out = 0;
    if (zinit) return inflateReset(&z) == Z_OK;
    zinit = inflateInit2(&z, -15) == Z_OK;
    return zinit;
  }
};

// The buffers of one read (a few are kept: reads seldom overlap).
using BorrowedInflateBuffers = Borrowed<InflateBuffers, 4>;

// A stored or deflated entry without encryption whose size and CRC-32 the
// directory gives, read whole from its stored bytes with the thread's
// spare buffers (the library's own reading sets up a new zlib stream and
// its buffers for every entry): Failed when it does not inflate whole or
// comes out other than the directory says; NotOurs for any other entry,
// which the library reads.
EntryRead readEntry(zip_t* za, zip_uint64_t index, const zip_stat_t& st, std::string& out) {
  constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  if ((st.valid & kNeeded) != kNeeded || st.encryption_method != ZIP_EM_NONE ||
      (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
    return EntryRead::NotOurs;
  zip_file_t* f = zip_fopen_index(za, index, ZIP_FL_COMPRESSED);
  if (!f) return EntryRead::Failed;
  BorrowedInflateBuffers b;
  const bool deflated = st.comp_method == ZIP_CM_DEFLATE;
  // A deflated entry that comes in one read and inflates to no more than
  // a part recently read or written: its text may be known already.
  const bool recent = deflated && (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > 0 &&
                      st.comp_size <= sizeof b->input && st.size <= RecentParts::kLargest;
  std::string_view whole;      // its deflated bytes, when read in one
  std::optional<uLong> known;  // the CRC-32 of a text taken from a recent part
  out.reserve(static_cast<std::size_t>(st.size));
  bool ok = !deflated || b->start(), ended = false;
  while (ok && !ended) {
    const zip_int64_t r = zip_fread(f, b->input, sizeof b->input);
    if (r < 0) ok = false;
    if (r <= 0) break;
    if (recent && out.empty() && static_cast<zip_uint64_t>(r) == st.comp_size) {
      whole = std::string_view(reinterpret_cast<const char*>(b->input), static_cast<std::size_t>(r));
      if (const RecentParts::Part* p = RecentParts::ofThisThread().findDeflated(whole)) {
        out = p->text;
        known = p->crc;
        ended = true;
        break;
      }
    }
    if (!deflated) {
      out.append(reinterpret_cast<const char*>(b->input), static_cast<std::size_t>(r));
    } else {
      b->z.next_in = b->input;
      b->z.avail_in = static_cast<uInt>(r);
      // Declared sizes can lie: an entry that inflates past its declared
      // size stops there (the declared sizes are within the bounds).
      while (ok && !ended && b->z.avail_in > 0) {
        b->z.next_out = b->window;
        b->z.avail_out = sizeof b->window;
        const int z = ::inflate(&b->z, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(b->window), sizeof b->window - b->z.avail_out);
        ended = z == Z_STREAM_END;
        ok = (z == Z_OK || ended) && out.size() <= st.size;
      }
    }
    if (out.size() > st.size) ok = false;
  }
  // A deflated entry whose stream ends only with the inflater's last output.
  while (ok && deflated && !ended) {
    b->z.next_out = b->window;
    b->z.avail_out = sizeof b->window;
    const int z = ::inflate(&b->z, Z_NO_FLUSH);
    out.append(reinterpret_cast<const char*>(b->window), sizeof b->window - b->z.avail_out);
    ended = z == Z_STREAM_END;
    ok = (z == Z_OK && b->z.avail_out == 0 && out.size() <= st.size) || ended;
  }
  zip_fclose(f);
  const uLong crc = known ? *known : crcOf(out);
  if (!ok || out.size() != st.size || crc != st.crc) return EntryRead::Failed;
  if (!known && !whole.empty()) RecentParts::ofThisThread().keep(out, whole, static_cast<std::uint32_t>(crc), false);
  return EntryRead::Done;
}

}  // namespace

long LazyPackage::Stream::appendTo(std::string& out, std::size_t n) {
  const std::size_t at = out.size();
  out.resize(at + n);
  const long r = read(out.data() + at, n);
  out.resize(at + static_cast<std::size_t>(std::max(0L, r)));
  return r;
}

// A part still in the archive, read from its stored bytes as the library
// gives them (stored or deflated): inflated here, checked against the
// directory's size and CRC-32 when read from its start to its end, with
// checkpoints of a deflated part's inflation kept in the part.
class LazyPackage::Inflater : public LazyPackage::Stream {
 public:
  Inflater(LazyPackage& pkg, std::size_t part) : pkg_(pkg), part_(part) {}
  ~Inflater() override {
    if (raw_) {
      if (rawOpen_) zip_source_close(raw_);
      zip_source_free(raw_);
    }
  }

  bool start(std::uint64_t from) {
    const Part& p = pkg_.parts_[part_];
    deflated_ = p.method == ZIP_CM_DEFLATE;
    raw_ = zip_source_zip(p.from->za, p.from->za, p.index, ZIP_FL_COMPRESSED, 0, -1);
    if (!raw_ || zip_source_open(raw_) != 0) return false;
    rawOpen_ = true;
    const Checkpoint* at = nullptr;
    if (deflated_)
      for (const Checkpoint& c : p.points)
        if (c.out <= from) at = &c;
    if (!buffers_->start()) return false;
    if (at) {
      if (!seekInput(at->in - (at->bits ? 1 : 0))) return false;
      if (at->bits) {
        unsigned char c;
        if (zip_source_read(raw_, &c, 1) != 1) return false;
        inflatePrime(&z_, at->bits, c >> (8 - at->bits));
      }
      inflateSetDictionary(&z_, reinterpret_cast<const Bytef*>(at->window.data()),
                           static_cast<uInt>(at->window.size()));
      in_ = at->in;
      out_ = at->out;
    } else if (!deflated_ && from > 0) {
      // Stored bytes are the part itself.
      if (!seekInput(std::min<std::uint64_t>(from, p.declared))) return false;
      in_ = out_ = std::min<std::uint64_t>(from, p.declared);
    }
    whole_ = out_ == 0;  // read from its start: checked at its end (what is skipped counts)
    // What lies between the checkpoint and the offset.
    return skipTo(*this, out_, from);
  }

  // The whole text of a small deflated part about to be read from its
  // start, into `out`, when its deflated bytes (read here, up to one input
  // buffer) are those of a part this thread deflated or inflated not long
  // ago, and that part's text has the size and CRC-32 the directory
  // declares: the same bytes inflate to the same text. Else false, and
  // reading goes on from what was read here.
  bool recall(std::string& out) {
    Part& p = pkg_.parts_[part_];
    if (!deflated_ || !whole_ || out_ != 0 || z_.avail_in != 0 || inputEnded_ || !p.sizeKnown || !p.crcKnown ||
        p.declared > RecentParts::kLargest)
      return false;
    std::size_t got = 0;
    while (got < kInput && !inputEnded_) {
      const zip_int64_t r = zip_source_read(raw_, input_ + got, kInput - got);
      if (r < 0) break;  // reading on finds it again
      if (r == 0) inputEnded_ = true;
      got += static_cast<std::size_t>(r);
    }
    z_.next_in = input_;
    z_.avail_in = static_cast<uInt>(got);
    if (!inputEnded_ || got == 0) return false;
    const RecentParts::Part* known =
        RecentParts::ofThisThread().findDeflated(std::string_view(reinterpret_cast<const char*>(input_), got));
    if (!known || known->text.size() != p.declared || known->crc != p.crc) return false;
    out = known->text;
    z_.avail_in = 0;
    in_ = got;
    out_ = p.declared;
    pkg_.inflated_ += p.declared;
    ended_ = true;
    p.verified = true;
    return true;
  }

  long read(char* buf, std::size_t n) override {
    return give(n, [&](const unsigned char* from, std::size_t k, std::size_t got) { std::memcpy(buf + got, from, k); });
  }
  long appendTo(std::string& out, std::size_t n) override {
    const std::size_t at = out.size();
    const long r = give(n, [&](const unsigned char* from, std::size_t k, std::size_t) {
      out.append(reinterpret_cast<const char*>(from), k);
    });
    if (r < 0) out.resize(at);
    return r;
  }

 private:
  // Up to n bytes, each run of them handed to put(bytes, count, given so
  // far); as read answers.
  template <typename Put>
  long give(std::size_t n, Put put) {
    std::size_t got = 0;
    while (got < n) {
      if (failed_) return -1;
      if (pending_ > 0) {
        const std::size_t k = std::min(n - got, pending_);
        put((ahead_ ? ahead_->front() : window_) + from_, k, got);
        from_ += k;
        pending_ -= k;
        got += k;
        continue;
      }
      if (ended_) break;
      if (!produce()) return fail();
    }
    return static_cast<long>(got);
  }

  long fail() {
    failed_ = true;
    pkg_.markUnreadable(part_);
    return -1;
  }

  bool seekInput(std::uint64_t at) {
    if (zip_source_seek(raw_, static_cast<zip_int64_t>(at), SEEK_SET) == 0) return true;
    // A source that cannot seek: read up to the offset.
    zip_source_close(raw_);
    if (zip_source_open(raw_) != 0) {
      rawOpen_ = false;
      return false;
    }
    unsigned char scratch[kInput];
    for (std::uint64_t left = at; left > 0;) {
      const zip_int64_t r = zip_source_read(raw_, scratch, std::min<std::uint64_t>(sizeof scratch, left));
      if (r <= 0) return false;
      left -= static_cast<std::uint64_t>(r);
    }
    return true;
  }

  // More inflated bytes into the window (or the next block of the read
  // ahead); false when the part is damaged.
  bool produce() {
    Part& p = pkg_.parts_[part_];
    if (!ahead_ && deflated_ && !triedAhead_ && out_ >= kAheadAfter) startAhead(p);
    if (ahead_) return takeBlock(p);
    if (!inputEnded_ && z_.avail_in == 0) {
      const zip_int64_t r = zip_source_read(raw_, input_, kInput);
      if (r < 0) return false;
      if (r == 0) inputEnded_ = true;
      z_.next_in = input_;
      z_.avail_in = static_cast<uInt>(r);
    }
    std::size_t produced = 0;
    if (pos_ == kWindow) pos_ = 0;
    if (deflated_) {
      z_.next_out = window_ + pos_;
      z_.avail_out = static_cast<uInt>(kWindow - pos_);
      const uInt availIn = z_.avail_in;
      const int ret = ::inflate(&z_, Z_BLOCK);
      in_ += availIn - z_.avail_in;
      produced = kWindow - pos_ - z_.avail_out;
      if (ret == Z_STREAM_END) ended_ = true;
      else if (ret == Z_BUF_ERROR ? inputEnded_ && z_.avail_in == 0 : ret != Z_OK)
        return false;  // cut short, or bad data
    } else {
      if (z_.avail_in == 0 && inputEnded_) {
        ended_ = true;
      } else {
        produced = std::min<std::size_t>(z_.avail_in, kWindow - pos_);
        std::memcpy(window_ + pos_, z_.next_in, produced);
        z_.next_in += produced;
        z_.avail_in -= static_cast<uInt>(produced);
        in_ += produced;
      }
    }
    from_ = pos_;
    pos_ += produced;
    pending_ = produced;
    out_ += produced;
    pkg_.inflated_ += produced;
    if (whole_) crc_ = crc32_gzip_refl(static_cast<std::uint32_t>(crc_), window_ + from_, produced);
    if (out_ > p.declared) return false;  // more than the directory declares
    if (deflated_ && !ended_ && (z_.data_type & 128) && !(z_.data_type & 64) &&
        out_ >= (p.points.empty() ? 0 : p.points.back().out) + checkpointSpan(p.declared)) {
      Checkpoint c;
      c.in = in_;
      c.out = out_;
      c.bits = z_.data_type & 7;
      c.window.assign(reinterpret_cast<const char*>(window_) + pos_, kWindow - pos_);
      c.window.append(reinterpret_cast<const char*>(window_), pos_);
      p.points.push_back(std::move(c));
    }
    return endChecked(p);
  }
  // At the end of a part read from its start: whole as the directory says.
  bool endChecked(Part& p) {
    if (ended_ && whole_) {
      if ((p.sizeKnown && out_ != p.declared) || (p.crcKnown && crc_ != p.crc)) return false;
      p.verified = true;
    }
    return true;
  }

  // A deflated part of more than kAheadFrom bytes read from its start is
  // inflated ahead of its reader by a thread of its own, in blocks
  // (ReadAhead), while the reader works on what came before, from the
  // first kAheadAfter bytes on (a read of a sheet's head alone, which
  // ends within them, starts no thread). The stored
  // bytes are read here (the library's reading is not shared with the
  // thread) and given to the thread a little ahead of its need. (A read
  // from a checkpoint is most often a piece of the part, and inflated as
  // it is asked for.)
  static constexpr std::uint64_t kAheadFrom = 8u << 20, kAheadAfter = 1u << 20;
  static constexpr std::size_t kFeed = 128u << 10, kFedAhead = 256u << 10;
  struct ReadAhead;
  void startAhead(const Part& p) {
    triedAhead_ = true;
    if (!whole_ || p.declared < kAheadFrom || usableCores() < 2) return;
    auto ahead = std::make_unique<ReadAhead>();
    ahead->in = in_;
    ahead->out = out_;
    ahead->lastPoint = p.points.empty() ? 0 : p.points.back().out;
    ahead->span = checkpointSpan(p.declared);
    ahead->crc = static_cast<std::uint32_t>(crc_);  // of what was inflated here before
    if (z_.avail_in) ahead->give(std::string(reinterpret_cast<const char*>(z_.next_in), z_.avail_in), false);
    z_.avail_in = 0;
    if (!feed(*ahead)) {
      failed_ = true;
      return;
    }
    if (ahead->begin(z_)) ahead_ = std::move(ahead);
  }
  // Stored bytes read and given to the thread, up to kFedAhead waiting.
  bool feed(ReadAhead& ahead) {
    while (!inputEnded_ && ahead.waiting() < kFedAhead) {
      std::string bytes(kFeed, '\0');
      const zip_int64_t r = zip_source_read(raw_, bytes.data(), kFeed);
      if (r < 0) return false;
      if (r == 0) inputEnded_ = true;
      bytes.resize(static_cast<std::size_t>(r));
      ahead.give(std::move(bytes), inputEnded_);
    }
    return true;
  }
  // The next block the thread inflated; false when the part is damaged.
  bool takeBlock(Part& p) {
    ReadAhead::Block* b = nullptr;
    for (;;) {
      if (!feed(*ahead_)) return false;
      bool starving = false;
      if ((b = ahead_->next(starving)) || !starving) break;
    }
    if (!b || b->damaged) return false;
    from_ = 0;
    pending_ = b->data.size();
    out_ += b->data.size();
    pkg_.inflated_ += b->data.size();
    crc_ = b->crc;                        // (read from its start: what the thread took of all it inflated)
    if (out_ > p.declared) return false;  // more than the directory declares
    for (Checkpoint& c : b->points) p.points.push_back(std::move(c));
    b->points.clear();
    ended_ = b->ended;
    return endChecked(p);
  }

  // The inflate of the rest of a part on a thread of its own, a few blocks
  // ahead of the reader, with the checkpoints the blocks pass (as produce
  // makes them). The thread has the zlib stream to itself until it ends;
  // the reader gives it the stored bytes and takes the blocks in order.
  struct ReadAhead {
    static constexpr std::size_t kBlock = 128u << 10, kAhead = 2;
    struct Block {
      std::string data;
      std::vector<Checkpoint> points;
      std::uint32_t crc = 0;  // of the part up to the block's end
      bool ended = false, damaged = false;
    };
    std::uint64_t in = 0, out = 0, lastPoint = 0, span = 0;  // the thread's own, once begun
    std::uint32_t crc = 0;

    ~ReadAhead() {
      if (!thread_.joinable()) return;
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      changed_.notify_all();
      thread_.join();
    }
    bool begin(z_stream& z) {
      try {
        thread_ = std::thread([this, &z] { run(z); });
      } catch (const std::system_error&) {
        return false;
      }
      return true;
    }
    // Stored bytes for the thread, the last when `ended`.
    void give(std::string bytes, bool ended) {
      {
        std::lock_guard lock(mutex_);
        waiting_ += bytes.size();
        input_.push_back(std::move(bytes));
        inputEnded_ = ended;
      }
      changed_.notify_all();
    }
    std::size_t waiting() {
      std::lock_guard lock(mutex_);
      return waiting_;
    }
    // The block now read from; valid until next() is called again.
    const unsigned char* front() const { return reinterpret_cast<const unsigned char*>(reading_->data.data()); }
    // The next block (the one read before given back), or nullptr after
    // the last, or when the thread waits for stored bytes (`starving`).
    Block* next(bool& starving) {
      std::unique_lock lock(mutex_);
      if (reading_) spare_.push_back(std::move(reading_));
      changed_.notify_all();
      changed_.wait(lock, [&] { return !ready_.empty() || finished_ || (starved_ && input_.empty()); });
      if (ready_.empty()) {
        starving = !finished_;
        return nullptr;
      }
      reading_ = std::move(ready_.front());
      ready_.pop_front();
      changed_.notify_all();
      return reading_.get();
    }

   private:
    void run(z_stream& z) {
      for (;;) {
        std::unique_ptr<Block> b;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopping_ || ready_.size() < kAhead; });
          if (stopping_) break;
          if (!spare_.empty()) {
            b = std::move(spare_.back());
            spare_.pop_back();
          }
        }
        bool last = true;
        try {
          if (!b) b = std::make_unique<Block>();
          last = fill(z, *b);
        } catch (const std::bad_alloc&) {  // no room: the part is not read on
          break;
        }
        {
          std::lock_guard lock(mutex_);
          ready_.push_back(std::move(b));
          finished_ = last;
        }
        changed_.notify_all();
        if (last) return;
      }
      {
        std::lock_guard lock(mutex_);
        finished_ = true;
      }
      changed_.notify_all();
    }
    // More stored bytes for the stream when it has used what it had: false
    // when there are none and will be none, or the reader stops it.
    bool more(z_stream& z) {
      std::unique_lock lock(mutex_);
      if (input_.empty() && !inputEnded_) {
        starved_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return stopping_ || !input_.empty() || inputEnded_; });
        starved_ = false;
      }
      if (stopping_ || input_.empty()) return false;
      using_ = std::move(input_.front());
      input_.pop_front();
      waiting_ -= using_.size();
      z.next_in = reinterpret_cast<Bytef*>(using_.data());
      z.avail_in = static_cast<uInt>(using_.size());
      return true;
    }
    // A block inflated; true when it is the last (the part's end, or
    // damage found, or the reader stopped the thread).
    bool fill(z_stream& z, Block& b) {
      b.data.resize(kBlock);
      b.points.clear();
      b.ended = b.damaged = false;
      std::size_t len = 0;
      while (len < kBlock) {
        if (z.avail_in == 0 && !more(z) && stopping()) {
          b.damaged = true;  // not given to the reader
          break;
        }
        z.next_out = reinterpret_cast<Bytef*>(b.data.data() + len);
        z.avail_out = static_cast<uInt>(kBlock - len);
        const uInt availIn = z.avail_in;
        const int ret = ::inflate(&z, Z_BLOCK);
        in += availIn - z.avail_in;
        const std::size_t produced = kBlock - len - z.avail_out;
        len += produced;
        out += produced;
        if (ret == Z_STREAM_END) {
          b.ended = true;
          break;
        }
        if (ret != Z_OK && !(ret == Z_BUF_ERROR && z.avail_in == 0 && !inputOver())) {
          b.damaged = true;  // cut short (no stored bytes left), or bad data
          break;
        }
        // (The window of a checkpoint is the 32 KB before it, or all there
        // is from the part's start: never less, as after a start from a
        // checkpoint with less than 32 KB inflated here.)
        const bool windowWhole = tail_.size() + std::min(len, kWindow) >= std::min<std::uint64_t>(kWindow, out);
        if ((z.data_type & 128) && !(z.data_type & 64) && out >= lastPoint + span && windowWhole) {
          Checkpoint c;
          c.in = in;
          c.out = out;
          c.bits = z.data_type & 7;
          // The 32 KB before it: the tail of what came before, then this block.
          const std::size_t own = std::min(len, kWindow);
          c.window.assign(tail_, tail_.size() - std::min(tail_.size(), kWindow - own), std::string::npos);
          c.window.append(b.data, len - own, own);
          lastPoint = out;
          b.points.push_back(std::move(c));
        }
      }
      b.data.resize(len);
      b.crc = crc = crcOf(b.data, crc);
      if (len >= kWindow) {
        tail_.assign(b.data, len - kWindow, kWindow);
      } else {
        tail_.append(b.data);
        if (tail_.size() > kWindow) tail_.erase(0, tail_.size() - kWindow);
      }
      return b.ended || b.damaged;
    }
    bool stopping() {
      std::lock_guard lock(mutex_);
      return stopping_;
    }
    // Whether every stored byte has been given and taken.
    bool inputOver() {
      std::lock_guard lock(mutex_);
      return inputEnded_ && input_.empty();
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Block>> ready_;
    std::vector<std::unique_ptr<Block>> spare_;
    std::unique_ptr<Block> reading_;
    std::deque<std::string> input_;  // given, not yet taken
    std::size_t waiting_ = 0;        // their bytes
    std::string using_, tail_;       // the stored bytes being inflated; the last 32 KB inflated
    bool stopping_ = false, finished_ = false, inputEnded_ = false, starved_ = false;
  };

  LazyPackage& pkg_;
  std::size_t part_;
  zip_source_t* raw_ = nullptr;
  bool rawOpen_ = false, deflated_ = false;
  BorrowedInflateBuffers buffers_;
  z_stream& z_ = buffers_->z;
  unsigned char* const input_ = buffers_->input;
  unsigned char* const window_ = buffers_->window;
  std::size_t pos_ = 0, from_ = 0, pending_ = 0;
  std::uint64_t in_ = 0, out_ = 0;
  uLong crc_ = 0;
  bool whole_ = false, inputEnded_ = false, ended_ = false, failed_ = false, triedAhead_ = false;
  // Declared last: it ends (its thread joined) before the buffers go.
  std::unique_ptr<ReadAhead> ahead_;
};

// A part stored by a method other than deflate, inflated by the library
// (which checks its CRC-32); skipped up to the offset.
class LazyPackage::LibraryStream : public LazyPackage::Stream {
 public:
  LibraryStream(LazyPackage& pkg, std::size_t part, zip_file_t* f) : pkg_(pkg), part_(part), f_(f) {}
  ~LibraryStream() override { zip_fclose(f_); }
  bool start(std::uint64_t from) {
    whole_ = from == 0;
    return skipTo(*this, out_, from);
  }
  long read(char* buf, std::size_t n) override {
    if (failed_) return -1;
    Part& p = pkg_.parts_[part_];
    const zip_int64_t r = zip_fread(f_, buf, n);
    if (r < 0 || out_ + static_cast<std::uint64_t>(r) > p.declared || (r == 0 && p.sizeKnown && out_ != p.declared)) {
      failed_ = true;
      pkg_.markUnreadable(part_);
      return -1;
    }
    out_ += static_cast<std::uint64_t>(r);
    pkg_.inflated_ += static_cast<std::uint64_t>(r);
    if (r == 0 && whole_) p.verified = true;
    return static_cast<long>(r);
  }

 private:
  LazyPackage& pkg_;
  std::size_t part_;
  zip_file_t* f_;
  std::uint64_t out_ = 0;
  bool whole_ = false, failed_ = false;
};

LazyPackage::LazyPackage() = default;
LazyPackage::~LazyPackage() = default;

void LazyPackage::clear() {
  parts_.clear();
  source_.reset();
  byName_.clear();
  damaged_ = tooLarge_ = false;
  inflated_ = 0;
  namesChanged();
}

bool LazyPackage::open(std::string bytes) {
  clear();
  source_ = std::make_shared<Archive>();
  source_->bytes = std::move(bytes);
  source_->size = source_->bytes.size();
  source_->za = openArchive(source_->bytes);
  return openSource();
}

bool LazyPackage::openFile(int fd) {
  clear();
  source_ = std::make_shared<Archive>();
  Archive& a = *source_;
  a.fd = fd;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    clear();
    return false;
  }
  a.size = static_cast<std::uint64_t>(st.st_size);
  a.modified = st.st_mtim;
  const ReadAt read = [fd](std::uint64_t at, std::size_t n, std::string& scratch) {
    scratch.resize(n);
    const long long got = readFileAt(fd, at, scratch.data(), n);
    scratch.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return std::string_view(scratch);
  };
  if (plausibleDirectory(a.size, read)) {
    zip_error_t err;
    zip_error_init(&err);
    a.za = openArchive(zip_source_function_create(&Archive::read, &a, &err), err);
    zip_error_fini(&err);
  }
  return openSource();
}

bool LazyPackage::openSource() {
  if (!source_->za) {
    clear();
    return false;
  }
  std::vector<zip_stat_t> stats;
  if (const PackageCheck check = readDirectory(source_->za, source_->size, stats); check != PackageCheck::Ok) {
    clear();
    tooLarge_ = check == PackageCheck::TooLarge;
    return false;
  }
  for (const zip_stat_t& st : stats) {
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;
    // An entry that needs a password or a method the library lacks could
    // never be read.
    if (((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) ||
        ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))) {
      clear();
      return false;
    }
    std::string key = lowerName(name);
    if (byName_.count(key)) continue;  // a repeated name: the first one holds
    Part p;
    p.name = std::move(name);
    p.from = source_;
    p.index = st.index;
    p.sizeKnown = st.valid & ZIP_STAT_SIZE;
    p.declared = p.sizeKnown ? st.size : kMaxInflated;
    p.crcKnown = st.valid & ZIP_STAT_CRC;
    p.crc = p.crcKnown ? st.crc : 0;
    p.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_DEFLATE;
    p.inSource = true;
    byName_.emplace(std::move(key), parts_.size());
    parts_.push_back(std::move(p));
  }
  namesChanged();
  return true;
}

LazyPackage::Part* LazyPackage::part(std::string_view name) {
  auto it = byName_.find(lookUpKey(name));
  return it == byName_.end() ? nullptr : &parts_[it->second];
}
const LazyPackage::Part* LazyPackage::part(std::string_view name) const {
  auto it = byName_.find(lookUpKey(name));
  return it == byName_.end() ? nullptr : &parts_[it->second];
}

bool LazyPackage::contains(std::string_view name) const { return part(name) != nullptr; }

std::uint64_t LazyPackage::declaredSize(std::string_view name) const {
  const Part* p = part(name);
  if (!p) return 0;
  return p->changed || p->kept ? p->bytes.size() : p->declared;
}

namespace {
// A stream read to its end, its bytes appended to out (dropped when out is
// null); false when it breaks.
bool drain(LazyPackage::Stream& in, std::string* out) {
  char buf[65536];
  for (;;) {
    const long r = in.read(buf, sizeof buf);
    if (r < 0) return false;
    if (r == 0) return true;
    if (out) out->append(buf, static_cast<std::size_t>(r));
  }
}
}  // namespace

// A part in the source, inflated (callers take parts set or kept from
// their bytes).
bool LazyPackage::inflate(const Part& p, std::string& out) {
  out.clear();
  std::unique_ptr<Stream> in = stream(p.name);
  if (!in) return false;
  if (auto* inflater = dynamic_cast<Inflater*>(in.get()); inflater && inflater->recall(out)) return true;
  if (p.sizeKnown) out.reserve(static_cast<std::size_t>(p.declared));
  if (drain(*in, &out)) return true;
  std::string().swap(out);
  return false;
}

bool LazyPackage::verify(Part& p) {
  if (p.verified || !p.inSource || p.changed) return true;
  if (p.unreadable) return false;
  std::unique_ptr<Stream> in = stream(p.name);
  return in && drain(*in, nullptr) && p.verified;
}

bool LazyPackage::tooLargeToRead(const Part& p) { return !p.changed && !p.kept && p.declared > kMaxWholePart; }

bool LazyPackage::tooLargeToRead(std::string_view name) const {
  const Part* p = part(name);
  return p && tooLargeToRead(*p);
}

std::uint64_t LazyPackage::newNamesStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

const std::string* LazyPackage::find(std::string_view name) {
  Part* p = part(name);
  if (!p) return nullptr;
  if (tooLargeToRead(*p)) {
    tooLarge_ = true;
    return nullptr;
  }
  if (!p->changed && !p->kept) {
    if (p->unreadable || !inflate(*p, p->bytes)) {
      p->unreadable = true;
      return nullptr;
    }
    p->kept = true;
  }
  return &p->bytes;
}

bool LazyPackage::read(std::string_view name, std::string& out) {
  Part* p = part(name);
  if (!p) return false;
  if (p->changed || p->kept) {
    out = p->bytes;
    return true;
  }
  if (tooLargeToRead(*p)) {
    tooLarge_ = true;
    return false;
  }
  return !p->unreadable && inflate(*p, out);
}

void LazyPackage::set(const std::string& name, std::string bytes) {
  if (Part* p = part(name)) {
    p->bytes = std::move(bytes);
    p->changed = true;
    p->inSource = false;
    p->from.reset();
    std::vector<Checkpoint>().swap(p->points);
    return;
  }
  Part p;
  p.name = name;
  p.bytes = std::move(bytes);
  p.changed = true;
  byName_.emplace(lowerName(name), parts_.size());
  parts_.push_back(std::move(p));
  namesChanged();
}

bool LazyPackage::remove(std::string_view name) {
  auto it = byName_.find(lookUpKey(name));
  if (it == byName_.end()) return false;
  Part& p = parts_[it->second];
  p.removed = true;
  p.from.reset();
  std::string().swap(p.bytes);
  std::vector<Checkpoint>().swap(p.points);
  byName_.erase(it);
  namesChanged();
  return true;
}

std::vector<std::string> LazyPackage::names() const {
  std::vector<std::string> out;
  for (const Part& p : parts_)
    if (!p.removed) out.push_back(p.name);
  return out;
}

std::unique_ptr<LazyPackage::Stream> LazyPackage::stream(std::string_view name, std::uint64_t from) {
  Part* p = part(name);
  if (!p) return nullptr;
  if (p->changed || p->kept) return std::make_unique<MemoryStream>(p->bytes, from);
  const std::size_t index = static_cast<std::size_t>(p - parts_.data());
  if (p->from && p->from->changed()) {
    markUnreadable(index);
    return nullptr;
  }
  if (p->from && (p->method == ZIP_CM_DEFLATE || p->method == ZIP_CM_STORE)) {
    auto in = std::make_unique<Inflater>(*this, index);
    if (in->start(from)) return in;
  } else if (zip_file_t* f = p->from ? zip_fopen_index(p->from->za, p->index, 0) : nullptr) {
    auto in = std::make_unique<LibraryStream>(*this, index, f);
    if (in->start(from)) return in;
  }
  markUnreadable(index);
  return nullptr;
}

bool LazyPackage::setStreamed(const std::string& name, const std::function<bool(const Put& put)>& rest,
                              const std::function<bool(const Put& put)>& lead) {
  constexpr std::uint64_t kMaxEntry = 0xFFFFFFFFu;  // what an entry without zip64 holds
  // The text from the point on is deflated first; the text before it is a
  // stream of its own flushed to a byte boundary, which the rest follows
  // as it stands (it refers to nothing before it).
  BorrowedDeflater deflater;
  std::string body;
  // A part written again is about as large as it was.
  const Part* was = part(name);
  DeflateStream after(*deflater, body, was ? was->declared : 0);
  auto putAfter = [&](std::string_view t) { return after.put(t) && after.size() < kMaxEntry; };
  if (!rest(putAfter)) return false;
  // A part without a lead takes the deflated form of the same text deflated
  // here not long ago (most parts a workbook writes again are as they were
  // the last time), as a part set whole does.
  RecentParts& recent = RecentParts::ofThisThread();
  const std::optional<std::string_view> text = lead ? std::nullopt : after.held();
  if (const RecentParts::Part* known = text ? recent.findText(*text) : nullptr) {
    after.endAs(known->deflated);
  } else {
    if (!after.end(true)) return false;
    if (text && text->size() <= RecentParts::kLargest)  // still held: ended as it came
      recent.keep(*text, body, static_cast<std::uint32_t>(after.crc()), true);
  }
  std::string data;
  DeflateStream before(*deflater, data);
  auto putBefore = [&](std::string_view t) { return before.put(t) && before.size() < kMaxEntry; };
  if (lead && (!lead(putBefore) || !before.end(false))) return false;
  const std::uint64_t size = before.size() + after.size();
  if (size >= kMaxEntry || data.size() + body.size() >= kMaxEntry) return false;
  const uLong crc = ::crc32_combine(before.crc(), after.crc(), static_cast<z_off_t>(after.size()));
  const auto stored = static_cast<std::uint32_t>(data.size() + body.size());

  auto own = std::make_shared<Archive>();
  std::string& zip = own->bytes;
  const std::string local =
      entryHeader(false, static_cast<std::uint32_t>(crc), stored, static_cast<std::uint32_t>(size));
  const std::string central =
      entryHeader(true, static_cast<std::uint32_t>(crc), stored, static_cast<std::uint32_t>(size));
  zip.reserve(local.size() + stored + central.size() + 22);
  preferHugePages(zip);
  zip += local;
  zip += data;
  std::string().swap(data);
  zip += body;
  std::string().swap(body);
  const auto centralAt = static_cast<std::uint32_t>(zip.size());
  zip += central;
  put32(zip, 0x06054b50);
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, 1);
  put16(zip, 1);
  put32(zip, static_cast<std::uint32_t>(central.size()));
  put32(zip, centralAt);
  put16(zip, 0);
  own->za = openArchive(zip);
  if (!own->za) return false;

  Part* p = part(name);
  if (!p) {
    Part fresh;
    fresh.name = name;
    byName_.emplace(lowerName(name), parts_.size());
    parts_.push_back(std::move(fresh));
    namesChanged();
    p = &parts_.back();
  }
  p->from = std::move(own);
  p->index = 0;
  p->declared = size;
  p->crc = static_cast<std::uint32_t>(crc);
  p->method = ZIP_CM_DEFLATE;
  p->sizeKnown = p->crcKnown = true;
  p->inSource = p->verified = true;
  p->changed = p->kept = p->unreadable = false;
  std::string().swap(p->bytes);
  std::vector<Checkpoint>().swap(p->points);
  return true;
}

std::optional<std::string> LazyPackage::write(std::string_view first) {
  std::vector<Part*> order;
  if (Part* f = part(first)) order.push_back(f);
  for (Part& p : parts_)
    if (!p.removed && &p != (order.empty() ? nullptr : order.front())) order.push_back(&p);
  // No part is copied that was not found whole.
  for (Part* p : order)
    if (!verify(*p)) {
      damaged_ = true;
      return std::nullopt;
    }
  if (damaged_ || tooLarge_) return std::nullopt;
  BorrowedDeflater deflater;
  PackageWriter w(*deflater);
  for (const Part* p : order) {
    const bool added =
        p->inSource && !p->changed ? w.copy(p->name, p->from->za, p->index, p->method) : w.add(p->name, p->bytes, true);
    if (!added) return std::nullopt;
  }
  std::optional<std::string> out = w.finish();
  // The parts copied were read from the file as the save went: they are
  // what it held at the open only while it is unchanged.
  if (out && source_ && source_->changed()) {
    damaged_ = true;
    return std::nullopt;
  }
  return out;
}

}  // namespace platform::zip
