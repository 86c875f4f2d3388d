// Encrypted workbooks opened and saved again and again: the password is
// spun once for each salt in the process, yet every open reads, decrypts
// and checks the file as it now is.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "platform/files.h"
#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/keycache.h"
#include "platform/spreadsheet/xlsx.h"
#include "spreadsheet_fixture.h"
#include "support/headless.h"

namespace {

using namespace platform::xlsx;
namespace fs = std::filesystem;

TEST(SpunHashCache, FindsAHashOnlyForTheSamePasswordSaltSpinAndAlgorithm) {
  SpunHashCache cache(3);
  cache.keep("SHA512", "salt-1", 100000, "密码pw", "hash-1");
  EXPECT_EQ(cache.find("SHA512", "salt-1", 100000, "密码pw"), "hash-1");
  struct Miss {
    const char *algorithm, *salt;
    unsigned spin;
    const char* password;
  } misses[] = {{"SHA384", "salt-1", 100000, "密码pw"}, {"SHA512", "salt-2", 100000, "密码pw"},
                {"SHA512", "salt-1", 99999, "密码pw"},  {"SHA512", "salt-1", 100000, "密码PW"},
                {"SHA512", "salt-1", 100000, "密码p"},  {"SHA512", "salt-1", 100000, "密码pw "},
                {"SHA512", "salt-1", 100000, ""}};
  for (const auto& m : misses)
    EXPECT_FALSE(cache.find(m.algorithm, m.salt, m.spin, m.password)) << m.algorithm << " " << m.salt << " " << m.spin
                                                                      << " " << m.password;

  // Bounded: the entry used least recently makes room.
  cache.keep("SHA512", "salt-2", 100000, "密码pw", "hash-2");
  cache.keep("SHA512", "salt-3", 100000, "密码pw", "hash-3");
  EXPECT_TRUE(cache.find("SHA512", "salt-1", 100000, "密码pw"));
  cache.keep("SHA512", "salt-4", 100000, "密码pw", "hash-4");
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_FALSE(cache.find("SHA512", "salt-2", 100000, "密码pw"));
  EXPECT_EQ(cache.find("SHA512", "salt-1", 100000, "密码pw"), "hash-1");
  EXPECT_EQ(cache.find("SHA512", "salt-4", 100000, "密码pw"), "hash-4");
  cache.keep("SHA512", "salt-4", 100000, "密码pw", "hash-4b");  // kept again: replaced, not added
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.find("SHA512", "salt-4", 100000, "密码pw"), "hash-4b");

  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_FALSE(cache.find("SHA512", "salt-1", 100000, "密码pw"));
}

// The two salts of an encrypted file: the password key's and the data key's.
struct Salts {
  std::string password, data;
};
Salts saltsOf(const fs::path& file) {
  CompoundFileReader cfb;
  const std::string bytes = *platform::readFile(file);
  EXPECT_TRUE(cfb.open(bytes));
  const std::string info = cfb.stream(u"EncryptionInfo").value_or(std::string(8, '\0'));
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_buffer(info.data() + 8, info.size() - 8));
  pugi::xml_node enc = doc.child("encryption");
  return {enc.child("keyEncryptors").child("keyEncryptor").child("p:encryptedKey").attribute("saltValue").as_string(),
          enc.child("keyData").attribute("saltValue").as_string()};
}

class EncryptedWorkbook : public ::testing::Test {
 protected:
  // The fixture with B3 = 3.5, saved encrypted for the first time.
  void SetUp() override {
    SpunHashCache::process().clear();
    ASSERT_TRUE(platform::writeFileAtomic(plain, fixture::bytes()));
    Workbook& wb = open(plain);
    ASSERT_TRUE(wb.worksheet(1)->range("B3").setValue("3.5"));
    wb.setPassword(pw);
    ASSERT_TRUE(wb.saveAs(secret));
    wb.close();
  }
  Workbook& open(const fs::path& p, std::string_view password = {}) {
    auto o = app.open(p, password);
    EXPECT_TRUE(o) << o.status.reason();
    if (!o) throw std::runtime_error("not opened");
    return *o.workbook;
  }
  double b3(std::string_view password) { return open(secret, password).worksheet(1)->range("B3").number(); }

  testsupport::TempDir dir{"xlsx-encrypted"};
  fs::path plain = dir.path() / "plain.xlsx", secret = dir.path() / "用户数据.xlsx";
  Application app;
  const std::string pw = "KWQPZM708193";
};

TEST_F(EncryptedWorkbook, OpensAndSavesWithOnePasswordSpinItOncePerSalt) {
  const std::uint64_t spins = passwordSpins();  // the first encryption spun once and kept the hash
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b3(pw), 3.5);
  EXPECT_EQ(passwordSpins(), spins);

  // A save with the same password keeps the password salt; the data key is new.
  const Salts first = saltsOf(secret);
  {
    Workbook& wb = open(secret, pw);
    ASSERT_TRUE(wb.worksheet(1)->range("B4").setValue("保存"));
    wb.setPassword(pw);  // the same password again changes nothing
    ASSERT_TRUE(wb.save());
    ASSERT_TRUE(wb.worksheet(1)->range("B5").setValue("再存"));
    ASSERT_TRUE(wb.saveAs(dir.path() / "副本.xlsx"));
  }
  const Salts second = saltsOf(secret);
  EXPECT_EQ(second.password, first.password);
  EXPECT_NE(second.data, first.data);
  EXPECT_EQ(saltsOf(dir.path() / "副本.xlsx").password, first.password);
  EXPECT_EQ(open(secret, pw).worksheet(1)->range("B4").text(), "保存");
  EXPECT_EQ(open(dir.path() / "副本.xlsx", pw).worksheet(1)->range("B5").text(), "再存");
  EXPECT_EQ(passwordSpins(), spins);

  // A new password draws a new salt and is spun once, for its save and every later open.
  {
    Workbook& wb = open(secret, pw);
    wb.setPassword("新密码2");
    ASSERT_TRUE(wb.save());
    ASSERT_TRUE(wb.save());
  }
  EXPECT_EQ(passwordSpins(), spins + 1);
  EXPECT_NE(saltsOf(secret).password, first.password);
  EXPECT_EQ(b3("新密码2"), 3.5);
  EXPECT_EQ(passwordSpins(), spins + 1);
  EXPECT_EQ(app.open(secret, pw).status.failure(), Failure::WrongPassword);

  // The first open in a fresh process spins once.
  SpunHashCache::process().clear();
  const std::uint64_t cold = passwordSpins();
  EXPECT_EQ(b3("新密码2"), 3.5);
  EXPECT_EQ(b3("新密码2"), 3.5);
  EXPECT_EQ(passwordSpins(), cold + 1);
}

TEST_F(EncryptedWorkbook, WrongPasswordsAreRefusedRightAfterTheRightOne) {
  const char* wrong[] = {"kwqpzm708193", "KWQPZM70819", "KWQPZM708193 ", "", "密码"};
  for (const char* w : wrong) {
    EXPECT_EQ(b3(pw), 3.5);
    auto o = app.open(secret, w);
    EXPECT_EQ(o.status.failure(), Failure::WrongPassword) << w;
    EXPECT_EQ(o.status.reason(), "密码错误");
  }
  // A password that opened nothing is not kept.
  EXPECT_EQ(SpunHashCache::process().size(), 1u);
}

TEST_F(EncryptedWorkbook, AFileChangedBetweenTwoOpensIsReadAfresh) {
  EXPECT_EQ(b3(pw), 3.5);
  // Another writer puts other content under the same password and salt.
  PasswordSalt salt;
  std::string package;
  ASSERT_EQ(decryptPackage(*platform::readFile(secret), pw, package, {}, &salt), DecryptResult::Ok);
  ASSERT_EQ(salt.bytes.size(), 16u);
  Workbook& other = open(plain);
  ASSERT_TRUE(other.worksheet(1)->range("B3").setValue("42"));
  Status st;
  const std::string changed = other.packageBytes(st);
  ASSERT_TRUE(st);
  PasswordSalt sameSalt = salt;
  ASSERT_TRUE(platform::writeFileAtomic(secret, encryptPackage(changed, pw, {}, &sameSalt)));
  ASSERT_EQ(sameSalt.bytes, salt.bytes);

  const std::uint64_t spins = passwordSpins();
  EXPECT_EQ(b3(pw), 42);  // the spin came from memory, the content from the file
  EXPECT_EQ(passwordSpins(), spins);

  // Re-encrypted with a new salt: spun once, the new content seen.
  ASSERT_TRUE(platform::writeFileAtomic(secret, encryptPackage(fixture::bytes(), pw)));
  EXPECT_EQ(b3(pw), 12.5);
  EXPECT_EQ(b3(pw), 12.5);
  EXPECT_EQ(passwordSpins(), spins + 1);
}

TEST_F(EncryptedWorkbook, DamagedFilesAreRefusedThoughTheirPasswordIsInMemory) {
  EXPECT_EQ(b3(pw), 3.5);
  const std::string whole = *platform::readFile(secret);
  CompoundFileReader cfb;
  ASSERT_TRUE(cfb.open(whole));
  const std::string info = *cfb.stream(u"EncryptionInfo"), data = *cfb.stream(u"EncryptedPackage");
  auto flipped = [](std::string s, std::size_t at) {
    s[at] = static_cast<char>(s[at] ^ 1);
    return s;
  };
  // The integrity value's first base64 letter changed.
  std::string badMac = info;
  const std::size_t mac = badMac.find("encryptedHmacValue=\"") + 20;
  badMac[mac] = badMac[mac] == 'A' ? 'B' : 'A';
  struct Damage {
    const char* what;
    std::string file;
  } damages[] = {
      {"a byte of the package", writeCompoundFile({{u"EncryptionInfo", info}, {u"EncryptedPackage", flipped(data, 100)}})},
      {"the last byte of the package",
       writeCompoundFile({{u"EncryptionInfo", info}, {u"EncryptedPackage", flipped(data, data.size() - 1)}})},
      {"the integrity value", writeCompoundFile({{u"EncryptionInfo", badMac}, {u"EncryptedPackage", data}})},
      {"the package cut by a block",
       writeCompoundFile({{u"EncryptionInfo", info}, {u"EncryptedPackage", data.substr(0, data.size() - 16)}})},
      {"the file cut in half", whole.substr(0, whole.size() / 2)},
  };
  const std::uint64_t spins = passwordSpins();
  for (const auto& d : damages) {
    ASSERT_TRUE(platform::writeFileAtomic(secret, d.file));
    auto o = app.open(secret, pw);
    EXPECT_FALSE(o) << d.what;
    EXPECT_EQ(o.status.failure(), Failure::NotWorkbook) << d.what;
  }
  EXPECT_EQ(passwordSpins(), spins);  // refused with the hash from memory
  ASSERT_TRUE(platform::writeFileAtomic(secret, whole));
  EXPECT_EQ(b3(pw), 3.5);
}

}  // namespace
