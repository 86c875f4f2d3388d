#pragma once
// What openpyxl reads from an encrypted workbook after msoffcrypto decrypted
// it (Debian's /usr/bin/python3 and tests/platform/peers/inspect_xlsx.py):
// one line per cell and sheet fact; the test fails when the reader fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::vector<std::string> xlsxPeerLines(const std::filesystem::path& file,
                                              const std::string& password = "KWQPZM708193") {
  const std::string cmd = "XLSX_PASSWORD=" + shellQuoted(password) + " /usr/bin/python3 " +
                          shellQuoted(std::string(ARIDEX_SOURCE_DIR) + "/tests/platform/peers/inspect_xlsx.py") +
                          " " + shellQuoted(file.string()) + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n;
  while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = p ? ::pclose(p) : -1;
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace testsupport
