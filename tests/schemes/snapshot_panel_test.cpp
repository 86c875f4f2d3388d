// The drawn snapshot panels: no rule runs through a cell of a panel's grid,
// above all through the label "功率/耗量", one cell over both rows of the
// component row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/peers.h"
#include "support/table_rules.h"

namespace {

// The grid of a panel by its rules (pixels).
struct PanelGrid {
  const char* picture;
  int frame, left;                            // frame's left edge, first column after the labels
  int compTop, compMiddle, compBottom, compWidth, components;
  int stateTop, letterBottom, rowHeight, stateWidth, states;  // five quantity rows under the letter row
};

TEST(SnapshotPanel, NoRuleRunsThroughACellOfTheGrid) {
  for (const PanelGrid& g : {PanelGrid{"form34-panel1.png", 12, 108, 292, 312, 336, 84, 8, 342, 362, 28, 61, 11},
                             PanelGrid{"form34-panel2.png", 8, 108, 262, 280, 300, 76, 11, 306, 324, 26, 49, 17},
                             PanelGrid{"form34-panel3.png", 14, 124, 180, 198, 220, 210, 3, 226, 244, 20, 126, 5}}) {
    SCOPED_TRACE(g.picture);
    forms::PicturePtr pic =
        testsupport::drawnPicture(std::filesystem::path(ARIDEX_PICTURES_DIR) / "pictures" / g.picture);
    ASSERT_TRUE(pic);
    std::vector<testsupport::TableCell> cells = {{g.frame, g.compTop, g.left, g.compBottom}};
    for (int i = 0; i < g.components; ++i) {
      const int x = g.left + i * g.compWidth;
      cells.push_back({x, g.compTop, x + g.compWidth, g.compMiddle});
      cells.push_back({x, g.compMiddle, x + g.compWidth, g.compBottom});
    }
    std::vector<int> rows = {g.stateTop, g.letterBottom};
    for (int r = 1; r <= 5; ++r) rows.push_back(g.letterBottom + r * g.rowHeight);
    std::vector<int> columns = {g.frame};
    for (int c = 0; c <= g.states; ++c) columns.push_back(g.left + c * g.stateWidth);
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
      for (std::size_t c = 0; c + 1 < columns.size(); ++c)
        cells.push_back({columns[c], rows[r], columns[c + 1], rows[r + 1]});
    for (const testsupport::TableCell& c : cells)
      EXPECT_EQ(testsupport::ruleThrough(*pic, c), "") << "cell " << c.x0 << "," << c.y0 << " .. " << c.x1 << ","
                                                       << c.y1;
  }
}

}  // namespace
