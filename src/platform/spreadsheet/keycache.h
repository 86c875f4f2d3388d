#pragma once
// The spun password hashes of agile encryption, kept in memory for the life
// of the process. Spinning a password (100 000 rounds of SHA-512) costs tens
// of milliseconds, and the protected workbooks are opened again and again
// with one password; a file keeps its password salt from save to save, so
// one spin serves every later open and save of it.
//
// An entry is found only with the same hash algorithm, salt, spin count and
// password. The password itself is not kept: it is compared through a
// digest keyed with a secret drawn when the cache is made, so a wrong
// password never finds another password's hash. Only hashes that opened a
// file (or that a save just spun) are kept, a handful at most; an entry is
// wiped when it makes room for another and when the process ends. Every
// copy is wiped as well: hashes, tags and the secret live in SecretBytes
// (secret.h), which wipe each buffer they let go of, so a look-up leaves no
// hash in freed memory. Nothing of the cache is written, logged or shown.
// Every open still reads, decrypts and checks the whole file: only the spin
// is saved.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spreadsheet/secret.h"

namespace platform::xlsx {

class SpunHashCache {
 public:
  explicit SpunHashCache(std::size_t capacity = 8);
  ~SpunHashCache();
  SpunHashCache(const SpunHashCache&) = delete;
  SpunHashCache& operator=(const SpunHashCache&) = delete;

  // The cache every workbook of the process shares.
  static SpunHashCache& process();

  // The hash kept for this password spun with these, or nothing.
  std::optional<SecretBytes> find(std::string_view algorithm, std::string_view salt, unsigned spinCount,
                                  std::string_view password);
  // Keeps a hash; the entry used least recently makes room when the cache is full.
  void keep(std::string_view algorithm, std::string_view salt, unsigned spinCount, std::string_view password,
            std::string_view hash);
  // Wipes every entry (the next open of each file spins its password again).
  void clear();
  std::size_t size() const;

 private:
  struct Entry {
    std::string algorithm, salt;
    unsigned spinCount = 0;
    SecretBytes passwordTag, hash;
    std::uint64_t used = 0;
  };
  SecretBytes tag(std::string_view password) const;
  static void wipe(Entry& e);

  mutable std::mutex mutex_;
  const std::size_t capacity_;
  SecretBytes secret_;  // empty when no random secret could be drawn: nothing is kept
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
};

}  // namespace platform::xlsx
