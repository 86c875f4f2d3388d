#pragma once
// The office program run headless: a user profile of its own for each run,
// made before the program starts, so that no run reads or changes the
// user's own profile and none depends on what an earlier run left behind.
//
// An office program that finds a new profile (or a newer version than the
// profile last ran) takes it for its first start and runs a graphics
// self-test, most of the time a short conversion takes; a headless
// conversion never records that the start happened, so every run with a
// fresh profile would pay for the test again. The profile made here records
// the installed version as the one last started, read from the
// installation itself at each run: after an upgrade the record follows the
// new version, and where the version cannot be read the profile records
// nothing and the program merely starts the slow way.

#include <filesystem>
#include <string>
#include <vector>

namespace platform::docx {

// A setting the profile's registry holds: the node path, the property and
// its value ("/org.openoffice.Office.Calc/Formula/Load", "OOXMLRecalcMode", "0").
struct OfficeSetting {
  std::string path, name, value;
};

// The version of the office program installed at that program file
// ("7.4"), as its installation's registry gives it; "" when it is not found.
std::string officeVersion(const std::string& program);

// Writes the registry of a new profile into `folder` (created when
// missing): it records `version` as the version last started (nothing when
// empty) and holds `settings`. False when it cannot be written.
bool writeOfficeProfile(const std::filesystem::path& folder, const std::string& version,
                        const std::vector<OfficeSetting>& settings = {});

// The argument that starts the office program with the profile in `folder`
// ("-env:UserInstallation=file:///…", the path written as a URL).
std::string officeProfileArgument(const std::filesystem::path& folder);

}  // namespace platform::docx
