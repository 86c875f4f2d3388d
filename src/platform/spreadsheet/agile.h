#pragma once
// Agile encryption of office packages (ECMA-376 part 2): the package is
// encrypted with a random key in AES-CBC segments of 4096 bytes; the key is
// kept encrypted under a key derived from the password (SHA-512 with a spin
// count); an HMAC over the encrypted stream checks its integrity. The result
// is a compound file with the streams "EncryptionInfo" and "EncryptedPackage".
// A spun password hash serves again from memory (keycache.h) for the same
// password, salt and spin count: only the spin is spared, every file is
// still read, decrypted and checked whole.

#include <cstdint>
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

// The salt a password was spun with in a file. A save with the same
// password keeps it, so the spun hash already in memory serves the save and
// every later open of what it wrote. Not secret.
struct PasswordSalt {
  std::string bytes;  // empty: the next save draws a new salt
  unsigned spinCount = 0;
};

// Decrypts a compound file into the package bytes. On success `salt` (when
// given) receives the file's password salt if a save of this layer can keep
// it (the key shape it writes), and is emptied otherwise.
DecryptResult decryptPackage(std::string_view file, std::string_view password, std::string& package,
                             const AgileOptions& options = {}, PasswordSalt* salt = nullptr);
// Encrypts package bytes into a compound file; empty on a failure of the
// cryptographic library. A `salt` of the shape this layer writes, spun
// options.spinCount times, is kept; otherwise a new salt is drawn and given
// back in `salt`. The data key and its salt are new on every call.
std::string encryptPackage(std::string_view package, std::string_view password, const AgileOptions& options = {},
                           PasswordSalt* salt = nullptr);

// How many passwords this process has spun (spins the memory spared are not
// counted).
std::uint64_t passwordSpins();

}  // namespace platform::xlsx
