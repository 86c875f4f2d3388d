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
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "components/Form17.h"
#include "components/Form2.h"
#include "components/Form3.h"
#include "components/Form38.h"
#include "components/Form4.h"
#include "components/Form5.h"
#include "components/Form6.h"
#include "components/form29.h"
#include "docgen/Form38.h"
#include "envelope/Form19.h"
#include "envelope/Form20.h"
#include "envelope/Form21.h"
#include "envelope/Form22.h"
#include "envelope/Form27.h"
#include "envelope/Form28.h"
#include "forms/layout.h"
#include "kit/Form24.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/Form18.h"
#include "loads/Form26.h"
#include "loads/Form33.h"
#include "psychro/Form10.h"
#include "psychro/Form11.h"
#include "psychro/Form25.h"
#include "psychro/Form41.h"
#include "psychro/Form9.h"
#include "schemes/Form34.h"
#include "schemes/Form35.h"
#include "schemes/Form37.h"
#include "selection/Form13.h"
#include "selection/Form15.h"
#include "selection/Form23.h"
#include "shell/Form1.h"
#include "shell/Form30.h"
#include "shell/Form39.h"
#include "shell/Form40.h"
#include "support/headless.h"

namespace aridex {
namespace {

struct Moved {
  const char* window;
  std::function<forms::Form&(forms::Program&)> build;
  // False where the state applied again to the built window cannot give the
  // same state: a text the layout writes runs a handler that fills another
  // list, or a combo's text written before its items leaves none selected,
  // which the state (items, then the text) does not say. The first check
  // holds such a window all the same.
  bool reapplies = true;
  // The state file's name where the window's own is taken (Scrivex's window
  // shares its name with one of Aridex's).
  const char* file = nullptr;
};

// A window as the program opens it.
template <class F>
forms::Form& opened(forms::Program& p) {
  return p.form<F>();
}

// Scrivex's window runs its whole chain when it loads and then unloads
// itself: the check builds it as the program would, without loading it, and
// holds it until the round ends, before the round's program goes.
std::unique_ptr<forms::Form>& heldWindow() {
  static std::unique_ptr<forms::Form> held;
  return held;
}
template <class F>
forms::Form& unloaded(forms::Program& p) {
  heldWindow() = std::make_unique<F>(p);
  return *heldWindow();
}
struct Round {
  testsupport::HeadlessProgram h;
  ~Round() { heldWindow().reset(); }
};

const Moved kMoved[] = {
    {"Form4", opened<Form4>},
    {"Form18", opened<Form18>},
    {"Form26", opened<Form26>},
    {"Form33", opened<Form33>},
    {"Form37",
     [](forms::Program& p) -> forms::Form& {
       // The save-path label names the run's own drive D: folder: written as D:.
       Form37& f = p.form<Form37>();
       std::string caption = f.Label8.caption();
       const std::string drive = p.settings().value("driveD");
       if (const auto at = caption.find(drive); !drive.empty() && at != std::string::npos)
         f.Label8.setCaption(caption.replace(at, drive.size(), "D:"));
       return f;
     }},
    {"Form12", opened<Form12>},
    {"Form14", opened<Form14>},
    {"Form23", opened<Form23>},
    {"Form35", opened<Form35>},
    {"Form34", opened<Form34>},
    {"Form3", opened<Form3>, false},
    {"Form17", opened<Form17>},
    {"Form2", opened<Form2>},
    {"Form5", opened<Form5>},
    {"Form6", opened<Form6>},
    {"Form38", opened<Form38>},
    {"Form24", opened<Form24>},
    {"Form27", opened<Form27>},
    {"Form1", opened<Form1>},
    {"Form39", opened<Form39>},
    {"Form40", opened<Form40>},
    {"Form30", opened<Form30>},
    {"Form13", opened<Form13>},
    {"Form15", opened<Form15>},
    {"Form25", opened<Form25>},
    {"Form11", opened<Form11>},
    {"Form41", opened<Form41>},
    {"Form9", opened<Form9>},
    {"Form10", opened<Form10>},
    {"Form38", unloaded<scrivex::Form38>, true, "Scrivex.Form38"},
    {"form29", opened<form29>},
    {"Form19", opened<Form19>},
    {"Form20", opened<Form20>},
    {"Form21", opened<Form21>},
    {"Form22", opened<Form22>},
    {"Form28", opened<Form28>},
};

std::string fileName(const Moved& m) { return std::string(m.file ? m.file : m.window) + ".txt"; }
std::string stateFile(const Moved& m) {
  return std::string(ARIDEX_SOURCE_DIR) + "/tests/layouts/states/" + fileName(m);
}

TEST(LayoutMoves, EveryMovedWindowBuildsAsItsCodeDid) {
  const bool record = std::getenv("ARIDEX_RECORD_LAYOUT_STATE") != nullptr;
  const char* elsewhere = std::getenv("ARIDEX_LAYOUT_STATE_DIR");
  for (const Moved& m : kMoved) {
    SCOPED_TRACE(m.window);
    Round round;
    const std::string state = forms::designState(m.build(round.h.program()));
    if (elsewhere) {
      std::ofstream(std::string(elsewhere) + "/" + fileName(m), std::ios::binary) << state;
      continue;
    }
    if (record) {
      std::ofstream(stateFile(m), std::ios::binary) << state;
      continue;
    }
    std::ifstream in(stateFile(m), std::ios::binary);
    ASSERT_TRUE(in) << "no recorded state " << stateFile(m);
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(state, recorded.str());
  }
}

// The state is itself a layout: applied again to the window it gives the
// same state, so the reader takes every property the state shows.
TEST(LayoutMoves, TheStateIsALayoutOfTheWindow) {
  for (const Moved& m : kMoved) {
    if (!m.reapplies) continue;
    SCOPED_TRACE(m.window);
    Round round;
    forms::Form& f = m.build(round.h.program());
    const std::string state = forms::designState(f);
    std::istringstream lines(state);
    const std::regex picture(R"( (picture|icon)="(\\.|[^"\\])*")");
    // Line by line: a list takes its items again from its own line, after
    // whatever the window's rules, run by the lines before, put into it.
    for (std::string line; std::getline(lines, line);) {
      // Pictures are written as their source and size, which only the
      // window names: they are left as the window set them.
      line = std::regex_replace(line, picture, "");
      std::istringstream words(line);
      std::string kind, word;
      words >> kind >> word;
      const auto open = word.find('(');
      const int index = open == std::string::npos ? -1 : std::stoi(word.substr(open + 1));
      if (auto* list = dynamic_cast<forms::ListPart*>(f.control(word.substr(0, open), index))) list->clear();
      forms::applyLayout(f, line, "state");
    }
    EXPECT_EQ(forms::designState(f), state);
  }
}

}  // namespace
}  // namespace aridex
