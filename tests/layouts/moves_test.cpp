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

#include <gtest/gtest.h>

#include "components/Form4.h"
#include "forms/layout.h"
#include "psychro/Form10.h"
#include "psychro/Form11.h"
#include "psychro/Form25.h"
#include "psychro/Form41.h"
#include "psychro/Form9.h"
#include "selection/Form13.h"
#include "selection/Form15.h"
#include "support/headless.h"

namespace aridex {
namespace {

struct Moved {
  const char* window;
  std::function<forms::Form&(forms::Program&)> build;
};

const Moved kMoved[] = {
    {"Form4", [](forms::Program& p) -> forms::Form& { return p.form<Form4>(); }},
    {"Form13", [](forms::Program& p) -> forms::Form& { return p.form<Form13>(); }},
    {"Form15", [](forms::Program& p) -> forms::Form& { return p.form<Form15>(); }},
    {"Form25", [](forms::Program& p) -> forms::Form& { return p.form<Form25>(); }},
    {"Form11", [](forms::Program& p) -> forms::Form& { return p.form<Form11>(); }},
    {"Form41", [](forms::Program& p) -> forms::Form& { return p.form<Form41>(); }},
    {"Form9", [](forms::Program& p) -> forms::Form& { return p.form<Form9>(); }},
    {"Form10", [](forms::Program& p) -> forms::Form& { return p.form<Form10>(); }},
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

// Drops the window's handlers, so that applying a layout to the built window
// raises none of them, as its layout at construction raises none.
void dropHandlers(forms::Form& f) {
  for (forms::Control* c : f.controls()) {
    c->onClick = c->onDblClick = c->onGotFocus = c->onLostFocus = nullptr;
    c->onKeyPress = nullptr;
    c->onKeyDown = c->onKeyUp = nullptr;
    c->onMouseDown = c->onMouseMove = c->onMouseUp = nullptr;
    if (auto* box = dynamic_cast<forms::TextBox*>(c)) box->onChange = box->onEditDone = nullptr;
    if (auto* label = dynamic_cast<forms::Label*>(c)) label->onChange = nullptr;
    if (auto* combo = dynamic_cast<forms::ComboBox*>(c)) combo->onChange = nullptr;
    if (auto* list = dynamic_cast<forms::ListBox*>(c)) list->onScroll = nullptr;
    if (auto* bar = dynamic_cast<forms::ScrollBar*>(c)) bar->onChange = bar->onScroll = nullptr;
  }
}

// The state is itself a layout: applied again to the window it gives the
// same state, so the reader takes every property the state shows.
TEST(LayoutMoves, TheStateIsALayoutOfTheWindow) {
  for (const Moved& m : kMoved) {
    SCOPED_TRACE(m.window);
    testsupport::HeadlessProgram h;
    forms::Form& f = m.build(h.program());
    dropHandlers(f);
    const std::string state = forms::designState(f);
    std::string applicable;
    std::istringstream lines(state);
    // Pictures are written as their source and size, which only the window names.
    for (std::string line; std::getline(lines, line);) {
      for (const char* key : {" picture=\"\"", " icon=\"\""}) {
        const auto at = line.find(key);
        if (at != std::string::npos) line.erase(at, std::string(key).size());
      }
      applicable += line + "\n";
    }
    // Lists take their items again from the state.
    for (forms::Control* c : f.controls())
      if (auto* list = dynamic_cast<forms::ListPart*>(c)) list->clear();
    forms::applyLayout(f, applicable, "state");
    EXPECT_EQ(forms::designState(f), state);
  }
}

}  // namespace
}  // namespace aridex
