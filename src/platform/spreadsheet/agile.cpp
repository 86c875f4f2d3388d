#include "platform/spreadsheet/agile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/keycache.h"
#include "platform/spreadsheet/secret.h"

namespace platform::xlsx {
namespace {

using Bytes = std::string;
// Passwords, hashes and keys: wiped whenever their memory is let go.
using Secret = SecretBytes;

const unsigned char kVerifierInputBlock[8] = {0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
const unsigned char kVerifierHashBlock[8] = {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
const unsigned char kKeyValueBlock[8] = {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};
const unsigned char kHmacKeyBlock[8] = {0x5f, 0xb2, 0xad, 0x01, 0x0c, 0xb9, 0xe1, 0xf6};
const unsigned char kHmacValueBlock[8] = {0xa0, 0x67, 0x7f, 0x02, 0xb2, 0x2c, 0x84, 0x33};
constexpr std::size_t kSegment = 4096;
// The password key this layer writes: SHA-512, a 16-byte salt, AES-256.
constexpr std::size_t kKeyBytes = 32, kSaltSize = 16, kHashSize = 64;

std::atomic<std::uint64_t> spins{0};

Bytes block(const unsigned char (&b)[8]) { return Bytes(reinterpret_cast<const char*>(b), 8); }

const EVP_MD* digestNamed(std::string_view name) {
  if (name == "SHA512" || name == "SHA-512") return EVP_sha512();
  if (name == "SHA384" || name == "SHA-384") return EVP_sha384();
  if (name == "SHA256" || name == "SHA-256") return EVP_sha256();
  if (name == "SHA1" || name == "SHA-1") return EVP_sha1();
  return nullptr;
}

const EVP_CIPHER* aesCbc(std::size_t keyBytes) {
  switch (keyBytes) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

// A digest: as often a key as an initialisation vector, so always wiped.
Secret hash(const EVP_MD* md, std::string_view a, std::string_view b = {}) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  Secret h;
  if (ctx && EVP_DigestInit_ex(ctx.get(), md, nullptr) == 1 && EVP_DigestUpdate(ctx.get(), a.data(), a.size()) == 1 &&
      EVP_DigestUpdate(ctx.get(), b.data(), b.size()) == 1 && EVP_DigestFinal_ex(ctx.get(), out, &len) == 1)
    h.assign(reinterpret_cast<char*>(out), len);
  OPENSSL_cleanse(out, sizeof out);
  return h;
}

// AES-CBC without padding; the input is a whole number of blocks.
template <class Out>
bool aes(bool encrypt, std::string_view key, std::string_view iv, std::string_view in, Out& out) {
  const EVP_CIPHER* c = aesCbc(key.size());
  if (!c || iv.size() != 16 || in.size() % 16 != 0) return false;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), c, nullptr, k, v, encrypt ? 1 : 0) != 1) return false;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  out.resize(in.size() + 16);
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                       reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
    return false;
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1) return false;
  out.resize(static_cast<std::size_t>(n1 + n2));
  return true;
}

template <class S>
S fitted(S b, std::size_t n, char pad) {
  b.resize(n, pad);
  return b;
}
Bytes padBlock(std::string_view b) {
  Bytes r(b);
  r.resize((r.size() + 15) / 16 * 16, '\0');
  return r;
}
Bytes le32(std::uint32_t v) {
  Bytes b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

Secret utf16le(std::string_view utf8) {
  Secret out;
  out.reserve(2 * utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp;
    std::size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; len = 4; }
    else { cp = 0xFFFD; len = 1; }
    if (i + len > utf8.size()) { cp = 0xFFFD; len = utf8.size() - i; }
    else for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    auto unit = [&](std::uint32_t u) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

// The password key of one block key: H0 = H(salt + password), Hn = H(n + Hn-1),
// then H(Hspin + blockKey) cut or padded with 0x36 to the key size.
Secret passwordHash(const EVP_MD* md, std::string_view salt, std::string_view password, unsigned spin) {
  Secret h = hash(md, salt, utf16le(password));
  if (h.empty()) return h;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The digest fetched once for the whole spin: an implicit fetch on every
  // one of the 100,000 rounds would double the time of an open.
  std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> fetched(EVP_MD_fetch(nullptr, EVP_MD_get0_name(md), nullptr),
                                                           EVP_MD_free);
  if (!ctx || !fetched) return {};
  spins.fetch_add(1, std::memory_order_relaxed);
  unsigned char buf[4 + EVP_MAX_MD_SIZE];
  const unsigned size = static_cast<unsigned>(h.size());
  std::memcpy(buf + 4, h.data(), size);
  for (std::uint32_t i = 0; i < spin; ++i) {
    for (int k = 0; k < 4; ++k) buf[k] = static_cast<unsigned char>((i >> (8 * k)) & 0xFF);
    unsigned len = 0;
    if (EVP_DigestInit_ex2(ctx.get(), fetched.get(), nullptr) != 1 || EVP_DigestUpdate(ctx.get(), buf, 4 + size) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), buf + 4, &len) != 1 || len != size) {
      OPENSSL_cleanse(buf, sizeof buf);
      return {};
    }
  }
  Secret out(reinterpret_cast<char*>(buf + 4), size);
  OPENSSL_cleanse(buf, sizeof buf);
  return out;
}

// The spun hash from memory, or spun now (`spun` tells which).
Secret spunHash(const EVP_MD* md, std::string_view salt, std::string_view password, unsigned spin, bool& spun) {
  if (auto kept = SpunHashCache::process().find(EVP_MD_get0_name(md), salt, spin, password)) {
    spun = false;
    return std::move(*kept);
  }
  spun = true;
  return passwordHash(md, salt, password, spin);
}
// The key-encrypting key of one block key.
Secret derive(const EVP_MD* md, std::string_view h, std::string_view blockKey, std::size_t keyBytes) {
  return fitted(hash(md, h, blockKey), keyBytes, 0x36);
}

Bytes base64Decode(std::string_view s) {
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  Bytes out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : s) {
    int v = val(c);
    if (v < 0) continue;  // padding and white space
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}
std::string base64Encode(std::string_view b) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < b.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(b[i]) << 16) | (static_cast<unsigned char>(b[i + 1]) << 8) |
                 static_cast<unsigned char>(b[i + 2]);
    out += t[(v >> 18) & 63]; out += t[(v >> 12) & 63]; out += t[(v >> 6) & 63]; out += t[v & 63];
  }
  if (i + 1 == b.size()) {
    unsigned v = static_cast<unsigned char>(b[i]) << 16;
    out += t[(v >> 18) & 63]; out += t[(v >> 12) & 63]; out += "==";
  } else if (i + 2 == b.size()) {
    unsigned v = (static_cast<unsigned char>(b[i]) << 16) | (static_cast<unsigned char>(b[i + 1]) << 8);
    out += t[(v >> 18) & 63]; out += t[(v >> 12) & 63]; out += t[(v >> 6) & 63]; out += '=';
  }
  return out;
}

Bytes hmac(const EVP_MD* md, std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (!HMAC(md, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), out, &len))
    return {};
  return Bytes(reinterpret_cast<char*>(out), len);
}

template <class S>
S randomBytes(std::size_t n) {
  S b(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), static_cast<int>(n)) != 1) b.clear();
  return b;
}

std::string_view localName(const char* n) {
  std::string_view s(n);
  auto p = s.find(':');
  return p == std::string_view::npos ? s : s.substr(p + 1);
}
pugi::xml_node childNamed(pugi::xml_node n, std::string_view local) {
  for (auto c : n.children())
    if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
  return {};
}

struct Params {
  std::size_t saltSize = 0, blockSize = 0, keyBits = 0, hashSize = 0;
  std::string cipher, chaining, hashName;
  Bytes salt;
  const EVP_MD* md = nullptr;
  bool read(pugi::xml_node n) {
    saltSize = n.attribute("saltSize").as_uint();
    blockSize = n.attribute("blockSize").as_uint();
    keyBits = n.attribute("keyBits").as_uint();
    hashSize = n.attribute("hashSize").as_uint();
    cipher = n.attribute("cipherAlgorithm").as_string();
    chaining = n.attribute("cipherChaining").as_string();
    hashName = n.attribute("hashAlgorithm").as_string();
    salt = base64Decode(n.attribute("saltValue").as_string());
    md = digestNamed(hashName);
    return true;
  }
  bool supported() const {
    return cipher == "AES" && chaining == "ChainingModeCBC" && md && blockSize == 16 && aesCbc(keyBits / 8) &&
           keyBits % 8 == 0 && hashSize == static_cast<std::size_t>(EVP_MD_get_size(md)) && salt.size() == saltSize &&
           saltSize >= 1 && saltSize <= 65536;
  }
};

std::uint64_t le64(std::string_view b) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

std::uint64_t passwordSpins() { return spins.load(std::memory_order_relaxed); }

DecryptResult decryptPackage(std::string_view file, std::string_view password, std::string& package,
                             const AgileOptions& options, PasswordSalt* salt) {
  CompoundFileReader cfb;
  if (!cfb.open(file)) return DecryptResult::NotEncrypted;
  auto info = cfb.stream(u"EncryptionInfo");
  auto data = cfb.stream(u"EncryptedPackage");
  if (!info || !data) return DecryptResult::NotEncrypted;
  if (info->size() < 8) return DecryptResult::Corrupt;
  unsigned major = static_cast<unsigned char>((*info)[0]) | (static_cast<unsigned char>((*info)[1]) << 8);
  unsigned minor = static_cast<unsigned char>((*info)[2]) | (static_cast<unsigned char>((*info)[3]) << 8);
  if (major != 4 || minor != 4) return DecryptResult::Unsupported;  // standard or extensible encryption

  pugi::xml_document doc;
  if (!doc.load_buffer(info->data() + 8, info->size() - 8)) return DecryptResult::Corrupt;
  pugi::xml_node enc = childNamed(doc, "encryption");
  pugi::xml_node keyData = childNamed(enc, "keyData");
  pugi::xml_node integrity = childNamed(enc, "dataIntegrity");
  pugi::xml_node encryptedKey;
  if (auto kes = childNamed(enc, "keyEncryptors"))
    for (auto ke : kes.children())
      if (ke.type() == pugi::node_element && std::string_view(ke.attribute("uri").as_string()).find("password") != std::string_view::npos)
        encryptedKey = childNamed(ke, "encryptedKey");
  if (!keyData || !encryptedKey) return DecryptResult::Corrupt;
  Params kd, pk;
  kd.read(keyData);
  pk.read(encryptedKey);
  if (!kd.supported() || !pk.supported()) return DecryptResult::Unsupported;
  unsigned spin = encryptedKey.attribute("spinCount").as_uint();
  if (spin > options.maxSpinCount) return DecryptResult::Unsupported;

  const std::size_t keyBytes = pk.keyBits / 8;
  const Bytes iv = fitted(pk.salt, pk.blockSize, 0x36);
  bool spun = false;
  const Secret h = spunHash(pk.md, pk.salt, password, spin, spun);
  if (h.empty()) return DecryptResult::Corrupt;
  Secret verifierIn, verifierHash, keyValue;
  Bytes encIn = base64Decode(encryptedKey.attribute("encryptedVerifierHashInput").as_string());
  Bytes encHash = base64Decode(encryptedKey.attribute("encryptedVerifierHashValue").as_string());
  Bytes encKey = base64Decode(encryptedKey.attribute("encryptedKeyValue").as_string());
  if (!aes(false, derive(pk.md, h, block(kVerifierInputBlock), keyBytes), iv, encIn, verifierIn) ||
      !aes(false, derive(pk.md, h, block(kVerifierHashBlock), keyBytes), iv, encHash, verifierHash) ||
      !aes(false, derive(pk.md, h, block(kKeyValueBlock), keyBytes), iv, encKey, keyValue))
    return DecryptResult::Corrupt;
  if (verifierIn.size() < pk.saltSize || verifierHash.size() < pk.hashSize || keyValue.size() < kd.keyBits / 8)
    return DecryptResult::Corrupt;
  const Secret expected = hash(pk.md, std::string_view(verifierIn).substr(0, pk.saltSize));
  if (expected.size() < pk.hashSize || std::memcmp(expected.data(), verifierHash.data(), pk.hashSize) != 0)
    return DecryptResult::WrongPassword;
  // Only a hash that opened the file is kept: a wrong password never enters.
  if (spun) SpunHashCache::process().keep(EVP_MD_get0_name(pk.md), pk.salt, spin, password, h);
  const Secret key(std::string_view(keyValue).substr(0, kd.keyBits / 8));

  if (data->size() < 8) return DecryptResult::Corrupt;
  std::uint64_t size = le64(*data);
  std::string_view body = std::string_view(*data).substr(8);
  if (size > body.size() || body.size() % 16 != 0) return DecryptResult::Corrupt;

  if (integrity) {
    Bytes encHmacKey = base64Decode(integrity.attribute("encryptedHmacKey").as_string());
    Bytes encHmacValue = base64Decode(integrity.attribute("encryptedHmacValue").as_string());
    Secret hmacKey, hmacValue;
    const Secret iv1 = fitted(hash(kd.md, kd.salt, block(kHmacKeyBlock)), kd.blockSize, 0x36);
    const Secret iv2 = fitted(hash(kd.md, kd.salt, block(kHmacValueBlock)), kd.blockSize, 0x36);
    if (!aes(false, key, iv1, encHmacKey, hmacKey) || !aes(false, key, iv2, encHmacValue, hmacValue) ||
        hmacKey.size() < kd.hashSize || hmacValue.size() < kd.hashSize)
      return DecryptResult::Corrupt;
    Bytes actual = hmac(kd.md, std::string_view(hmacKey).substr(0, kd.hashSize), *data);
    if (actual.size() < kd.hashSize || std::memcmp(actual.data(), hmacValue.data(), kd.hashSize) != 0)
      return DecryptResult::Corrupt;
  }

  package.clear();
  package.reserve(body.size());
  Bytes plain;
  for (std::size_t at = 0, i = 0; at < body.size(); at += kSegment, ++i) {
    std::string_view seg = body.substr(at, kSegment);
    const Secret segIv = fitted(hash(kd.md, kd.salt, le32(static_cast<std::uint32_t>(i))), kd.blockSize, 0x36);
    if (!aes(false, key, segIv, seg, plain)) return DecryptResult::Corrupt;
    package += plain;
  }
  package.resize(static_cast<std::size_t>(size));
  if (salt) {
    const bool keepable = pk.md == EVP_sha512() && pk.saltSize == kSaltSize && pk.keyBits == 8 * kKeyBytes &&
                          pk.hashSize == kHashSize;
    salt->bytes = keepable ? pk.salt : Bytes();
    salt->spinCount = keepable ? spin : 0;
  }
  return DecryptResult::Ok;
}

std::string encryptPackage(std::string_view package, std::string_view password, const AgileOptions& options,
                           PasswordSalt* salt) {
  const EVP_MD* md = EVP_sha512();
  constexpr std::size_t keyBytes = kKeyBytes, saltSize = kSaltSize, hashSize = kHashSize;
  const bool keepSalt = salt && salt->bytes.size() == saltSize && salt->spinCount == options.spinCount;
  const Bytes keySalt = randomBytes<Bytes>(saltSize), passSalt = keepSalt ? salt->bytes : randomBytes<Bytes>(saltSize);
  const Secret key = randomBytes<Secret>(keyBytes), verifier = randomBytes<Secret>(saltSize),
               hmacKey = randomBytes<Secret>(hashSize);
  if (keySalt.empty() || passSalt.empty() || key.empty() || verifier.empty() || hmacKey.empty()) return {};

  // The encrypted package: its size, then the segments.
  Bytes data = Bytes(8, '\0');
  std::uint64_t size = package.size();
  for (int i = 0; i < 8; ++i) data[static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
  Bytes cipher;
  for (std::size_t at = 0, i = 0; at < package.size(); at += kSegment, ++i) {
    Bytes seg = padBlock(package.substr(at, kSegment));
    const Secret segIv = fitted(hash(md, keySalt, le32(static_cast<std::uint32_t>(i))), 16, 0x36);
    if (!aes(true, key, segIv, seg, cipher)) return {};
    data += cipher;
  }

  bool spun = false;
  const Secret h = spunHash(md, passSalt, password, options.spinCount, spun);
  if (h.empty()) return {};
  if (spun) SpunHashCache::process().keep(EVP_MD_get0_name(md), passSalt, options.spinCount, password, h);
  Bytes encIn, encHash, encKey, encHmacKey, encHmacValue;
  if (!aes(true, derive(md, h, block(kVerifierInputBlock), keyBytes), passSalt, verifier, encIn) ||
      !aes(true, derive(md, h, block(kVerifierHashBlock), keyBytes), passSalt, hash(md, verifier), encHash) ||
      !aes(true, derive(md, h, block(kKeyValueBlock), keyBytes), passSalt, key, encKey))
    return {};
  const Secret iv1 = fitted(hash(md, keySalt, block(kHmacKeyBlock)), 16, 0x36);
  const Secret iv2 = fitted(hash(md, keySalt, block(kHmacValueBlock)), 16, 0x36);
  Bytes mac = hmac(md, hmacKey, data);
  if (mac.empty() || !aes(true, key, iv1, hmacKey, encHmacKey) || !aes(true, key, iv2, mac, encHmacValue)) return {};

  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
      "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
      "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
      "<keyData saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
      "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"" + base64Encode(keySalt) + "\"/>"
      "<dataIntegrity encryptedHmacKey=\"" + base64Encode(encHmacKey) + "\" encryptedHmacValue=\"" +
      base64Encode(encHmacValue) + "\"/>"
      "<keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
      "<p:encryptedKey spinCount=\"" + std::to_string(options.spinCount) +
      "\" saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
      "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"" + base64Encode(passSalt) +
      "\" encryptedVerifierHashInput=\"" + base64Encode(encIn) + "\" encryptedVerifierHashValue=\"" +
      base64Encode(encHash) + "\" encryptedKeyValue=\"" + base64Encode(encKey) + "\"/>"
      "</keyEncryptor></keyEncryptors></encryption>";
  Bytes info("\x04\x00\x04\x00\x40\x00\x00\x00", 8);
  info += xml;
  std::string file = writeCompoundFile({{u"EncryptionInfo", info}, {u"EncryptedPackage", data}});
  if (salt && !file.empty()) {
    salt->bytes = passSalt;
    salt->spinCount = options.spinCount;
  }
  return file;
}

}  // namespace platform::xlsx
