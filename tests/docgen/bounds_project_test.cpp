// Bounds where the road is: a project of more schemes than the hand-over
// passes is refused before any of its sheets is read or anything written.

#include <gtest/gtest.h>

#include "scrivex_fixture.h"

namespace {

namespace docx = platform::docx;
using namespace scrivexfixture;

TEST(ScrivexBounds, AProjectOfMoreSchemesThanTheHandOverPassesIsRefusedBeforeAnythingIsWritten) {
  // 15 000 empty sheets; the hand-over's limit is 50.
  for (const int sheets : {15000, 51}) {
    Generator r;
    std::vector<std::string> names;
    for (int i = 1; i <= sheets; ++i) names.push_back("方案" + std::to_string(i));
    writeEmptyWorkbook(r.project(), names);
    Handoff d;
    d.projectPath = r.project().string();
    bool saved = true;
    const docx::Document doc = r.start(d, &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{"工程数超过50，只能取前50个工程"})) << sheets;
    // No sheet was read: the summing sheet is empty, no table beyond the
    // first was begun, and no file was written.
    EXPECT_EQ(r.lastRun().summing.totalRooms(), 0);
    EXPECT_EQ(doc.tableCount(), 1);
    EXPECT_FALSE(fs::exists(r.output().parent_path()));
    EXPECT_EQ(r.exitCode(), 1);
    EXPECT_TRUE(r.h.process().started.empty());
  }
  // Fifty schemes pass.
  Generator r;
  std::vector<std::string> names;
  for (int i = 1; i <= 50; ++i) names.push_back("方案" + std::to_string(i));
  writeEmptyWorkbook(r.project(), names);
  Handoff d;
  d.projectPath = r.project().string();
  bool saved = false;
  r.start(d, &saved);
  EXPECT_TRUE(saved);
}

}  // namespace
