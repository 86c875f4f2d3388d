#pragma once
// What openpyxl reads from an encrypted workbook after msoffcrypto decrypted
// it (Debian's /usr/bin/python3 and tests/platform/peers/inspect_xlsx.py):
// one line per cell and sheet fact; the test fails when the reader fails, or
// with the Debian package of a missing module.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless.h"
#include "support/peers.h"

namespace testsupport {

inline std::vector<std::string> xlsxPeerLines(const std::filesystem::path& file,
                                              const std::string& password = "KWQPZM708193") {
  const ::testing::AssertionResult openpyxl = peerPythonModule("openpyxl", "python3-openpyxl");
  const ::testing::AssertionResult msoffcrypto = peerPythonModule("msoffcrypto", "python3-msoffcrypto-tool");
  EXPECT_TRUE(openpyxl);
  EXPECT_TRUE(msoffcrypto);
  if (!openpyxl || !msoffcrypto) return {};
  const ShellResult r = runShell("XLSX_PASSWORD=" + shellQuoted(password) + " /usr/bin/python3 " +
                                 shellQuoted(std::string(ARIDEX_SOURCE_DIR) + "/tests/platform/peers/inspect_xlsx.py") +
                                 " " + shellQuoted(file.string()));
  EXPECT_EQ(r.code, 0) << r.out;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace testsupport
