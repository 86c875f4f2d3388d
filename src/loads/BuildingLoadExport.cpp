#include "loads/BuildingLoadExport.h"

#include "loads/BuildingLoadTables.h"
#include "loads/Form18.h"
#include "platform/paths.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"

namespace aridex {

namespace xl = platform::xlsx;
using forms::format;
using forms::val;

namespace {

// A cell of the room-load workbook: its value unchanged, or its number in
// the format "0.0": the number rounded to one decimal, which the exported
// cell shows with one decimal (a value that is not available stays as its
// text).
xl::Value cellValue(workbooks::Sheet s, int row, int col) { return s.cells(row, col).value(); }
xl::Value oneDecimal(workbooks::Sheet s, int row, int col) {
  const workbooks::CellValue v = s.cells(row, col).value();
  if (v.isError() || v.isText()) return v;
  return xl::Value::of(val(format(v.toNumber(), "0.0")));
}

}  // namespace

xl::Status writeLoadExport(forms::Program& p, Form18& f, const std::string& date, const std::filesystem::path& target,
                           LoadExportRows* rows) {
  xl::Application app;
  xl::Opened opened =
      app.open(platform::programFile(p.settings(), platform::kLoadExportTemplate), xl::workbookPassword(p.settings()));
  if (!opened) return opened.status;
  xl::Status status;
  xl::Worksheet* ws = opened.workbook->worksheet("负荷计算", status);
  if (!ws) return status;
  auto n = [](const forms::TextBox& b) { return val(b.text()); };
  auto put = [&](const char* address, const xl::Value& v) {
    if (status) status = ws->range(address).setValue(v);
  };
  auto text = [](const std::string& t) { return xl::Value::fromInput(t); };
  auto number = [](double x) { return xl::Value::of(x); };
  auto fixed = [](double x) { return xl::Value::fromInput(format(x, "0.0")); };

  // Header block.
  const std::pair<const char*, const forms::TextBox*> boxes[] = {
      {"C3", &f.Text1},    {"C4", &f.Text2},    {"C5", &f.Text3},    {"C6", &f.Text4},    {"C7", &f.Text5},
      {"C8", &f.Text6},    {"C9", &f.Text11},   {"C11", &f.Text13},  {"C12", &f.Text58},  {"C13", &f.Text14},
      {"C14", &f.Text71},  {"C15", &f.Text72},  {"C16", &f.Text12},  {"C17", &f.Text107}, {"C18", &f.Text109},
      {"C19", &f.Text108}, {"C20", &f.Text110}, {"C21", &f.Text102}, {"C22", &f.Text69},  {"C23", &f.Text68},
      {"C24", &f.Text70},  {"C25", &f.Text81},  {"C26", &f.Text133}, {"H3", &f.Text44},   {"I3", &f.Text92},
      {"H10", &f.Text33},  {"H11", &f.Text34},  {"H12", &f.Text35},  {"H13", &f.Text36},  {"I10", &f.Text87},
      {"I11", &f.Text88},  {"I12", &f.Text89},  {"I13", &f.Text91},  {"G14", &f.Text40},  {"H15", &f.Text123},
      {"I15", &f.Text124}, {"H16", &f.Text43},  {"I16", &f.Text86},  {"G18", &f.Text51},  {"G19", &f.Text97},
      {"G21", &f.Text114}, {"G22", &f.Text119}, {"G23", &f.Text52},  {"G24", &f.Text53},  {"G25", &f.Text115},
      {"G26", &f.Text137[5]}};
  for (auto [address, box] : boxes) put(address, text(box->text()));
  put("A1", text(f.Text77.text() + "计算详单"));
  put("C2", xl::Value::ofText(date));
  put("A8", text(f.Combo17.text()));
  put("C10", text(f.Combo18.text() + "  " + f.Label7[112].caption()));
  put("G3", number(n(f.Text24) + n(f.Text25) + n(f.Text26)));
  put("J3", text(f.Combo7.text()));
  put("L3", text(f.Combo8.text()));
  put("G4", text(f.Text29.text() + "kw" + "x" + f.Text30.text()));
  // The process machines by the motor efficiency of the last calculation,
  // or of the power's own band when none was made.
  double efficiency = n(f.Text120);
  if (efficiency <= 0) {
    const double power = n(f.Text29);
    efficiency = buildingload::motorEfficiency().at(power);
  }
  put("H4", n(f.Text29) > 0 ? fixed(n(f.Text30) * n(f.Text29) * 0.7 * 0.5 * 0.5 * 1000 / efficiency) : number(0));
  put("G5", text(f.Text31.text() + "kw" + "x" + f.Text32.text()));
  put("H5", fixed(n(f.Text32) * n(f.Text31) * 0.8 * 0.6 * 1000));
  put("G6", text(f.Text37.text() + "m3(kg)/h"));
  put("H6", fixed(n(f.Text38) * n(f.Text37)));
  put("I6", fixed(n(f.Text90) * n(f.Text37)));
  put("G7", text(f.Text39.text() + "m3(kg)/h" + " " + f.Combo14.text()));
  put("H7", fixed(n(f.Text121) * n(f.Text39)));
  put("I7", fixed(n(f.Text122) * n(f.Text39)));
  const std::string lamps = f.Text27.text() + "w" + "x" + f.Text28.text();
  if (f.Option27.value()) {
    put("G8", text(lamps));
    put("H8", text(f.Text47.text()));
    put("G9", number(0));
    put("H9", number(0));
  } else if (f.Option28.value()) {
    put("G9", text(lamps));
    put("H9", text(f.Text47.text()));
    put("J9", text(f.Combo9[0].text()));
    put("K9", text(f.Combo9[1].text()));
    put("G8", number(0));
    put("H8", number(0));
  }
  const forms::ComboBox* appliances[4] = {&f.Combo10, &f.Combo11, &f.Combo12, &f.Combo13};
  const char* applianceCells[4] = {"G10", "G11", "G12", "G13"};
  for (int i = 0; i < 4; ++i) put(applianceCells[i], text(appliances[i]->text()));
  put("H14", fixed(n(f.Text40) * 9));
  put("I14", fixed(n(f.Text40) * 10));
  put("G15", text(f.Text41.text() + "m2" + " " + f.Text42.text() + "℃"));
  put("G20", number(n(f.Text98) + n(f.Text99) + n(f.Text101)));
  if (!status) return status;

  workbooks::CalculationWorkbook& wb = p.form<Form8>().OLE2.object();
  workbooks::Sheet envelope = wb.sheet(workbooks::loadsheet::Envelope);
  workbooks::Sheet window = wb.sheet(workbooks::loadsheet::WindowDoor);
  auto cell = [&](int r, int c, const xl::Value& v) {
    if (status) status = ws->setValue(r, c, v);
  };
  // A load in the format "0.0": the number, shown with its one decimal.
  auto tenth = [&](int r, int c, const xl::Value& v) {
    cell(r, c, v);
    if (status && v.isNumber()) status = ws->setNumberFormat(r, c, "0.0");
  };
  auto insert = [&](int r) {
    if (status) status = ws->insertRow(r);
  };
  auto remove = [&](int r) {
    if (status) status = ws->deleteRow(r);
  };

  // Envelope rows: slots with an area, outer elements first.
  int e = 0;
  for (int slot = 1; slot <= 30; ++slot) {
    const int c = slot + 2;
    if (!(envelope.cells(7, c).number() > 0) || envelope.cells(7, c).value().isError()) continue;
    const int r = 29 + ++e;
    insert(r);
    const bool outer = slot <= 20;
    cell(r, 1, number(e));
    cell(r, 2, cellValue(envelope, 3, c));
    if (outer) {
      cell(r, 3, cellValue(envelope, 4, c));
      cell(r, 4, cellValue(envelope, 5, c));
      cell(r, 8, cellValue(envelope, 10, c));
    }
    cell(r, 5, cellValue(envelope, 7, c));
    cell(r, 6, cellValue(envelope, 8, c));
    cell(r, 7, cellValue(envelope, 45, c));
    for (int i = 0; i < 4; ++i) tenth(r, 9 + i, oneDecimal(envelope, i < 3 ? 50 + i : 59, c));
    for (int h = 0; h < 24; ++h) tenth(r, 17 + h, oneDecimal(envelope, outer ? 20 + h : 20, c));
  }
  remove(30 + e);

  // Window rows: outer windows and skylights, then inner windows.
  int w = 0;
  for (int k = 1; k <= 15; ++k) {
    const int c = k + 2;
    if (!(window.cells(5, c).number() > 0) || window.cells(5, c).value().isError()) continue;
    const int r = 33 + e + ++w;
    insert(r);
    const bool outer = k <= 10;
    cell(r, 1, number(w));
    cell(r, 2, cellValue(window, 3, c));
    cell(r, 3, cellValue(window, 4, c));
    cell(r, 4, cellValue(window, 5, c));
    if (outer) cell(r, 5, cellValue(window, 7, c));
    cell(r, 6, cellValue(window, 15, c));
    const int code = static_cast<int>(window.cells(11, c).number());
    cell(r, 7, xl::Value::ofText(code >= 1 && code <= 8 ? workbooks::loadsheet::kGlassTypes[code - 1] : ""));
    cell(r, 8, cellValue(window, 12, c));
    cell(r, 9, cellValue(window, 92, c));
    cell(r, 10, cellValue(window, 10, c));
    cell(r, 11, cellValue(window, 13, c));
    cell(r, 12, cellValue(window, 14, c));
    for (int i = 0; i < 3; ++i) tenth(r, 13 + i, oneDecimal(window, 35 + i, c));
    tenth(r, 16, oneDecimal(window, 91, c));
    for (int h = 0; h < 24; ++h) {
      tenth(r, 17 + h, oneDecimal(window, 38 + h, c));
      if (outer) tenth(r, 41 + h, oneDecimal(window, 38 + h, c + 17));
    }
  }
  remove(34 + e + w);

  // Door rows.
  int d = 0;
  for (int k = 1; k <= 5; ++k) {
    const int c = k + 1;
    if (!(window.cells(130, c).number() > 0)) continue;
    const int r = 37 + e + w + ++d;
    insert(r);
    cell(r, 1, number(d));
    const int copied[7] = {130, 131, 132, 134, 147, 146, 133};
    for (int i = 0; i < 7; ++i) cell(r, 2 + i, cellValue(window, copied[i], c));
    const int loads[6] = {156, 158, 160, 161, 162, 163};
    for (int i = 0; i < 6; ++i) tenth(r, 9 + i, oneDecimal(window, loads[i], c));
  }
  remove(38 + e + w + d);
  wb.close();
  if (!status) return status;

  for (const char* name : {"组合机", "空调箱", "低露点"}) {
    xl::Worksheet* other = opened.workbook->worksheet(name, status);
    if (!other) return status;
    if (!(status = other->remove())) return status;
  }
  opened.workbook->setPassword("");
  status = opened.workbook->saveAs(target);
  app.quit();
  if (status && rows) *rows = {e, w, d};
  return status;
}

}  // namespace aridex
