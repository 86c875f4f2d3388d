/*
 * Carries the traditional load calculation from typed conditions to a list of rooms and on to
 * Form12. Change handlers convert the condition rows to moisture content, vapour pressure and
 * enthalpy, and a new room moisture content in Text5 resets the shower and surrounding rows in
 * turn. Adding a room and going on both press Command5 first and read its verdict from Text53, "0"
 * meaning passed. A room then takes one sheet row, and the totals read back fill totals_, the
 * summary boxes and the list. roomCount_, its copy in Text54, the sheet rows and the list lines
 * must change together.
 */
#include "loads/Form33.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "forms/layout.h"
#include "forms/messages.h"
#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/TraditionalRooms.h"
#include "workbooks/RoomTables.h"

namespace aridex {

using forms::format;
using forms::isNumeric;
using forms::val;

namespace {

// convertRoom compares Combo1 with these two texts exactly. With another text the room row is not
// converted, so the choices of the box must match them to the character.
constexpr const char* kRelative = "房间湿度%";
constexpr const char* kDewPoint = "露点温度℃";

}  // namespace

Form33::Form33(forms::Program& p) : Form(p, "Form33") {
  forms::applyLayout(*this, {}, {forms::loadable(Label1)});  // data/layouts/Form33.txt
  for (const std::string& a : workbooks::activityLevels()) Combo4.addItem(a);
  Combo4.setText("轻度活动(商店行走轻度劳动)");
  for (const workbooks::CleanClass& c : workbooks::cleanClassTable()) Combo3.addItem(c.name);
  Combo3.setText("一百万级");
  List1.addItem(traditional::kListHeader);
  // The handlers are attached last, so the default texts set above start none of them.
  wire();
}

void Form33::wire() {
  Text3.onChange = [this] { Text3_Change(); };
  Text4.onChange = [this] { Text4_Change(); };
  Combo1.onChange = [this] { Combo1_Change(); };
  Combo1.onClick = [this] { Combo1_Click(); };
  Text5.onChange = [this] { Text5_Change(); };
  Text8.onChange = [this] { Text8_Change(); };
  Text9.onChange = [this] { Text9_Change(); };
  Text13.onChange = [this] { Text13_Change(); };
  Text14.onChange = [this] { Text14_Change(); };
  Text18.onChange = [this] { Text18_Change(); };
  Text19.onChange = [this] { Text19_Change(); };
  Text23.onChange = [this] { Text23_Change(); };
  Text24.onChange = [this] { Text24_Change(); };
  Text28.onChange = [this] { Text28_Change(); };
  Text29.onChange = [this] { Text29_Change(); };
  Check7.onClick = [this] { Check7_Click(); };
  Combo3.onChange = [this] { Combo3_Change(); };
  Combo3.onClick = [this] { Combo3_Click(); };
  Check1.onClick = [this] { Check1_Click(); };
  Check2.onClick = [this] { Check2_Click(); };
  Text47.onChange = [this] { Text47_Change(); };
  Text48.onChange = [this] { Text48_Change(); };
  Option1.onClick = [this] { Option1_Click(); };
  Option2.onClick = [this] { Option2_Click(); };
  Check5.onClick = [this] { Check5_Click(); };
  Check6.onClick = [this] { Check6_Click(); };
  Text54.onChange = [this] { Text54_Change(); };

  // These boxes feed no conversion. A change only updates their marking, and whether they hold
  // numbers is enforced later by Command5_Click.
  for (forms::TextBox* b : {&Text33, &Text34, &Text35, &Text36, &Text37, &Text38, &Text39, &Text40, &Text41,
                            &Text42, &Text43, &Text44, &Text46})
    b->onChange = [b] { markNonNumeric(*b); };
  for (forms::TextBox* b : {&Text5, &Text10, &Text15, &Text20}) resultBox(*b);

  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
}

// ---------------------------------------------------------------- state rows

void Form33::convertRoom(forms::TextBox* colourBox, bool roundDryBulb) {
  if (colourBox) markNonNumeric(*colourBox);
  // While either box is not a number, for example during typing, the earlier results and the
  // earlier mark stay as they are.
  if (!isNumeric(Text3.text()) || !isNumeric(Text4.text())) return;
  // A dry bulb of "26.4" is rewritten as "26". The nested run finds the text equal to its rounded
  // form and converts, so the outer run must return without converting again. Changes of humidity
  // or of its kind skip this step.
  if (roundDryBulb) {
    const std::string whole = format(val(Text3.text()), "0");
    if (whole != Text3.text()) {
      // The rewrite runs this handler again, which converts the row at the
      // rounded dry bulb.
      Text3.setText(whole);
      return;
    }
  }
  traditional::Humidity kind;
  if (Combo1.text() == kRelative) {
    kind = traditional::Humidity::Relative;
    // A relative humidity of 0 or less has no state to compute, so the row is marked refused. A
    // dew point may be 0 or below and goes on to the calculator.
    if (val(Text4.text()) <= 0) return markState(Text3, false);
  } else if (Combo1.text() == kDewPoint) {
    kind = traditional::Humidity::DewPoint;
  } else {
    return;
  }
  traditional::StateRow row;
  const bool converted = traditional::convertStateRow(program(), kind, Text3.text(), Text4.text(), row);
  markState(Text3, converted);
  // After a refusal the result boxes still show the previous state. The mark in unconverted_ is
  // what keeps Command5_Click from accepting them.
  if (!converted) return;
  // All three results are read before the moisture content is written, whose
  // handler starts further conversions.
  const std::string h = format(row.enthalpy, "0.00"), pv = format(row.vapourPressure, "0"),
                    d = format(row.moistureContent, "0.0000");
  // Text5 comes last because its handler resets Text9, Text13, Text14, Text18 and Text19, which
  // converts the shower and surrounding rows before this call returns.
  Text6.setText(h);
  Text7.setText(pv);
  Text5.setText(d);
}

// Serves the shower, surrounding and outdoor rows. The box named by changed is the row's dry bulb
// or humidity and is used just for marking. The shower and surrounding rows pass a null enthalpy
// box, and then the pattern, null as well, is not used.
void Form33::convertRelativeRow(forms::TextBox& changed, forms::TextBox& dryBulb, forms::TextBox& humidity,
                                forms::TextBox* enthalpy, const char* enthalpyPattern,
                                forms::TextBox& vapourPressure, forms::TextBox& moisture) {
  markNonNumeric(changed);
  if (!isNumeric(dryBulb.text()) || !isNumeric(humidity.text())) return;
  if (val(humidity.text()) <= 0) return markState(dryBulb, false);
  traditional::StateRow row;
  const bool converted =
      traditional::convertStateRow(program(), traditional::Humidity::Relative, dryBulb.text(), humidity.text(), row);
  markState(dryBulb, converted);
  if (!converted) return;
  // The texts are all formatted before the first box is written, so handlers started by the writes
  // cannot affect them.
  const std::string h = enthalpy ? format(row.enthalpy, enthalpyPattern) : std::string();
  const std::string pv = format(row.vapourPressure, "0"), d = format(row.moistureContent, "0.0000");
  if (enthalpy) enthalpy->setText(h);
  vapourPressure.setText(pv);
  moisture.setText(d);
}

// The address of the dry-bulb box stands for its whole row. Marking twice changes nothing, and a
// row that has not been converted yet counts as valid because it is not in the set.
void Form33::markState(forms::TextBox& dryBulb, bool valid) {
  if (valid) unconverted_.erase(&dryBulb);
  else unconverted_.insert(&dryBulb);
}

void Form33::Text3_Change() { convertRoom(&Text3, true); }
void Form33::Text4_Change() { convertRoom(&Text4, false); }
void Form33::Combo1_Change() { convertRoom(nullptr, false); }
void Form33::Combo1_Click() { convertRoom(nullptr, false); }

void Form33::Text8_Change() { convertRelativeRow(Text8, Text8, Text9, nullptr, nullptr, Text12, Text10); }
void Form33::Text9_Change() { convertRelativeRow(Text9, Text8, Text9, nullptr, nullptr, Text12, Text10); }
void Form33::Text13_Change() { convertRelativeRow(Text13, Text13, Text14, nullptr, nullptr, Text17, Text15); }
void Form33::Text14_Change() { convertRelativeRow(Text14, Text13, Text14, nullptr, nullptr, Text17, Text15); }
void Form33::Text18_Change() { convertRelativeRow(Text18, Text18, Text19, nullptr, nullptr, Text22, Text20); }
void Form33::Text19_Change() { convertRelativeRow(Text19, Text18, Text19, nullptr, nullptr, Text22, Text20); }
void Form33::Text23_Change() { convertRelativeRow(Text23, Text23, Text24, &Text26, "0.0", Text27, Text25); }
void Form33::Text24_Change() { convertRelativeRow(Text24, Text23, Text24, &Text26, "0.0", Text27, Text25); }
void Form33::Text28_Change() { convertRelativeRow(Text28, Text28, Text29, &Text31, "0.0", Text32, Text30); }
void Form33::Text29_Change() { convertRelativeRow(Text29, Text28, Text29, &Text31, "0.0", Text32, Text30); }

// The room moisture content decides the defaults, so a new room state replaces whatever was typed
// in these five boxes. The shower dry bulb Text8 is left alone.
void Form33::Text5_Change() {
  const double d = val(Text5.text());
  Text9.setText(traditional::showerHumidityDefault(d));
  const traditional::SurroundingDefault s = traditional::surroundingDefault(d);
  Text13.setText(s.summerDryBulb);
  Text14.setText(s.summerHumidity);
  Text18.setText(s.winterDryBulb);
  Text19.setText(s.winterHumidity);
}

// Ticking first saves the four surrounding inputs in Text49 to Text52, then copies the outdoor
// ones over them; the save must come first or the values to restore would be lost. The copy is
// made at the click, so later outdoor edits do not follow by themselves. Each write runs the row's
// handler, and the second write of a pair converts the final combination.
void Form33::Check7_Click() {
  if (Check7.value() == 1) {
    Text49.setText(Text13.text());
    Text50.setText(Text14.text());
    Text51.setText(Text18.text());
    Text52.setText(Text19.text());
    Text13.setText(Text23.text());
    Text14.setText(Text24.text());
    Text18.setText(Text28.text());
    Text19.setText(Text29.text());
  } else {
    Text13.setText(Text49.text());
    Text14.setText(Text50.text());
    Text18.setText(Text51.text());
    Text19.setText(Text52.text());
  }
}

// ---------------------------------------------------------------- options

void Form33::Combo3_Change() {
  // A class name not in the table leaves the ISO class and the air changes as they were.
  if (const workbooks::CleanClass* c = workbooks::findCleanClass(Combo3.text())) {
    Text45.setText(c->isoClass);
    Text38.setText(c->airChanges);
  }
}
void Form33::Combo3_Click() { Combo3_Change(); }

// Ticking starts again from "10", not from a margin typed earlier, and unticking writes "0".
void Form33::Check1_Click() {
  const bool on = Check1.value() == 1;
  Text47.setEnabled(on);
  Text47.setText(on ? "10" : "0");
}
void Form33::Check2_Click() {
  const bool on = Check2.value() == 1;
  Text48.setEnabled(on);
  Text48.setText(on ? "10" : "0");
}

// Limits a margin from below only: "-60" becomes "-50" with a message, while "-50" itself passes.
// The rewrite runs the handler again, but -50 is not below the limit, so the message appears once.
void Form33::marginChange(forms::TextBox& box) {
  markNonNumeric(box);
  if (!isNumeric(box.text())) return;
  if (val(box.text()) < -50) {
    box.setText("-50");
    program().msgBox(forms::msg::marginTooSmall);
  }
}
void Form33::Text47_Change() { marginChange(Text47); }
void Form33::Text48_Change() { marginChange(Text48); }

void Form33::Option1_Click() {
  Check4.setValue(0);
  Check4.setEnabled(true);
  Check1.setEnabled(true);
  Check1.setValue(1);
}
// The counterpart of Option1_Click: both boxes are cleared as well as disabled, so no earlier tick
// reaches the hand-over in Command2_Click.
void Form33::Option2_Click() {
  Check4.setValue(0);
  Check4.setEnabled(false);
  Check1.setEnabled(false);
  Check1.setValue(0);
}

// Together with Check6_Click this keeps at least one regeneration heat source ticked: clearing one
// ticks the other. Both may be ticked, and Combo2 is enabled just for steam.
void Form33::Check5_Click() {
  if (Check5.value() == 0) Check6.setValue(1);
}
void Form33::Check6_Click() {
  if (Check6.value() == 1) {
    Combo2.setEnabled(true);
  } else {
    Combo2.setEnabled(false);
    Check5.setValue(1);
  }
}

void Form33::Text54_Change() { Command2.setEnabled(val(Text54.text()) > 0); }

// ---------------------------------------------------------------- rooms

void Form33::Command3_Click() {
  // The sheet has ten room rows, 3 to 12, so an eleventh room would run past them.
  if (roomCount_ >= 10) {
    program().msgBox(forms::msg::tenRoomsAtMost);
    return;
  }
  // The press runs the checks, which leave their verdict in Text53 before the next line reads it.
  Command5.press();
  if (val(Text53.text()) != 0) return;
  ++roomCount_;
  Text54.setText(std::to_string(roomCount_));

  traditional::TraditionalSheet sheet(program());
  // Room 1 goes to row 3 and room 10 to row 12.
  const int r = roomCount_ + 2;
  // The values are matched by position, so their order must follow the members of RoomInputs. The
  // condition rows pass dry bulb, moisture content and vapour pressure, with enthalpy for the room
  // and outdoor rows; their humidities are not passed.
  const traditional::RoomInputs in{Text3.text(),  Text5.text(),  Text6.text(),  Text7.text(),  Text34.text(), Text35.text(),
                      Text36.text(), Text37.text(), Text33.text(), Combo4.text(), Text38.text(), Text39.text(),
                      Text44.text(), Text41.text(), Text40.text(), Text43.text(), Text42.text(), Text8.text(),
                      Text10.text(), Text12.text(), Text13.text(), Text15.text(), Text17.text(), Text18.text(),
                      Text20.text(), Text22.text(), Text23.text(), Text25.text(), Text26.text(), Text27.text(),
                      Text28.text(), Text30.text(), Text31.text(), Text32.text(), Combo3.text(), Text65.text()};
  sheet.writeRoom(r, in);
  const traditional::ResultTexts room = sheet.results(r);
  // Inputs whose loads cannot be computed (an error value in the row) add
  // no room.
  if (std::any_of(room.begin(), room.end(), [](const std::string& t) { return t.rfind('#', 0) == 0; })) {
    // Undoes the addition. The list and totals_ have not been touched yet, so emptying the row and
    // taking back the count and its copy in Text54 is enough.
    sheet.emptyRoom(r);
    sheet.close();
    --roomCount_;
    Text54.setText(std::to_string(roomCount_));
    failCheck(forms::msg::roomLoadsFailed);
    return;
  }
  totals_ = sheet.results(traditional::TraditionalSheet::kTotalsRow);
  readTotals();
  List1.setList(roomCount_, traditional::roomLine(roomCount_, room));
  sheet.close();
  if (roomCount_ >= 2) List1.setList(roomCount_ + 1, totalsLine());
}

// Removes the last room, whichever line is selected, so the used rows stay without gaps.
void Form33::Command4_Click() {
  if (roomCount_ < 1) return;
  --roomCount_;
  Text54.setText(std::to_string(roomCount_));
  traditional::TraditionalSheet sheet(program());
  // The count is already lowered: deleting the third of three rooms leaves 2, and 2 + 3 is its row
  // 5.
  sheet.emptyRoom(roomCount_ + 3);
  totals_ = sheet.results(traditional::TraditionalSheet::kTotalsRow);
  readTotals();
  const std::string line = totalsLine();
  const int c = roomCount_;
  if (c == 0) {
    List1.removeItem(1);
  } else if (c == 1) {
    List1.removeItem(3);
    List1.removeItem(2);
  } else {
    List1.removeItem(c + 2);
    List1.setList(c + 1, line);
  }
  sheet.close();
}

void Form33::Command7_Click() {
  List1.clear();
  List1.addItem(traditional::kListHeader);
  Text54.setText("0");
  roomCount_ = 0;
  // The rows of the cleared table leave the sheet's totals too, so rooms
  // added afterwards are summed alone.
  traditional::TraditionalSheet sheet(program());
  // All ten room rows are emptied, whatever the count was.
  for (int r = 3; r <= 12; ++r) sheet.emptyRoom(r);
  sheet.close();
}

void Form33::readTotals() {
  traditional::TraditionalSheet sheet(program());
  const traditional::SummaryTexts s = sheet.summary();
  // The boxes follow the order of the summary, which must have no more entries than the ten boxes
  // here. The nine texts of totals_ are read separately by the callers.
  forms::TextBox* boxes[] = {&Text55, &Text56, &Text57, &Text58, &Text59,
                             &Text60, &Text61, &Text62, &Text63, &Text64};
  for (std::size_t i = 0; i < s.size(); ++i) boxes[i]->setText(s[i]);
}

std::string Form33::totalsLine() const { return traditional::totalsLine(totals_); }

void Form33::Form_Unload(int&) {
  if (val(Text54.text()) > 0) {
    // The table holds at most ten rooms, whatever the box was made to say.
    const long n = std::min(std::lround(std::min(val(Text54.text()), 10.0)), 10L);
    // The number of passes is fixed beforehand because Command4 rewrites Text54 from roomCount_.
    // Passes beyond the real number of rooms end at the first test of Command4_Click.
    for (long i = 0; i < n; ++i) {
      Text54.setText(forms::fullText(val(Text54.text()) - 1));
      Command4.press();
    }
  }
  endProcessIfLastWindow(program(), flag::Form33);
}

// ---------------------------------------------------------------- checks

bool Form33::failCheck(const char* message) {
  // The caller must return after this, since Command5_Click writes "0" to Text53 further down and
  // would wipe out the failure.
  program().msgBox(message);
  Text53.setText("1");
  return false;
}

// Stops at the first failed check, so one message appears at a time. The number test comes first
// because the later tests rely on val of these texts.
void Form33::Command5_Click() {
  // Every box whose text reaches a numeric cell of the sheet or of the load
  // summary must be a number.
  const forms::TextBox* numeric[] = {&Text3,  &Text4,  &Text8,  &Text9,  &Text13, &Text14, &Text18,
                                     &Text19, &Text23, &Text24, &Text28, &Text29, &Text33, &Text34,
                                     &Text35, &Text36, &Text37, &Text38, &Text39, &Text40, &Text41,
                                     &Text42, &Text43, &Text44, &Text46};
  for (const forms::TextBox* b : numeric)
    if (!isNumeric(b->text())) {
      failCheck(forms::msg::inputEmpty);
      return;
    }
  // The activity selects the per-person loads; a text outside the list finds
  // no table entry.
  if (!workbooks::peopleCompensation(Combo4.text())) {
    failCheck(forms::msg::inputEmpty);
    return;
  }
  // A dew point of 0 °C is a valid requirement; only relative humidities
  // must not be 0.
  const bool roomRelative = Combo1.text() != kDewPoint;
  if ((roomRelative && val(Text4.text()) == 0) || val(Text9.text()) == 0 || val(Text14.text()) == 0 ||
      val(Text19.text()) == 0 || val(Text24.text()) == 0 || val(Text29.text()) == 0) {
    failCheck("环境湿度不可为0");
    return;
  }
  if (val(Text34.text()) == 0 || val(Text35.text()) == 0 || val(Text36.text()) == 0) {
    failCheck(forms::msg::roomSizeZero);
    return;
  }
  if (val(Text37.text()) == 0) {
    failCheck("门面积不能为0");
    return;
  }
  Text53.setText("0");
  // Tested before the refused rows, because convertRoom marks a negative relative humidity as
  // refused too and the user would get the general message instead.
  if (Combo1.text() == kRelative && val(Text4.text()) < 0) {
    failCheck(forms::msg::useDewPoint);
    return;
  }
  // A condition row whose state the calculator refused holds no result of
  // its inputs: nothing is added or handed over on it.
  for (forms::TextBox* dryBulb : {&Text3, &Text8, &Text13, &Text18, &Text23, &Text28}) {
    // This also catches negative humidities in the other rows: "-5" in Text9 passes the test for 0
    // above but was marked by convertRelativeRow.
    if (unconverted_.count(dryBulb)) {
      failCheck(forms::msg::badParameters);
      dryBulb->setFocus();
      return;
    }
  }
  Text53.setText("0");
  // The name check receives Text53 as well, so the "0" has to be written before it, not after.
  Command6.press();
}

void Form33::Command6_Click() { traditional::checkSchemeNames(program(), Text1, Text2, Text53); }

// ---------------------------------------------------------------- weather and hand-over

void Form33::Command1_Click() {
  forms::Program& p = program();
  Form14& weather = p.form<Form14>();
  weather.show();
  if (flagValue(p, flag::Form39) == 1) weather.setIcon(editionIcon(p));
  weather.Command3.setVisible(true);
}

void Form33::Command2_Click() {
  Command5.press();
  if (val(Text53.text()) != 0) return;
  forms::Program& p = program();
  Form12& f = p.form<Form12>();
  f.show();
  // The window is hidden, not unloaded, so its boxes can still be read below and the rooms are not
  // deleted.
  hide();
  setFlag(p, flag::Form33, false);
  setFlag(p, flag::Form12, true);
  f.Check5.setValue(1);
  f.Text91.setText("2");

  // The box numbers differ between the two windows: the outdoor summer dry bulb is Text23 here and
  // Text13 there. Check both headers before changing a pair.
  f.Text3.setText(Text3.text());
  f.Combo2.setText(Combo1.text());
  f.Text4.setText(Text4.text());
  f.Text13.setText(Text23.text());
  f.Text14.setText(Text24.text());
  f.Text15.setText(Text28.text());
  f.Text16.setText(Text29.text());
  // Entries 1 to 5 are the persons, infiltration, diffusion, return air and door opening figures.
  // The volume, entry 0, is not taken from here but from Text57.
  f.Text25.setText(totals_[1]);
  f.Text26.setText(totals_[2]);
  f.Text27.setText(totals_[3]);
  f.Text28.setText(totals_[4]);
  f.Text29.setText(totals_[5]);
  f.Text30.setText(Text63.text());
  f.Text35.setText(Text55.text());
  f.Text36.setText(Text56.text());
  f.Text43.setText(Text57.text());
  f.Text44.setText(Text58.text());
  f.Text45.setText(Text59.text());
  f.Text46.setText(Text60.text());
  f.Text47.setText(Text61.text());
  f.Text48.setText(Text62.text());
  f.Text83.setText(Text64.text());
  f.Text93.setText(Text54.text());
  f.Text49.setText(Text46.text());
  f.Text42.setText(Text1.text());
  f.Text53.setText(Text2.text());

  f.Check2.setValue(Check1.value() == 1 ? 1 : 0);
  // The margin text is handed over only when its box is ticked; otherwise this code leaves the
  // text in Form12 alone.
  if (Check1.value() == 1) f.Text50.setText(Text47.text());
  f.Check8.setValue(Check2.value() == 1 ? 1 : 0);
  if (Check2.value() == 1) f.Text76.setText(Text48.text());

  const bool pure = Check3.value() == 1, dry = Check4.value() == 1;
  if (Option1.value()) {
    f.Option3.setValue(true);
    // Either reason makes the dehumidifier full fresh air. With purity ticked and dehumidification
    // not, Check1 and Check3 become 1 and Check4 becomes 0.
    f.Check1.setValue(pure || dry ? 1 : 0);
    if (pure || dry) {
      f.Check3.setValue(pure ? 1 : 0);
      f.Check4.setValue(dry ? 1 : 0);
    }
  } else if (Option2.value()) {
    f.Option4.setValue(true);
    // An air-handling unit is full fresh air exactly when asked for here; a
    // tick left from an earlier scheme does not stay.
    f.Check1.setValue(pure ? 1 : 0);
  }

  const bool electric = Check5.value() == 1, steam = Check6.value() == 1;
  // In both branches a tick is set before the other box is written, so this code does not clear
  // both sources at any moment. With electric and steam together the second branch ticks both and
  // passes the steam pressure.
  if (electric && !steam) {
    f.Check6.setValue(1);
    f.Check7.setValue(0);
  } else if (steam) {
    f.Check7.setValue(1);
    f.Check6.setValue(electric ? 1 : 0);
    f.Combo1.setText(Combo2.text());
  }

  // Pressed last, because Form12 goes on with the values set above.
  f.Command1.press();
}

}  // namespace aridex
