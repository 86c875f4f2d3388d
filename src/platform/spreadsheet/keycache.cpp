#include "platform/spreadsheet/keycache.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>

namespace platform::xlsx {

namespace {
constexpr std::size_t kSecretBytes = 32;
}

SpunHashCache::SpunHashCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  secret_.assign(kSecretBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(secret_.data()), static_cast<int>(kSecretBytes)) != 1)
    secret_.clear();
  entries_.reserve(capacity_);
}

// The entries wipe their secrets as they go.
SpunHashCache::~SpunHashCache() = default;

SpunHashCache& SpunHashCache::process() {
  static SpunHashCache cache;
  return cache;
}

SecretBytes SpunHashCache::tag(std::string_view password) const {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  SecretBytes t;
  if (HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
           reinterpret_cast<const unsigned char*>(password.data()), password.size(), out, &len))
    t.assign(reinterpret_cast<char*>(out), len);
  OPENSSL_cleanse(out, sizeof out);
  return t;
}

void SpunHashCache::wipe(Entry& e) {
  e.hash.wipe();
  e.passwordTag.wipe();
}

std::optional<SecretBytes> SpunHashCache::find(std::string_view algorithm, std::string_view salt, unsigned spinCount,
                                               std::string_view password) {
  if (secret_.empty()) return std::nullopt;
  const SecretBytes t = tag(password);
  if (t.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& e : entries_)
    if (e.spinCount == spinCount && e.algorithm == algorithm && e.salt == salt && e.passwordTag.size() == t.size() &&
        CRYPTO_memcmp(e.passwordTag.data(), t.data(), t.size()) == 0) {
      e.used = ++clock_;
      return e.hash;
    }
  return std::nullopt;
}

void SpunHashCache::keep(std::string_view algorithm, std::string_view salt, unsigned spinCount,
                         std::string_view password, std::string_view hash) {
  if (secret_.empty() || hash.empty()) return;
  SecretBytes t = tag(password);
  if (t.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* slot = nullptr;
  for (auto& e : entries_)
    if (e.spinCount == spinCount && e.algorithm == algorithm && e.salt == salt && e.passwordTag == t) slot = &e;
  if (!slot && entries_.size() < capacity_) slot = &entries_.emplace_back();
  if (!slot) slot = &*std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.used < b.used; });
  wipe(*slot);
  slot->algorithm = algorithm;
  slot->salt = salt;
  slot->spinCount = spinCount;
  slot->passwordTag = std::move(t);
  slot->hash.assign(hash.data(), hash.size());
  slot->used = ++clock_;
}

void SpunHashCache::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();  // each entry's secrets are wiped as it goes
}

std::size_t SpunHashCache::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

}  // namespace platform::xlsx
