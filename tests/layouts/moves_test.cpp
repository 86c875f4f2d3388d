// Every window whose layout moved into data/layouts builds to the design
// state recorded before the move (tests/layouts/states/<window>.txt): each
// control with every property the layout format carries, in creation and
// tab order. A window that moves is recorded first, from its code:
//   ARIDEX_RECORD_LAYOUT_STATE=1 test_layouts_moves
// writes the files of the table below; the move then changes none of them.
//   ARIDEX_LAYOUT_STATE_DIR=<folder> test_layouts_moves
// writes the states into that folder instead and checks nothing: the state
// of a window built with its layout code taken out, for tools/layout-draft.

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/Form4.h"
#include "forms/layout.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "schemes/Form34.h"
#include "schemes/Form35.h"
#include "selection/Form23.h"
#include "support/headless.h"

namespace aridex {
namespace {

struct Moved {
  const char* window;
  std::function<forms::Form&(forms::Program&)> build;
};

const Moved kMoved[] = {
    {"Form4", [](forms::Program& p) -> forms::Form& { return p.form<Form4>(); }},
    {"Form12", [](forms::Program& p) -> forms::Form& { return p.form<Form12>(); }},
    {"Form14", [](forms::Program& p) -> forms::Form& { return p.form<Form14>(); }},
    {"Form23", [](forms::Program& p) -> forms::Form& { return p.form<Form23>(); }},
    {"Form35", [](forms::Program& p) -> forms::Form& { return p.form<Form35>(); }},
    {"Form34", [](forms::Program& p) -> forms::Form& { return p.form<Form34>(); }},
};

std::string stateFile(const char* window) {
  return std::string(ARIDEX_SOURCE_DIR) + "/tests/layouts/states/" + window + ".txt";
}

TEST(LayoutMoves, EveryMovedWindowBuildsAsItsCodeDid) {
  const bool record = std::getenv("ARIDEX_RECORD_LAYOUT_STATE") != nullptr;
  const char* elsewhere = std::getenv("ARIDEX_LAYOUT_STATE_DIR");
  for (const Moved& m : kMoved) {
    SCOPED_TRACE(m.window);
    testsupport::HeadlessProgram h;
    const std::string state = forms::designState(m.build(h.program()));
    if (elsewhere) {
      std::ofstream(std::string(elsewhere) + "/" + m.window + ".txt", std::ios::binary) << state;
      continue;
    }
    if (record) {
      std::ofstream(stateFile(m.window), std::ios::binary) << state;
      continue;
    }
    std::ifstream in(stateFile(m.window), std::ios::binary);
    ASSERT_TRUE(in) << "no recorded state " << stateFile(m.window);
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(state, recorded.str());
  }
}

// The state is itself a layout: applied again to the window it gives the
// same state, so the reader takes every property the state shows.
TEST(LayoutMoves, TheStateIsALayoutOfTheWindow) {
  for (const Moved& m : kMoved) {
    SCOPED_TRACE(m.window);
    testsupport::HeadlessProgram h;
    forms::Form& f = m.build(h.program());
    const std::string state = forms::designState(f);
    std::vector<std::string> applicable;  // the window's line, then each control's in creation order
    std::istringstream lines(state);
    // Pictures are written as their source and size, which only the window
    // names: they stay as the window set them.
    for (std::string line; std::getline(lines, line);) {
      for (const std::string key : {" picture=\"", " icon=\""}) {
        const auto at = line.find(key);
        if (at == std::string::npos) continue;
        auto end = at + key.size();
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        line.erase(at, end + 1 - at);
      }
      applicable.push_back(line);
    }
    ASSERT_EQ(applicable.size(), f.controls().size() + 1);
    // Lists take their items again from the state, each emptied just before
    // its line: a list's click may have filled a later list (a province its
    // stations), as the window's code does.
    forms::applyLayout(f, applicable[0], "state");
    for (std::size_t i = 0; i < f.controls().size(); ++i) {
      if (auto* list = dynamic_cast<forms::ListPart*>(f.controls()[i])) list->clear();
      forms::applyLayout(f, applicable[i + 1], "state");
    }
    EXPECT_EQ(forms::designState(f), state);
  }
}

}  // namespace
}  // namespace aridex
