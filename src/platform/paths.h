#pragma once
// Drive D: and the program folder.
//
// Code names the document tree by drive-D: paths in the Windows manner
// ("D:\Aridex-文档保存\工程项目\"), those of the program's folders and files
// from the table in folders.h; drive D: maps to a folder from the
// settings (key "driveD", default the user's home directory), so the tree is
// ~/Aridex-文档保存/… with the same sub-folder names. "\" counts as a
// separator; a stored path that begins with a drive letter is mapped the
// same way.

#include <filesystem>
#include <string>
#include <string_view>

#include "forms/services.h"
#include "platform/folders.h"

namespace platform {

std::filesystem::path driveFolder(const forms::SettingsService& settings);
// A drive-D: path or a stored path as a native path. A relative path stays relative.
std::filesystem::path nativePath(const forms::SettingsService& settings, std::string_view path);
// The folder of the program (setting "programFolder", else the folder of
// the running executable).
std::filesystem::path programFolder(const forms::SettingsService& settings);
// A file in the program folder.
std::filesystem::path programFile(const forms::SettingsService& settings, std::string_view name);
// UTF-8 text of a path.
std::string utf8(const std::filesystem::path& p);

}  // namespace platform
