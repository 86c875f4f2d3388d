// "导入项目" with project workbooks far beyond what the program writes,
// built here (small on disk): a million rows behind the scheme cells, the
// same with four columns (33 MB), and 15 000 empty sheets. Each is
// listed within a second and 200 MB, as far as the import reads it, and
// nothing is written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/files.h"
#include "platform/large_workbooks.h"
#include "project_fixture.h"
#include "shell/WindowFlags.h"

namespace {

using namespace aridex;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class Import : public ProjectFixture {
 protected:
  void SetUp() override {
    store().show();
    setFlag(p(), flag::Form37, true);
  }
};

std::vector<fs::path> filesUnder(const fs::path& folder) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path());
  return out;
}

TEST_F(Import, LargeProjectsAreListedAtTheCostOfWhatIsRead) {
  struct Case {
    const char* name;
    std::string (*build)();
    const char* count;       // Form37.Text1
    std::size_t listed;      // lines in each list
    Strings first;           // the first names listed
    const char* firstLine;   // the first scheme line, "" for an empty sheet's
    bool tooMany;            // "工程数超过50，只能取前50个工程"
  } cases[] = {
      {"百万行", [] { return largebooks::millionRowProject(1); }, "2", 2, {"大方案", "方案二"},
       " 组合机       01         03      ZK-1", false},
      {"百万行四列", [] { return largebooks::millionRowProject(4); }, "2", 2, {"大方案", "方案二"},
       " 组合机       01         03      ZK-1", false},
      {"一万五千表", [] { return largebooks::emptySheetsProject(15000); }, "15000", 50, {"方案1", "方案2"}, "", true},
  };
  Form37& f = store();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = projectFile(c.name);
    fs::create_directories(file.parent_path());
    {
      const std::string bytes = c.build();
      ASSERT_TRUE(platform::writeFileAtomic(file, bytes));
    }
    const auto before = filesUnder(h.driveD());
    const auto stamp = fs::last_write_time(file);
    const auto size = fs::file_size(file);
    const std::size_t messages = h.dialogs().messages().size();
    h.dialogs().answerFile(platform::utf8(file));

    largebooks::PeakMemory memory;
    const auto t0 = std::chrono::steady_clock::now();
    f.Command6.press();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (largebooks::kBoundsApply) {
      EXPECT_LE(seconds, 1.0);
      EXPECT_LE(memory.grownKilobytes(), 200 * 1024);
    }

    EXPECT_EQ(f.Text1.text(), c.count);
    EXPECT_EQ(f.Text6.text(), c.name);
    EXPECT_EQ(stateBoxes(), (Strings{c.count, "0", "0", "1"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<std::size_t>(f.List1[i].listCount()), c.listed) << i;
    EXPECT_EQ(f.List1[2].list(0), c.first[0]);
    EXPECT_EQ(f.List1[2].list(1), c.first[1]);
    if (*c.firstLine) {
      EXPECT_EQ(f.List1[0].list(0), c.firstLine);
    }
    EXPECT_EQ(f.List1[1].list(static_cast<int>(c.listed) - 1), " " + forms::format(static_cast<int>(c.listed), "00"));
    EXPECT_TRUE(f.Image1.visible());
    if (c.tooMany) {
      ASSERT_EQ(h.dialogs().messages().size(), messages + 1);
      EXPECT_EQ(h.dialogs().last().text, "工程数超过50，只能取前50个工程");
    } else {
      EXPECT_EQ(h.dialogs().messages().size(), messages) << h.dialogs().last().text;
    }
    // Nothing written: the file as it was, no file beside it.
    EXPECT_EQ(fs::last_write_time(file), stamp);
    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(filesUnder(h.driveD()), before);
    fs::remove(file);
  }
}

}  // namespace
