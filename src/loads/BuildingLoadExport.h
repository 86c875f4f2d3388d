#pragma once
// The load export workbook: the template "模板.xlsx" of the program folder,
// opened with the workbook password, filled on its sheet "负荷计算" with the
// building load window's header block and one inserted row per envelope
// element, window and door group, stripped of its other three sheets and
// saved without password, atomically, at the given path. A failure writes
// nothing and gives its reason.

#include <filesystem>
#include <string>

#include "forms/forms.h"
#include "platform/spreadsheet/xlsx.h"

namespace aridex {

class Form18;

// Rows the export gave each table (for the callers' checks).
struct LoadExportRows {
  int envelope = 0, windows = 0, doors = 0;
};

platform::xlsx::Status writeLoadExport(forms::Program& p, Form18& f, const std::string& date,
                                       const std::filesystem::path& target, LoadExportRows* rows = nullptr);

}  // namespace aridex
