#pragma once
// A headless program with the six template files beside the program.

#include <fstream>
#include <string>

#include "support/headless.h"

namespace shelltest {

inline const char* const kTemplates[] = {"用户数据.xlsx", "文件模板.docx", "资质证书.jpg",
                                         "营业执照.jpg",  "页眉图片.jpg",  "封面图片.jpg"};

inline void writeText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeTemplates(const std::filesystem::path& programFolder) {
  for (const char* name : kTemplates) writeText(programFolder / name, std::string("template ") + name);
}

inline std::filesystem::path documentRoot(testsupport::HeadlessProgram& h) { return h.driveD() / "Aridex-文档保存"; }

}  // namespace shelltest
