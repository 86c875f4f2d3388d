#include "loads/Form12.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "forms/layout.h"
#include "forms/messages.h"
#include "kit/Form24.h"
#include "kit/InputConventions.h"
#include "kit/WindowDirectory.h"
#include "kit/WindowFlags.h"
#include "loads/Form14.h"
#include "loads/Form18.h"
#include "loads/RoomAir.h"
#include "loads/RoomSheet.h"
#include "loads/SelectionTargets.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "workbooks/Form8.h"
#include "workbooks/RoomTables.h"

namespace aridex {

using forms::format;
using forms::isNumeric;
using forms::val;

const char* const Form12::kListHeader =
    "序 号    体积m3  人员产湿g/h  渗透产湿g/h  扩散产湿g/h  回风产湿g/h  开门产湿g/h  房间产湿g/h  房间产热kw  房间散热kw";

namespace {

const char* const kKindRH = "房间湿度%";
const char* const kKindDew = "露点温度℃";
const char* const kKindMoisture = "含湿量g/kg";

// Whether an air state was computed. One the calculator refused has been
// told by it; one from an empty input gets the window's input message.
bool stateComputed(forms::Program& p, const loads::AirTexts& a) {
  if (a.complete()) return true;
  if (!a.refused) p.msgBox(forms::msg::inputEmpty);
  return false;
}

}  // namespace

Form12::Form12(forms::Program& p) : Form(p, "Form12") {
  // Label1's items lie in Frame1 but for the captions of the inner frames
  // and the note of the top line, which lies on the window.
  for (int i : {6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 21, 22, 23, 25, 26}) Label1[i].setContainer(&Frame2);
  for (int i : {31, 32, 33, 34, 37, 38}) Label1[i].setContainer(&Frame3);
  Label1[27].setContainer(&Frame4);
  for (int i : {28, 29, 30}) Label1[i].setContainer(&Frame5);
  Label1[39].setContainer(nullptr);
  // The hidden boxes' labels, Label2(n) beside TextN, in the order of the
  // rows the layout places them in.
  for (int n : {54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 74, 73, 77, 83,  91,
                92, 93, 37, 38, 39, 78, 79, 94, 80, 81, 82, 85, 86, 87, 88, 89, 90, 95, 96, 97, 98, 99, 100, 101})
    Label2.load(n);
  // The lists from the tables, before the layout picks their first texts.
  for (const workbooks::CleanClass& r : workbooks::cleanClassTable()) Combo3.addItem(r.name);
  List1.addItem(kListHeader);
  for (const workbooks::SteamRow& r : workbooks::steamTable()) Combo1.addItem(format(r.gauge, "0.0"));
  forms::applyLayout(*this);  // data/layouts/Form12.txt
  wire();
}

forms::TextBox& Form12::box(int n) { return controlNamed<forms::TextBox>(*this, "Text" + std::to_string(n)); }

void Form12::markNonNumeric(forms::TextBox& b) { aridex::markNonNumeric(b); }

// ---------------------------------------------------------------- wiring
void Form12::wire() {
  auto colourOnly = [this](forms::TextBox& b) { b.onChange = [this, &b] { markNonNumeric(b); }; };
  for (int k : {1, 2, 6, 7, 8, 9, 10, 11, 19, 20, 21, 22, 23, 24, 40, 41, 49, 75}) colourOnly(box(k));
  for (int k = 25; k <= 34; ++k) resultBox(box(k));
  resultBox(Text36);

  Text3.onChange = [this] { Text3_Change(); };
  Text4.onChange = [this] { Text4_Change(); };
  Combo2.onChange = [this] { Combo2_Changed(); };
  Combo2.onClick = [this] { Combo2_Changed(); };
  Text77.onChange = [this] { Text77_Change(); };
  Option1.onClick = [this] { Option1_Click(); };
  Option2.onClick = [this] { Option2_Click(); };
  Check9.onClick = [this] { Check9_Click(); };
  for (int k = 13; k <= 18; ++k) box(k).onChange = [this, k] { routeEnvironmentEdit(k); };
  Text54.onChange = [this] {
    outdoorGiven_ = true;
    updateSurroundingFromSummer();
  };
  Text56.onChange = [this] {
    outdoorGiven_ = true;
    updateSurroundingFromWinter();
  };
  for (int k : {55, 57, 58, 59}) box(k).onChange = [this] { outdoorGiven_ = true; };
  Text43.onChange = [this] { Text43_Change(); };
  Text35.onChange = [this] { mirrorTotal(Text35, Text95); };
  for (int k = 44; k <= 48; ++k) box(k).onChange = [this, k] { mirrorTotal(box(k), box(k + 53)); };

  Check2.onClick = [this] { setMarginBox(Check2, Text50); };
  Check8.onClick = [this] { setMarginBox(Check8, Text76); };
  Text50.onChange = [this] { marginFloor(Text50); };
  Text76.onChange = [this] { marginFloor(Text76); };
  Option3.onClick = [this] { applyUnitKind(true); };
  Option4.onClick = [this] { applyUnitKind(false); };
  Check1.onClick = [this] { Check1_Click(); };
  Check3.onClick = [this] { Check3_Click(); };
  Check4.onClick = [this] { Check4_Click(); };
  Check6.onClick = [this] { Check6_Click(); };
  Check7.onClick = [this] { Check7_Click(); };
  Combo1.onChange = [this] { lookupSteamTable(); };
  Combo1.onClick = [this] { lookupSteamTable(); };
  Combo3.onChange = [this] { lookupCleanClass(); };
  Combo3.onClick = [this] { lookupCleanClass(); };
  Check5.onClick = [this] { Check5_Click(); };

  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
  Command8.onClick = [this] { Command8_Click(); };
  Command9.onClick = [this] { Command9_Click(); };
  Command10.onClick = [this] { Command10_Click(); };
}

// ---------------------------------------------------------------- relations
void Form12::Text3_Change() {
  if (!isNumeric(Text3.text())) {
    Text3.setForeColor(forms::kColorRed);
    return;  // the surrounding defaults skip a non-numeric room temperature
  }
  // The rounded text runs this handler once more before this run goes on.
  Text3.setText(format(val(Text3.text()), "0"));
  Text3.setForeColor(forms::kColorWindowText);
  if (Check5.value() == 1) Text80.setText(Text3.text());
  updateRoomRelativeHumidity(true);
  if (val(Text66.text()) != 1 || !isNumeric(Text66.text())) {
    if (Check5.value() != 1) {
      const double t = val(Text3.text());
      Text60.setText(format((t + val(Text54.text())) / 2, "0"));
      Text62.setText(format((t + val(Text56.text())) / 2, "0"));
    }
  }
}

void Form12::Text4_Change() {
  if (!isNumeric(Text4.text())) {
    Text4.setForeColor(forms::kColorRed);
    return;
  }
  Text4.setForeColor(forms::kColorWindowText);
  if (Check5.value() == 1) Text82.setText(Text4.text());
  updateRoomRelativeHumidity(false);
}

void Form12::Combo2_Changed() {
  if (Check5.value() == 1) Text81.setText(Combo2.text());
  // The humidity box still holds the value typed under the other kind: a
  // relative humidity above the room's dry bulb is no dew point of it, and
  // the calculator would refuse it. The kind change leaves the room's
  // relative humidity as it is; the next input of the box or of the room
  // temperature, and the calculation, check the value.
  if (Combo2.text() == kKindDew && isNumeric(Text4.text()) && isNumeric(Text3.text()) &&
      val(Text4.text()) > val(Text3.text()))
    return;
  updateRoomRelativeHumidity(false);
}

void Form12::updateRoomRelativeHumidity(bool fromText3) {
  const std::string kind = Combo2.text();
  const bool numeric = isNumeric(Text4.text()) && isNumeric(Text3.text());
  if (kind == kKindRH && numeric && !(fromText3 && Check5.value() == 1)) {
    Text77.setText(Text4.text());
  } else if (kind == kKindDew && numeric) {
    loads::AirTexts a = loads::roomAir(program(), loads::DewPoint, Text3.text(), Text4.text());
    // A dew point the calculator refused (it said so) sets nothing.
    if (a.complete()) Text77.setText(forms::formatText(a.relativeHumidity(), "0.00"));
  }
}

void Form12::Text77_Change() {
  if (Check5.value() == 1) return;
  // A relative humidity that is not a number sets nothing.
  if (!isNumeric(Text77.text())) return;
  const double x = val(Text77.text());
  const char* t = nullptr;
  if (x < 0.1) t = "0.5";
  else if (x < 1.1) t = "5";
  else if (x < 5.1) t = "10";
  else if (x < 20.1) t = "30";
  else if (x < 30.1) t = "40";
  else if (x < 40.1) t = "50";
  Text41.setText(t ? std::string(t) : forms::fullText(x + 10));
}

void Form12::Option1_Click() {
  for (int k = 0; k < 6; ++k) box(13 + k).setText(box(54 + k).text());
  Check9.setVisible(false);
  Label1[20].setVisible(true);
  Text12.setVisible(true);
  const char* caps[] = {"外夏季温度℃", "外夏季湿度%", "外冬季温度℃", "外冬季湿度%", "外夏季风速m/s", "外冬季风速m/s"};
  const int idx[] = {2, 3, 4, 5, 15, 16};
  for (int i = 0; i < 6; ++i) Label1[idx[i]].setCaption(caps[i]);
}

void Form12::Option2_Click() {
  Check9.setVisible(true);
  Label1[20].setVisible(false);
  Text12.setVisible(false);
  Text66.setText("1");
  const int from = Check9.value() == 1 ? 54 : 60;
  for (int k = 0; k < 6; ++k) box(13 + k).setText(box(from + k).text());
  const char* caps[] = {"内夏季温度℃", "内夏季湿度%", "内冬季温度℃", "内冬季湿度%", "内夏季风速m/s", "内冬季风速m/s"};
  const int idx[] = {2, 3, 4, 5, 15, 16};
  for (int i = 0; i < 6; ++i) Label1[idx[i]].setCaption(caps[i]);
}

void Form12::Check9_Click() {
  const int from = Check9.value() == 1 ? 54 : 60;
  for (int k = 0; k < 6; ++k) box(13 + k).setText(box(from + k).text());
}

void Form12::routeEnvironmentEdit(int k) {
  forms::TextBox& b = box(k);
  markNonNumeric(b);
  const bool numeric = isNumeric(b.text());
  if (numeric && Check5.value() == 1) box(k + 72).setText(b.text());
  if (Check5.value() != 1 && Option1.value()) {
    if (numeric) box(k + 41).setText(b.text());
  } else if (Check9.value() != 1 && Option2.value()) {
    if (numeric) box(k + 47).setText(b.text());
  }
}

void Form12::updateSurroundingFromSummer() {
  if (isNumeric(Text66.text()) && val(Text66.text()) == 1) return;
  if (!isNumeric(Text3.text())) return;
  Text60.setText(format((val(Text3.text()) + val(Text54.text())) / 2, "0"));
  Text61.setText("50");
}

void Form12::updateSurroundingFromWinter() {
  if (isNumeric(Text66.text()) && val(Text66.text()) == 1) return;
  if (!isNumeric(Text3.text())) return;
  Text62.setText(format((val(Text3.text()) + val(Text56.text())) / 2, "0"));
  Text63.setText(Text57.text());
}

void Form12::Text43_Change() {
  if (!isNumeric(Text43.text())) {
    Text43.setForeColor(forms::kColorRed);
    return;
  }
  Text43.setForeColor(forms::kColorWindowText);
  if (Check5.value() == 1) Text96.setText(Text43.text());
  Command1.setEnabled(val(Text43.text()) > 0);
}

void Form12::mirrorTotal(forms::TextBox& b, forms::TextBox& store) {
  markNonNumeric(b);
  if (Check5.value() == 1 && isNumeric(b.text())) store.setText(b.text());
}

// ---------------------------------------------------------------- equipment settings
void Form12::setMarginBox(forms::CheckBox& check, forms::TextBox& b) {
  if (check.value() == 1) {
    b.setEnabled(true);
    b.setText("10");
  } else {
    b.setEnabled(false);
    b.setText("0");
  }
}

void Form12::marginFloor(forms::TextBox& b) {
  if (!isNumeric(b.text())) {
    b.setForeColor(forms::kColorRed);
    return;
  }
  b.setForeColor(forms::kColorWindowText);
  if (val(b.text()) < -50) {
    b.setText("-50");
    program().msgBox(forms::msg::marginTooSmall);
  }
}

void Form12::applyUnitKind(bool dehumidifier) {
  Label1[38].setVisible(dehumidifier);
  Label1[32].setVisible(dehumidifier);
  Text45.setVisible(dehumidifier);
  Text46.setVisible(dehumidifier);
  Check3.setVisible(dehumidifier);
  Check4.setVisible(dehumidifier);
  if (dehumidifier) {
    Check2.setEnabled(true);
    Check2.setValue(1);
  } else {
    Check2.setEnabled(false);
    Check2.setValue(0);
  }
}

void Form12::Check1_Click() {
  if (Check1.value() == 1) {
    Check3.setEnabled(true);
    Check4.setEnabled(true);
    Check3.setValue(1);
    Check4.setValue(1);
  } else {
    Check3.setValue(0);
    Check4.setValue(0);
    Check3.setEnabled(false);
    Check4.setEnabled(false);
  }
}

void Form12::Check3_Click() {
  if (Check1.value() == 1 && Check4.value() == 0) Check3.setValue(1);
}

void Form12::Check4_Click() {
  if (Check1.value() == 1 && Check3.value() == 0) Check4.setValue(1);
}

void Form12::Check6_Click() {
  if (Check7.value() == 0) Check6.setValue(1);
}

void Form12::Check7_Click() {
  Combo1.setEnabled(Check7.value() == 1);
  if (Check6.value() == 0) Check7.setValue(1);
}

void Form12::lookupSteamTable() {
  // Exact equality with a listed pressure ("0.40" and ".4" are 0.4); a text
  // that is no number matches nothing.
  const std::string t = Combo1.text();
  const workbooks::SteamRow* row = isNumeric(t) ? workbooks::findSteam(val(t)) : nullptr;
  Text51.setText(row ? row->latentHeat : std::string());
  Text52.setText(row ? row->temperature : std::string());
}

void Form12::lookupCleanClass() {
  if (const workbooks::CleanClass* r = workbooks::findCleanClass(Combo3.text())) {
    Text5.setText(r->isoClass);
    Text6.setText(r->airChanges);
  }
}

// ---------------------------------------------------------------- input check (Command6)

// A failed check: the flag the road reads (Text73 "1") and the message.
void Form12::failCheck(const std::string& message) {
  Text73.setText("1");
  program().msgBox(message);
}

// Only the two kinds of the list (and a moisture content handed over) are
// known; any other text would reuse a stale room state.
bool Form12::inputsAreNumbers(std::initializer_list<int> boxes, const std::string& kind) {
  for (int k : boxes)
    if (!isNumeric(box(k).text())) return false;
  return kind == kKindRH || kind == kKindDew || kind == kKindMoisture;
}

void Form12::Command6_Click() {
  const bool manual = Check5.value() == 1;
  const std::string kind = Combo2.text();
  if (manual) {
    // Typed loads: the fields shown in red must hold numbers. The flag of
    // an earlier failed check must not stop the road silently.
    Text73.setText("0");
    if (!inputsAreNumbers({3, 4, 13, 14, 15, 16, 35, 43, 44, 45, 46, 47, 48}, kind)) {
      failCheck(forms::msg::inputEmpty);
      return;
    }
    Command8.press();
    return;
  }
  // The air changes and the other heat load go into the room's row as
  // numbers, so they are tested with the others.
  if (!inputsAreNumbers({1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18,
                         19, 20, 21, 22, 23, 24, 35, 40, 41, 43, 44, 46, 47, 48, 75},
                        kind)) {
    failCheck(forms::msg::inputEmpty);
    return;
  }
  // A dew point of 0 °C is a valid requirement; a relative humidity or a
  // moisture content of 0 is not.
  if ((kind != kKindDew && val(Text4.text()) == 0) || val(Text14.text()) == 0 || val(Text16.text()) == 0) {
    failCheck("湿度不可为0");
    return;
  }
  if (val(Text19.text()) == 0 || val(Text20.text()) == 0 || val(Text21.text()) == 0) {
    failCheck(forms::msg::roomSizeZero);
    return;
  }
  if (val(Text22.text()) == 0 || val(Text23.text()) == 0 || val(Text24.text()) == 0) {
    failCheck("门参数不可为0");
    return;
  }
  if (kind == kKindRH && val(Text4.text()) < 0) {
    program().msgBox(forms::msg::useDewPoint);
    Text73.setText("1");
    return;
  }
  Text73.setText("0");
  Command8.press();
}

// ---------------------------------------------------------------- name check (Command8)

void Form12::refuseName(forms::TextBox& b, const std::string& message) {
  Text73.setText("1");
  b.setForeColor(forms::kColorRed);
  b.setFocus();
  b.setSelStart(static_cast<long>(forms::charCount(b.text())));
  program().msgBox(message);
}

void Form12::Command8_Click() {
  // Both names become file, folder or sheet names later on: refuse what
  // cannot be one before anything is looked up.
  if (const char* why = platform::nameRefusal(Text42.text(), false)) return refuseName(Text42, why);
  if (const char* why = platform::nameRefusal(Text53.text(), true)) return refuseName(Text53, why);

  // Reading the project window loads it (hidden) when it is not loaded.
  forms::Form& projects = windowNamed(program(), "Form37");
  const bool noProject = val(boxText(projects, "Text1")) == 0 && val(boxText(projects, "Text2")) == 0 &&
                         val(boxText(projects, "Text3")) == 0;
  if (noProject) {
    const auto path = platform::nativePath(program().settings(),
                                           std::string(platform::kProjectFolder) + "\\" + Text42.text() + ".xlsx");
    if (platform::fileExists(path)) return refuseName(Text42, forms::msg::projectExists);
    Text42.setForeColor(forms::kColorWindowText);
    Text73.setText("0");
    return;
  }
  const forms::ListBox& schemes = controlNamed<forms::ListBox>(projects, "List1", 2);
  const int lines = schemes.listCount();
  for (int i = 0; i < lines; ++i) {
    // Whole names: "工程1" is free beside "工程12".
    if (platform::sameSheetName(schemes.list(i), Text53.text())) return refuseName(Text53, forms::msg::schemeNameTaken);
    Text53.setForeColor(forms::kColorWindowText);
    Text73.setText("0");
  }
}

// ---------------------------------------------------------------- add a room (Command3)
void Form12::Command3_Click() {
  if (roomCounter_ >= 10) {
    program().msgBox(forms::msg::tenRoomsAtMost);
    return;
  }
  Command6.press();
  if (val(Text73.text()) != 0) return;
  // The outdoor and surrounding sets hold placeholders until a station was
  // handed over; a room computed on them would be meaningless.
  if (!outdoorGiven_) {
    failCheck("请先选择计算地点");
    return;
  }
  // Every air state of the row is computed before anything is written: a
  // state the calculator refuses (it says so) adds no room.
  const std::string kind = Combo2.text();
  const bool roomByKind = kind == kKindRH || kind == kKindDew;
  const bool outdoorAround = Check9.value() == 1;
  forms::TextBox& sT = outdoorAround ? Text54 : Text60;
  forms::TextBox& sRH = outdoorAround ? Text55 : Text61;
  forms::TextBox& sW = outdoorAround ? Text58 : Text64;
  forms::TextBox& wT = outdoorAround ? Text56 : Text62;
  forms::TextBox& wRH = outdoorAround ? Text57 : Text63;
  forms::TextBox& wW = outdoorAround ? Text59 : Text65;
  loads::AirTexts roomState, shower, aroundSummer, aroundWinter, outSummer, outWinter;
  auto state = [&](loads::AirTexts& out, loads::SecondProperty second, forms::TextBox& t, forms::TextBox& v) {
    out = loads::roomAir(program(), second, t.text(), v.text());
    return stateComputed(program(), out);
  };
  const bool computed =
      (!roomByKind || state(roomState, kind == kKindRH ? loads::RelativeHumidity : loads::DewPoint, Text3, Text4)) &&
      state(shower, loads::RelativeHumidity, Text40, Text41) && state(aroundSummer, loads::RelativeHumidity, sT, sRH) &&
      state(aroundWinter, loads::RelativeHumidity, wT, wRH) && state(outSummer, loads::RelativeHumidity, Text54, Text55) &&
      state(outWinter, loads::RelativeHumidity, Text56, Text57);
  if (!computed) {
    Text73.setText("1");
    return;
  }

  ++roomCounter_;
  const int n = roomCounter_;
  Text92.setText(std::to_string(n));
  loads::RoomSheet sheet(program());
  const int r = n + 2;
  using namespace loads::col;
  // The row's inputs as they are, to put back if the room is refused.
  workbooks::Sheet rows = program().form<Form8>().OLE4.object().sheet(loads::RoomSheet::kSheet);
  std::vector<std::pair<int, workbooks::CellValue>> before;
  for (int c = B; c <= BC; ++c) before.emplace_back(c, rows.cells(r, c).value());
  for (int c : {DB, DC}) before.emplace_back(c, rows.cells(r, c).value());

  sheet.put(r, B, Text3.text());
  if (roomByKind) {
    sheet.put(r, C, forms::formatText(roomState.moistureContent(), "0.0000"));
    sheet.put(r, D, forms::formatText(roomState.enthalpy(), "0.00"));
    sheet.put(r, E, forms::formatText(roomState.vapourPressure(), "0"));
  }
  const std::pair<int, forms::TextBox*> plain[] = {{F, &Text19}, {G, &Text20}, {H, &Text21}, {I, &Text22},
                                                   {J, &Text23}, {K, &Text24}, {M, &Text9},  {N, &Text1}};
  for (auto& [c, b] : plain) sheet.put(r, c, b->text());
  sheet.put(r, O, Combo4.text());
  const std::pair<int, forms::TextBox*> plain2[] = {{S, &Text6},  {T, &Text2},  {V, &Text10}, {W, &Text7},
                                                    {X, &Text8},  {Y, &Text11}, {Z, &Text75}, {AI, &Text40}};
  for (auto& [c, b] : plain2) sheet.put(r, c, b->text());
  sheet.put(r, DB, Combo3.text());
  sheet.put(r, DC, Text84.text());

  auto moistPressure = [&](const loads::AirTexts& a, int dCol, int pCol) {
    sheet.put(r, dCol, forms::formatText(a.moistureContent(), "0.0000"));
    sheet.put(r, pCol, forms::formatText(a.vapourPressure(), "0"));
  };
  moistPressure(shower, AJ, AK);
  sheet.put(r, AL, sT.text());
  moistPressure(aroundSummer, AM, AN);
  sheet.put(r, AO, sW.text());
  sheet.put(r, AP, wT.text());
  moistPressure(aroundWinter, AQ, AR);
  sheet.put(r, AS, wW.text());

  auto outdoor = [&](const loads::AirTexts& a, int dCol, int hCol, int pCol) {
    sheet.put(r, dCol, forms::formatText(a.moistureContent(), "0.0000"));
    sheet.put(r, hCol, forms::formatText(a.enthalpy(), "0.00"));
    sheet.put(r, pCol, forms::formatText(a.vapourPressure(), "0"));
  };
  sheet.put(r, AT, Text54.text());
  outdoor(outSummer, AU, AV, AW);
  sheet.put(r, AX, Text58.text());
  sheet.put(r, AY, Text56.text());
  outdoor(outWinter, AZ, BA, BB);
  sheet.put(r, BC, Text59.text());

  // Room texts of the room line.
  const int cols[9] = {CR, BG, BT, BZ, BW, BN, CD, CG, CH};
  const char* pats[9] = {"0.0", "0", "0", "0", "0", "0", "0", "0.0", "0.0"};
  std::array<std::string, 9> room;
  for (int i = 0; i < 9; ++i) room[i] = sheet.text(r, cols[i], pats[i]);
  // Inputs whose loads cannot be computed (an error value in the row, such
  // as a negative room pressure under a root) add no room.
  if (std::any_of(room.begin(), room.end(), [](const std::string& t) { return t.rfind('#', 0) == 0; })) {
    for (auto& [c, v] : before) rows.cells(r, c).setValue(v);
    sheet.close();
    --roomCounter_;
    Text92.setText(std::to_string(roomCounter_));
    failCheck(forms::msg::roomLoadsFailed);
    return;
  }
  readTotalsIntoSummary();

  // The label and the volume share the first field of 13 characters; a
  // value longer than its field is written whole, without blanks.
  const std::string label = "房间" + std::to_string(n);
  std::string line = label +
                     forms::space(13 - static_cast<long>(forms::charCount(label)) -
                                  static_cast<long>(forms::charCount(room[0]))) +
                     room[0];
  const int widths[9] = {13, 10, 13, 13, 13, 13, 13, 13, 12};
  for (int i = 1; i < 9; ++i) line += forms::padLeft(room[i], widths[i]);
  List1.setList(n, line);
  sheet.close();
  if (n >= 2) List1.setList(n + 1, totalsLine());
}

// Reads row 13 into the kept totals and the load summary.
void Form12::readTotalsIntoSummary() {
  loads::RoomSheet sheet(program());
  using namespace loads::col;
  const int cols[9] = {CR, BG, BT, BZ, BW, BN, CD, CG, CH};
  const char* pats[9] = {"0.0", "0", "0", "0", "0", "0", "0", "0.0", "0.0"};
  for (int i = 0; i < 9; ++i) keptTotals_[i] = sheet.text(13, cols[i], pats[i]);
  Text35.setText(sheet.text(3, CS, "0"));
  showSummary(sheet);
  Text83.setText(sheet.text(13, T, "0"));
}

// The summary boxes: the kept totals and the other totals of row 13.
void Form12::showSummary(loads::RoomSheet& sheet) {
  using namespace loads::col;
  for (int i = 0; i < 5; ++i) box(25 + i).setText(keptTotals_[1 + i]);
  Text30.setText(sheet.text(13, V, "0"));
  Text31.setText(sheet.text(13, AB, "0.0"));
  Text32.setText(sheet.text(13, AC, "0.0"));
  Text33.setText(sheet.text(13, AD, "0.0"));
  Text34.setText(sheet.text(13, AE, "0.0"));
  Text36.setText(sheet.text(13, N, "0"));
  Text43.setText(keptTotals_[0]);
  Text44.setText(sheet.text(13, U, "0"));
  Text45.setText(sheet.text(13, CA, "0"));
  Text46.setText(sheet.text(13, CC, "0"));
  Text47.setText(sheet.text(13, CE, "0.0"));
  Text48.setText(sheet.text(13, CF, "0.0"));
}

std::string Form12::totalsLine() const {
  const int widths[9] = {10, 10, 13, 13, 13, 13, 13, 13, 12};
  std::string line = "合 计";
  for (int i = 0; i < 9; ++i) line += forms::padLeft(keptTotals_[i], widths[i]);
  return line;
}

// ---------------------------------------------------------------- delete, clear, close (3.111)
void Form12::Command4_Click() {
  if (roomCounter_ < 1) return;
  --roomCounter_;
  Text92.setText(std::to_string(roomCounter_));
  {
    loads::RoomSheet sheet(program());
    sheet.emptyRoom(roomCounter_ + 3);
  }
  readTotalsIntoSummary();
  const int m = roomCounter_;
  if (m >= 2) {
    List1.removeItem(m + 2);
    List1.setList(m + 1, totalsLine());
  } else if (m == 1) {
    List1.removeItem(3);
    List1.removeItem(2);
  } else {
    List1.removeItem(1);
  }
  loads::RoomSheet(program()).close();
}

void Form12::Command10_Click() {
  List1.clear();
  List1.addItem(kListHeader);
  for (int k = 25; k <= 36; ++k) box(k).setText("0");
  for (int k = 43; k <= 48; ++k) box(k).setText("0");
  Text92.setText("0");
  roomCounter_ = 0;
  // Only this page's rows go back to their stored state: the traditional
  // window's rooms and the load calculation's elements are still shown by
  // their windows and stay.
  loads::RoomSheet(program()).resetHandbookRows();
  // The total exhaust of the cleared rooms would otherwise still be read
  // as the exhaust airflow of the next selection.
  Text83.setText("0");
}

void Form12::Form_Unload(int& cancel) {
  if (val(Text92.text()) > 0) {
    // The table holds at most ten rooms, whatever the box was made to say.
    const long n = static_cast<long>(forms::roundHalfEven(std::min(val(Text92.text()), 10.0)));
    for (long i = 0; i < n; ++i) {
      Text92.setText(forms::fullText(val(Text92.text()) - 1));
      Command4.press();
    }
  }
  endProcessIfLastWindow(program(), flag::Form12);
}

void Form12::Command2_Click() {
  switchWindow(program(), *this, flag::Form12, program().form<Form14>(), flag::Form14);
  Option1.setValue(false);
}

void Form12::Command9_Click() {
  switchWindow(program(), *this, flag::Form12, program().form<Form18>(), flag::Form18);
  Option1.setValue(false);
}

// ---------------------------------------------------------------- manual input (3.109)
void Form12::Check5_Click() {
  const int marked[] = {2, 3, 4, 5, 24, 31, 32, 33, 34, 37, 38};
  if (Check5.value() == 1) {
    Option1.setValue(true);
    Text91.setText("0");
    Text37.setText(Text3.text());
    Text38.setText(Combo2.text());
    Text39.setText(Text4.text());
    Text78.setText(Text40.text());
    Text79.setText(Text41.text());
    Text94.setText(Text35.text());
    Label4[0].setForeColor(forms::kColorRed);
    for (int i : marked) Label1[i].setForeColor(forms::kColorRed);
    Combo2.setForeColor(forms::kColorRed);
    Option1.setForeColor(forms::kColorRed);
    Text35.setEnabled(true);
    for (int k = 43; k <= 48; ++k) box(k).setEnabled(true);
    for (int k = 25; k <= 34; ++k) box(k).setText("0");
    Text36.setText("0");
    if (isNumeric(Text80.text())) Text3.setText(Text80.text());
    if (!isNumeric(Text81.text())) Combo2.setText(Text81.text());
    if (isNumeric(Text82.text())) Text4.setText(Text82.text());
    for (int k = 0; k < 6; ++k)
      if (isNumeric(box(85 + k).text())) box(13 + k).setText(box(85 + k).text());
    Text35.setText(isNumeric(Text95.text()) ? Text95.text() : std::string("10"));
    for (int k = 0; k < 6; ++k)
      box(43 + k).setText(isNumeric(box(96 + k).text()) ? box(96 + k).text() : std::string("0"));
    List1.setEnabled(false);
    Text12.setEnabled(false);
    Text17.setEnabled(false);
    Text18.setEnabled(false);
    Text40.setEnabled(false);
    Text41.setEnabled(false);
    Option2.setEnabled(false);
    Command3.setEnabled(false);
    Command4.setEnabled(false);
  } else if (Check5.value() == 0) {
    Label4[0].setForeColor(forms::kColorWindowText);
    for (int i : marked) Label1[i].setForeColor(forms::kColorWindowText);
    Combo2.setForeColor(forms::kColorWindowText);
    Option1.setForeColor(forms::kColorWindowText);
    Text3.setText(Text37.text());
    Combo2.setText(Text38.text());
    Text4.setText(Text39.text());
    Text40.setText(Text78.text());
    Text41.setText(Text79.text());
    Text35.setText(Text94.text());
    Text35.setEnabled(false);
    for (int k = 43; k <= 48; ++k) box(k).setEnabled(false);
    List1.setEnabled(true);
    Command5.press();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Text12, &Text17, &Text18, &Text40, &Text41,
                                                                    &Option2, &Command3, &Command4})
      c->setEnabled(true);
    Option1.setValue(false);
    Option1.setValue(true);
  }
}

void Form12::Command5_Click() {
  if (!isNumeric(Text92.text()) || val(Text92.text()) <= 0) return;
  loads::RoomSheet sheet(program());
  showSummary(sheet);
}

// ---------------------------------------------------------------- fresh-air split (Command7)
void Form12::Command7_Click() {
  const std::string kind = Combo2.text();
  if (kind == kKindRH || kind == kKindDew || kind == kKindMoisture) {
    loads::SecondProperty second = kind == kKindRH    ? loads::RelativeHumidity
                                   : kind == kKindDew ? loads::DewPoint
                                                      : loads::MoistureContent;
    loads::AirTexts a = loads::roomAir(program(), second, Text3.text(), Text4.text());
    // A state the calculator refused (it said so) splits nothing, and the
    // flag stops the hand-over.
    if (!stateComputed(program(), a)) {
      Text73.setText("1");
      return;
    }
    dRoom_ = forms::formatText(a.moistureContent(), "0.00");
    hRoom_ = forms::formatText(a.enthalpy(), "0.00");
  }
  const bool manual = Check5.value() == 1;
  forms::TextBox& sT = manual ? Text13 : Text54;
  forms::TextBox& sRH = manual ? Text14 : Text55;
  forms::TextBox& wT = manual ? Text15 : Text56;
  forms::TextBox& wRH = manual ? Text16 : Text57;
  {
    loads::AirTexts s = loads::roomAir(program(), loads::RelativeHumidity, sT.text(), sRH.text());
    if (!stateComputed(program(), s)) {
      Text73.setText("1");
      return;
    }
    dSummer_ = forms::formatText(s.moistureContent(), "0.0000");
    hSummer_ = forms::formatText(s.enthalpy(), "0.0");
    loads::AirTexts w = loads::roomAir(program(), loads::RelativeHumidity, wT.text(), wRH.text());
    if (!stateComputed(program(), w)) {
      Text73.setText("1");
      return;
    }
    dWinter_ = forms::formatText(w.moistureContent(), "0.0000");
    hWinter_ = forms::formatText(w.enthalpy(), "0.0");
  }
  Text71.setText(dWinter_);
  Text72.setText(hWinter_);
  const double dr = val(dRoom_), hr = val(hRoom_), ds = val(dSummer_), hs = val(hSummer_), dw = val(dWinter_),
               hw = val(hWinter_);
  const double fresh = val(Text44.text());
  Text67.setText(format(val(Text45.text()) - 1.2 * (dw - dr) * fresh, "0.0"));
  Text68.setText(format(val(Text46.text()) - 1.2 * (ds - dr) * fresh, "0.0"));
  Text69.setText(format(val(Text48.text()) - 1.2 * (hr - hw) * fresh / 3600, "0.0"));
  Text70.setText(format(val(Text47.text()) - 1.2 * (hs - hr) * fresh / 3600, "0.0"));
  // Supply air at 13 °C takes up the room's heat only in a room at 14 °C and
  // above (the room sheet's rule for the same airflow), and only a cooling
  // load asks for air: otherwise no airflow follows from the heat, and the
  // air changes or the moisture decide the supply.
  const double room = val(Text3.text()), cooling = val(Text70.text());
  if (!(room >= 14) || !(cooling > 0)) {
    Text74.setText("0");
  } else {
    Text74.setText(format(cooling * (1 + val(Text76.text()) / 100) * 3600 / 1.004 / 1.2 / (room - 13), "0"));
  }
}

// ---------------------------------------------------------------- routing (Command1)
void Form12::Command1_Click() {
  Command6.press();
  if (val(Text73.text()) != 0) return;
  Command7.press();
  if (val(Text73.text()) != 0) return;
  if (val(Text68.text()) < 0) {
    program().msgBox("夏季产湿量=新风产湿量+房间产湿量，请重新输入");
    return;
  }
  const std::string caption = Text42.text() + "-" + Text53.text();
  if (Option3.value()) {
    const std::string kind = Combo2.text();
    double exact = 0;
    if (kind == kKindRH || kind == kKindDew) {
      loads::AirTexts a = loads::roomAir(program(), kind == kKindRH ? loads::RelativeHumidity : loads::DewPoint,
                                         Text3.text(), Text4.text());
      if (!stateComputed(program(), a)) return;
      routingMoistureContent_ = forms::formatText(a.moistureContent(), "0.00");
      exact = val(a.moistureContent());
    } else if (kind == kKindMoisture) {
      routingMoistureContent_ = Text4.text();
      exact = val(Text4.text());
    } else {
      failCheck(forms::msg::inputEmpty);
      return;
    }
    // The −60 °C dew-point limit is tested on the calculated value, not on
    // its two-decimal form, so that every kind is limited alike.
    if (exact < 0.0066) {
      program().msgBox("房间露点要求超过-60°，暂时不可计算");
      return;
    }
    if (val(routingMoistureContent_) < 1.5) {
      forms::Form* target = loads::selectionWindow(program(), loads::SelectionTarget::LowDewPoint);
      if (!target) return;
      forms::Form& f = *target;
      hide();
      f.show();
      applyEditionIcon(program(), f);
      setFlag(program(), flag::Form15, true);
      setFlag(program(), flag::Form12, false);
      f.setCaption(caption);
      pressButton(f, "Command1");
    } else {
      forms::Form* target = loads::selectionWindow(program(), loads::SelectionTarget::CombinedUnit);
      if (!target) return;
      forms::Form& f = *target;
      f.show();
      applyEditionIcon(program(), f);
      setFlag(program(), flag::Form13, true);
      hide();
      setFlag(program(), flag::Form12, false);
      f.setCaption(caption);
      pressButton(f, "Command4");
    }
  } else if (Option4.value()) {
    forms::Form* target = loads::selectionWindow(program(), loads::SelectionTarget::AirHandlingUnit);
    if (!target) return;
    forms::Form& f = *target;
    f.show();
    applyEditionIcon(program(), f);
    setFlag(program(), flag::Form23, true);
    hide();
    setFlag(program(), flag::Form12, false);
    f.setCaption(Text53.text());
    pressButton(f, "Command1");
  }
}

}  // namespace aridex
