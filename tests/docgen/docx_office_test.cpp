// The profile the office program is started with: the installed version
// read from the installation, the registry written for it, the profile's
// folder as a URL.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

#include "platform/document/office.h"
#include "platform/files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::docx;

// An installation laid out as the office program's: program/soffice and
// share/registry/main.xcd, reached through a link on a "bin" folder.
TEST(OfficeProfile, TheVersionComesFromTheInstallationBehindTheProgram) {
  const char* declared =
      "<oor:component-schema><templates/><component><group oor:name=\"Product\">"
      "<prop oor:name=\"ooSetupVersion\" oor:type=\"xs:string\" oor:nillable=\"false\">\n<value/>\n</prop>"
      "<prop oor:name=\"ooSetupLastVersion\" oor:type=\"xs:string\" oor:nillable=\"true\"/>"
      "</group></component></oor:component-schema>";
  const std::string set = "<oor:component-data oor:name=\"Setup\"><node oor:name=\"Product\">"
                          "<prop oor:name=\"ooSetupVersion\">\n  <value>VERSION</value>\n</prop>"
                          "</node></oor:component-data>";
  auto withVersion = [&](const std::string& v) {
    std::string s = set;
    return std::string(declared) + s.replace(s.find("VERSION"), 7, v);
  };
  struct Case {
    const char* what;
    std::string xcd;  // "-" none
    std::string version;
  } cases[] = {
      {"declared and set", withVersion("7.4"), "7.4"},
      {"a later numbering", withVersion("24.8"), "24.8"},
      {"declared only", declared, ""},
      {"a value that is no version", withVersion("7.4.7.2 beta"), ""},
      {"no registry", "-", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir("office-install");
    const fs::path program = dir.path() / "lib" / "office" / "program" / "soffice";
    fs::create_directories(program.parent_path());
    platform::writeFileAtomic(program, "#!/bin/sh\nexit 0\n");
    fs::permissions(program, fs::perms::owner_all);
    if (c.xcd != "-") {
      fs::create_directories(dir.path() / "lib" / "office" / "share" / "registry");
      platform::writeFileAtomic(dir.path() / "lib" / "office" / "share" / "registry" / "main.xcd", c.xcd);
    }
    fs::create_directories(dir.path() / "bin");
    fs::create_symlink(program, dir.path() / "bin" / "soffice");
    EXPECT_EQ(officeVersion(program.string()), c.version);
    EXPECT_EQ(officeVersion((dir.path() / "bin" / "soffice").string()), c.version);
  }
  EXPECT_EQ(officeVersion(""), "");
  EXPECT_EQ(officeVersion("/no/such/soffice"), "");
}

TEST(OfficeProfile, TheRegistryRecordsTheVersionAndTheSettings) {
  testsupport::TempDir dir("office-profile");
  const fs::path profile = dir.path() / "配置 文件";
  ASSERT_TRUE(writeOfficeProfile(profile, "7.4", {{"/org.openoffice.Office.Calc/Formula/Load", "OOXMLRecalcMode", "0"},
                                                  {"/a", "b", "x<&\"y"}}));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((profile / "user" / "registrymodifications.xcu").c_str()));
  std::vector<std::string> items;
  for (pugi::xml_node item : doc.document_element().children("item"))
    items.push_back(std::string(item.attribute("oor:path").value()) + " " +
                    item.child("prop").attribute("oor:name").value() + "=" +
                    item.child("prop").child("value").text().get());
  EXPECT_EQ(items, (std::vector<std::string>{"/org.openoffice.Setup/Product ooSetupLastVersion=7.4",
                                             "/org.openoffice.Office.Calc/Formula/Load OOXMLRecalcMode=0",
                                             "/a b=x<&\"y"}));
  // Without a version the profile records none.
  ASSERT_TRUE(writeOfficeProfile(profile, ""));
  ASSERT_TRUE(doc.load_file((profile / "user" / "registrymodifications.xcu").c_str()));
  EXPECT_FALSE(doc.document_element().child("item"));
}

TEST(OfficeProfile, TheFolderIsGivenAsAFileAddress) {
  EXPECT_EQ(officeProfileArgument("/tmp/a b/配置"), "-env:UserInstallation=file:///tmp/a%20b/%E9%85%8D%E7%BD%AE");
  EXPECT_EQ(officeProfileArgument("/tmp/x-1_2.~/p%#?"), "-env:UserInstallation=file:///tmp/x-1_2.~/p%25%23%3F");
}

}  // namespace
