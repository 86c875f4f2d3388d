#include "loads/RoomSheet.h"

#include "workbooks/Form8.h"

namespace aridex::loads {

std::string cellText(const workbooks::CellValue& v, std::string_view pattern) {
  switch (v.type) {
    case workbooks::CellValue::Type::Number:
      return forms::format(v.number, pattern);
    case workbooks::CellValue::Type::Empty:
      return forms::format(0, pattern);
    case workbooks::CellValue::Type::Text:
      return forms::formatText(v.text, pattern);
    case workbooks::CellValue::Type::Error:
      return v.text;
  }
  return {};
}

RoomSheet::RoomSheet(forms::Program& p) : wb_(p.form<Form8>().OLE4.object()) {}

void RoomSheet::put(int row, int col, std::string_view text) {
  wb_.sheet(kSheet).cells(row, col).setValue(text);
}

workbooks::CellValue RoomSheet::value(int row, int col) { return wb_.sheet(kSheet).cells(row, col).value(); }

void RoomSheet::emptyRoom(int row) {
  using namespace col;
  for (int c : {F, G, H, K, N, T, V, W, X, Y, Z}) wb_.sheet(kSheet).cells(row, c).setValue(0.0);
}

void RoomSheet::resetHandbookRows() {
  using namespace col;
  workbooks::Sheet s = wb_.sheet(kSheet);
  // Rows 3 to 12 as they are stored: the load inputs 0, the activity of an
  // empty room, every other input a room addition writes empty.
  std::vector<int> others = {B, C, D, E, I, J, M, S, DB, DC};
  for (int c = AI; c <= BC; ++c) others.push_back(c);
  for (int r = 3; r <= 12; ++r) {
    emptyRoom(r);
    s.cells(r, O).setValue("轻度活动(商店行走轻度劳动)");
    for (int c : others) s.cells(r, c).setValue(workbooks::CellValue::empty());
  }
  // The supply air of the selections: 3 g/kg, 18 °C, 28 kJ/kg in row 3,
  // rows 4 to 12 following the row above again (the workbook keeps a link
  // flag per cell in XEY:XFA and the value the linked cell was given in
  // XFB:XFD), 50000 m³/h in all.
  constexpr int kLinkColumn = 16379, kGivenColumn = 16382;
  const int supply[3] = {CI, CJ, CK};
  const double stored[3] = {3.0, 18.0, 28.0};
  for (int k = 0; k < 3; ++k) {
    s.cells(3, supply[k]).setValue(stored[k]);
    for (int r = 4; r <= 12; ++r) {
      s.cells(r, supply[k]).setValue(stored[k]);
      s.cells(r, kGivenColumn + k).setValue(stored[k]);
      s.cells(r, kLinkColumn + k).setValue(1.0);
    }
  }
  s.cells(13, CP).setValue(50000.0);
}

void RoomSheet::close() { wb_.close(); }

}  // namespace aridex::loads
