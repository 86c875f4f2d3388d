#pragma once
// Agile encryption of office packages (ECMA-376 part 2): the package is
// encrypted with a random key in AES-CBC segments of 4096 bytes; the key is
// kept encrypted under a key derived from the password (SHA-512 with a spin
// count); an HMAC over the encrypted stream checks its integrity. The result
// is a compound file with the streams "EncryptionInfo" and "EncryptedPackage".

#include <string>
#include <string_view>

namespace platform::xlsx {

enum class DecryptResult { Ok, NotEncrypted, WrongPassword, Unsupported, Corrupt };

struct AgileOptions {
  unsigned spinCount = 100000;
  // Files that ask for more rounds than this are refused (no file may hang
  // the program).
  unsigned maxSpinCount = 10000000;
};

// Decrypts a compound file into the package bytes.
DecryptResult decryptPackage(std::string_view file, std::string_view password, std::string& package,
                             const AgileOptions& options = {});
// Encrypts package bytes into a compound file; empty on a failure of the
// cryptographic library.
std::string encryptPackage(std::string_view package, std::string_view password, const AgileOptions& options = {});

}  // namespace platform::xlsx
