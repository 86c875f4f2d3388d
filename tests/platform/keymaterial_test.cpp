// Key material never stays in freed memory: this program replaces the
// global operator delete and, while a scan is armed, looks through every
// block freed for the bytes of the password (as UTF-16), its spun hash, the
// key-encrypting keys, the data key and the HMAC key of one encrypted
// workbook, which the test derives itself from the file's encryption
// information. Memory OpenSSL frees (it wipes its own) and the stack are
// beyond this check.
#include <malloc.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/keycache.h"
#include "platform/spreadsheet/xlsx.h"
#include "spreadsheet_fixture.h"

namespace {

struct Pattern {
  const char* what;
  unsigned char bytes[64];
  std::size_t size;
  std::size_t found;
};
// Fixed storage: nothing of the patterns passes through the heap.
Pattern patterns[8];
int patternCount = 0;
bool armed = false;

void scan(const void* p, std::size_t n) {
  for (int i = 0; i < patternCount; ++i)
    if (n >= patterns[i].size && ::memmem(p, n, patterns[i].bytes, patterns[i].size)) ++patterns[i].found;
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (p && armed) scan(p, ::malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t n) noexcept {
  if (p && armed) scan(p, n);
  std::free(p);
}

namespace {

namespace xl = platform::xlsx;

void addPattern(const char* what, const unsigned char* bytes, std::size_t size) {
  ASSERT_LT(patternCount, 8);
  Pattern& p = patterns[patternCount++];
  p.what = what;
  std::memcpy(p.bytes, bytes, size);
  p.size = size;
  p.found = 0;
}

// The patterns found in blocks freed while `step` ran, by name.
template <class Step>
std::string freedWith(Step step) {
  for (int i = 0; i < patternCount; ++i) patterns[i].found = 0;
  armed = true;
  step();
  armed = false;
  std::string found;
  for (int i = 0; i < patternCount; ++i)
    if (patterns[i].found) found += std::string(found.empty() ? "" : ", ") + patterns[i].what;
  return found;
}

void sha512(const unsigned char* a, std::size_t an, const unsigned char* b, std::size_t bn, unsigned char out[64]) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned len = 0;
  EVP_DigestInit_ex(ctx, EVP_sha512(), nullptr);
  EVP_DigestUpdate(ctx, a, an);
  EVP_DigestUpdate(ctx, b, bn);
  EVP_DigestFinal_ex(ctx, out, &len);
  EVP_MD_CTX_free(ctx);
}

// The base64 value of attribute `name` of the first element named `element`.
std::size_t attribute(const std::string& xml, const char* element, const char* name, unsigned char* out) {
  const std::size_t at = xml.find(std::string("<") + element + " ");
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t from = xml.find(key, at) + key.size();
  const std::string value = xml.substr(from, xml.find('"', from) - from);
  const int n = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
  std::size_t pad = 0;
  for (std::size_t i = value.size(); i > 0 && value[i - 1] == '='; --i) ++pad;
  return static_cast<std::size_t>(n) - pad;
}

void aes256Decrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* in, int n, unsigned char* out) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_DecryptUpdate(ctx, out, &len, in, n);
  EVP_CIPHER_CTX_free(ctx);
}

TEST(KeyMaterial, NoOpenOrSaveLeavesKeysInFreedMemory) {
  const std::string password = "密钥Key-material-2024";
  const std::u16string password16 = u"密钥Key-material-2024";
  constexpr unsigned kSpin = 1000;
  xl::PasswordSalt salt{std::string("0123456789abcdef"), kSpin};
  patternCount = 0;
  xl::SpunHashCache::process().clear();
  const std::string file = xl::encryptPackage(fixture::bytes(), password, {kSpin}, &salt);
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(salt.bytes, "0123456789abcdef");

  // What the file's keys are, derived here from the password and the file.
  const auto* s = reinterpret_cast<const unsigned char*>(salt.bytes.data());
  unsigned char utf16[64], spun[64], keks[3][64], dataKey[64], hmacKey[64];
  std::memcpy(utf16, password16.data(), 2 * password16.size());
  sha512(s, 16, utf16, 2 * password16.size(), spun);
  for (std::uint32_t i = 0; i < kSpin; ++i) {
    const unsigned char n[4] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                static_cast<unsigned char>(i >> 16), static_cast<unsigned char>(i >> 24)};
    sha512(n, 4, spun, 64, spun);
  }
  const unsigned char blocks[3][8] = {{0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79},
                                      {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e},
                                      {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6}};
  for (int k = 0; k < 3; ++k) sha512(spun, 64, blocks[k], 8, keks[k]);
  xl::CompoundFileReader cfb;
  ASSERT_TRUE(cfb.open(file));
  const std::string info = cfb.stream(u"EncryptionInfo").value_or("");
  unsigned char encrypted[128], keySalt[64], iv[64];
  ASSERT_EQ(attribute(info, "p:encryptedKey", "encryptedKeyValue", encrypted), 32u);
  aes256Decrypt(keks[2], s, encrypted, 32, dataKey);
  ASSERT_EQ(attribute(info, "keyData", "saltValue", keySalt), 16u);
  const unsigned char hmacKeyBlock[8] = {0x5f, 0xb2, 0xad, 0x01, 0x0c, 0xb9, 0xe1, 0xf6};
  sha512(keySalt, 16, hmacKeyBlock, 8, iv);
  ASSERT_EQ(attribute(info, "dataIntegrity", "encryptedHmacKey", encrypted), 64u);
  aes256Decrypt(dataKey, iv, encrypted, 64, hmacKey);

  addPattern("the UTF-16 password", utf16, 2 * password16.size());
  addPattern("the spun hash", spun, 64);
  addPattern("a key-encrypting key", keks[0], 32);
  addPattern("a key-encrypting key", keks[1], 32);
  addPattern("the key-encrypting key of the data key", keks[2], 32);
  addPattern("the data key", dataKey, 32);
  addPattern("the HMAC key", hmacKey, 64);

  // The scan sees a hash freed unwiped.
  EXPECT_EQ(freedWith([&] {
              std::string copy(reinterpret_cast<char*>(spun), 64);
              asm volatile("" : : "g"(copy.data()) : "memory");
            }),
            "the spun hash");

  std::string package;
  // An open that spins the password, then opens with the hash from memory.
  EXPECT_EQ(freedWith([&] {
              xl::SpunHashCache::process().clear();
              EXPECT_EQ(xl::decryptPackage(file, password, package), xl::DecryptResult::Ok);
            }),
            "");
  EXPECT_EQ(package, fixture::bytes());
  EXPECT_EQ(freedWith([&] { EXPECT_EQ(xl::decryptPackage(file, password, package), xl::DecryptResult::Ok); }), "");
  // A wrong password.
  EXPECT_EQ(freedWith([&] { xl::decryptPackage(file, "wrong", package); }), "");
  // A workbook opened, changed and saved encrypted again, and closed.
  EXPECT_EQ(freedWith([&] {
              xl::Status st;
              auto wb = xl::Workbook::fromBytes(file, password, st);
              ASSERT_TRUE(wb) << st.reason();
              ASSERT_TRUE(wb->worksheet(1)->range("B3").setValue(2.0));
              EXPECT_FALSE(wb->packageBytes(st).empty());
              xl::PasswordSalt same = salt;
              EXPECT_FALSE(xl::encryptPackage(wb->packageBytes(st), password, {kSpin}, &same).empty());
            }),
            "");
  // A save that spins the password with the file's salt, then the cache let go.
  EXPECT_EQ(freedWith([&] {
              xl::SpunHashCache::process().clear();
              xl::PasswordSalt same = salt;
              EXPECT_FALSE(xl::encryptPackage(fixture::bytes(), password, {kSpin}, &same).empty());
              xl::SpunHashCache::process().clear();
            }),
            "");
}

}  // namespace
