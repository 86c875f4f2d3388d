#pragma once
// Bytes of key material: passwords, spun hashes, keys. Every buffer such a
// string lets go of is wiped first, whether it is freed, outgrown or held in
// the string itself (short strings), so no key is left in freed memory.

#include <openssl/crypto.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace platform::xlsx {

template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    OPENSSL_cleanse(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

using WipedString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

class SecretBytes : public WipedString {
 public:
  using WipedString::WipedString;
  SecretBytes() = default;
  SecretBytes(const WipedString& s) : WipedString(s) {}
  SecretBytes(WipedString&& s) noexcept : WipedString(std::move(s)) {}
  explicit SecretBytes(std::string_view s) : WipedString(s.data(), s.size()) {}
  SecretBytes(const SecretBytes&) = default;
  SecretBytes(SecretBytes&&) noexcept = default;
  SecretBytes& operator=(const SecretBytes&) = default;
  SecretBytes& operator=(SecretBytes&&) noexcept = default;
  // The bytes in the string itself (a short one) are wiped too.
  ~SecretBytes() { wipe(); }
  // Wipes the bytes and empties the string.
  void wipe() noexcept {
    OPENSSL_cleanse(data(), capacity());
    clear();
  }
};

}  // namespace platform::xlsx
