#include "schemes/Form34.h"

#include <array>
#include <optional>

#include "forms/layout.h"
#include "kit/Form24.h"
#include "kit/ShellPictures.h"
#include "kit/WindowDirectory.h"
#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "platform/localtime.h"
#include "platform/paths.h"
#include "schemes/Form35.h"
#include "schemes/Form37.h"
#include "schemes/ModelDesignation.h"
#include "schemes/SchemeSheet.h"
#include "selection/Form13.h"
#include "selection/Form15.h"
#include "selection/Form23.h"
#include "selection/SelectionWindow.h"

namespace aridex {

namespace {

void showText(forms::Control& c, const std::string& text) {
  if (c.kind() == forms::Kind::TextBox) static_cast<forms::TextBox&>(c).setText(text);
  if (c.kind() == forms::Kind::Label) static_cast<forms::Label&>(c).setCaption(text);
}

// A panel box shows the source control of the same selection window.
struct Copy {
  const char* panel;
  const char* source;
};

// The five quantity rows of a state point: airflow, dry bulb, relative
// humidity, moisture content, enthalpy.
using StateColumn = std::array<const char*, 5>;

// ---- combined unit: the boxes take the names of their source boxes
constexpr std::array<const char*, 8> kUnitComponents{"Text1", "Text2", "Text3", "Text4",
                                                     "Text5", "Text6", "Text7", "Text8"};
constexpr std::array<StateColumn, 11> kUnitStates{{
    {"Text9", "Text53", "Text20", "Text31", "Text42"},
    {"Text10", "Text54", "Text21", "Text32", "Text43"},
    {"Text11", "Text55", "Text22", "Text33", "Text44"},
    {"Text12", "Text56", "Text23", "Text34", "Text45"},
    {"Text13", "Text57", "Text24", "Text35", "Text46"},
    {"Text14", "Text58", "Text25", "Text36", "Text47"},
    {"Text15", "Text59", "Text26", "Text37", "Text48"},
    {"Text16", "Text60", "Text27", "Text38", "Text49"},
    {"Text17", "Text61", "Text86", "Text89", "Text110"},
    {"Text18", "Text62", "Text87", "Text90", "Text111"},
    {"Text19", "Text63", "Text88", "Text107", "Text112"},
}};
constexpr std::array<const char*, 3> kBypassBoxes{"Text83", "Text100", "Text129"};

// ---- low-dew-point system: panel box <- source box of Form15
constexpr std::array<Copy, 11> kLowDewComponents{{{"Text28", "Text1"}, {"Text29", "Text2"}, {"Text30", "Text3"},
                                                  {"Text39", "Text4"}, {"Text40", "Text5"}, {"Text41", "Text6"},
                                                  {"Text50", "Text7"}, {"Text51", "Text8"}, {"Text52", "Text9"},
                                                  {"Text64", "Text10"}, {"Text65", "Text11"}}};
struct LowDewPoint {
  StateColumn panel, source;
};
constexpr std::array<LowDewPoint, 17> kLowDewStates{{
    {{"Text66", "Text82", "Text141", "Text156", "Text124"}, {"Text12", "Text28", "Text44", "Text60", "Text76"}},
    {{"Text67", "Text84", "Text142", "Text157", "Text125"}, {"Text13", "Text29", "Text45", "Text61", "Text77"}},
    {{"Text68", "Text85", "Text143", "Text106", "Text126"}, {"Text14", "Text30", "Text46", "Text62", "Text78"}},
    {{"Text69", "Text91", "Text144", "Text108", "Text127"}, {"Text15", "Text31", "Text47", "Text63", "Text79"}},
    {{"Text70", "Text92", "Text145", "Text109", "Text128"}, {"Text16", "Text32", "Text48", "Text64", "Text80"}},
    {{"Text71", "Text93", "Text146", "Text113", "Text130"}, {"Text17", "Text33", "Text49", "Text65", "Text81"}},
    {{"Text72", "Text94", "Text147", "Text114", "Text131"}, {"Text18", "Text34", "Text50", "Text66", "Text82"}},
    {{"Text73", "Text95", "Text148", "Text115", "Text132"}, {"Text19", "Text35", "Text51", "Text67", "Text83"}},
    {{"Text74", "Text96", "Text149", "Text116", "Text133"}, {"Text20", "Text36", "Text52", "Text68", "Text84"}},
    {{"Text75", "Text97", "Text150", "Text117", "Text134"}, {"Text21", "Text37", "Text53", "Text69", "Text85"}},
    {{"Text76", "Text98", "Text151", "Text118", "Text135"}, {"Text22", "Text38", "Text54", "Text70", "Text86"}},
    {{"Text77", "Text99", "Text152", "Text119", "Text136"}, {"Text23", "Text39", "Text55", "Text71", "Text87"}},
    {{"Text78", "Text101", "Text153", "Text120", "Text137"}, {"Text24", "Text40", "Text56", "Text72", "Text88"}},
    {{"Text79", "Text102", "Text154", "Text121", "Text138"}, {"Text25", "Text41", "Text57", "Text73", "Text89"}},
    {{"Text80", "Text103", "Text155", "Text122", "Text139"}, {"Text26", "Text42", "Text58", "Text74", "Text90"}},
    {{"Text81", "Text104", "Text105", "Text123", "Text140"}, {"Text27", "Text43", "Text59", "Text75", "Text91"}},
    {{"Text158", "Text159", "Text160", "Text161", "Text162"}, {"Text129", "Text133", "Text134", "Text135", "Text136"}},
}};

// ---- air-handling unit: labels of Form23
constexpr std::array<Copy, 3> kAhuComponents{{{"Label4", "Label2"}, {"Label5", "Label3"}, {"Label6", "Label4"}}};
constexpr std::array<StateColumn, 5> kAhuStates{{
    {"Label9", "Label13", "Label17", "Label21", "Label25"},
    {"Label10", "Label14", "Label18", "Label22", "Label26"},
    {"Label11", "Label15", "Label19", "Label23", "Label27"},
    {"Label12", "Label16", "Label20", "Label24", "Label28"},
    {"Label30", "Label31", "Label32", "Label33", "Label34"},
}};

}  // namespace

Form34::Form34(forms::Program& p) : Form(p, "Form34") {
  // The panels' boxes and captions, named as the tables above name them,
  // created in the order the layout places them.
  auto textBox = [this](const char* name, forms::PictureBox& panel) {
    boxes_.push_back(std::make_unique<forms::TextBox>(this, name, &panel));
  };
  auto label = [this](const char* name, int index, forms::PictureBox& panel) {
    boxes_.push_back(std::make_unique<forms::Label>(this, name, &panel, index));
  };
  // Combined unit: the component and state-point boxes, the component
  // captions over the schematic, the bypass captions each with its box.
  for (const char* name : kUnitComponents) textBox(name, Picture1);
  for (const StateColumn& column : kUnitStates)
    for (const char* name : column) textBox(name, Picture1);
  for (int index = 1; index <= 8; ++index) label("Label8", index, Picture1);
  for (std::size_t i = 0; i < kBypassBoxes.size(); ++i) {
    label("Label8", 36 + static_cast<int>(i), Picture1);
    textBox(kBypassBoxes[i], Picture1);
  }
  // Low-dew-point system.
  for (const Copy& c : kLowDewComponents) textBox(c.panel, Picture2);
  for (const LowDewPoint& point : kLowDewStates)
    for (const char* name : point.panel) textBox(name, Picture2);
  // Air-handling unit: labels.
  for (const Copy& c : kAhuComponents) label(c.panel, -1, Picture3);
  for (const StateColumn& column : kAhuStates)
    for (const char* name : column) label(name, -1, Picture3);

  forms::applyLayout(*this);  // data/layouts/Form34.txt
  // The panels' backgrounds: the program's pictures, drawn at build time.
  Picture1.setPicture(shellPicture(p, "form34-panel1.png"));
  Picture2.setPicture(shellPicture(p, "form34-panel2.png"));
  Picture3.setPicture(shellPicture(p, "form34-panel3.png"));
  Timer1.setInterval(2000);
  Timer1.setTimerEnabled(false);

  Text163.onChange = [this] { Text163_Change(); };
  Command1.onClick = [this] { takeSchemeSnapshot(1); };
  Command2.onClick = [this] { takeSchemeSnapshot(2); };
  Command3.onClick = [this] { takeSchemeSnapshot(3); };
  Timer1.onTimer = [this] { Timer1_Timer(); };
}

forms::Control* Form34::panelControl(const std::string& name, int index) const {
  return &controlNamed(*this, name, index);
}

std::string Form34::panelText(const std::string& name, int index) const { return shownTextOf(*this, name, index); }

// The model designation, built once per export from the selection's results.
void Form34::Text163_Change() {
  forms::Program& p = program();
  const double edition = forms::val(p.form<Form24>().box(flag::Edition).text());
  if (edition != 0 && edition != 1) return;
  const auto family = edition == 0 ? designation::Family::Public : designation::Family::Edition;
  const double type = forms::val(Text163.text());
  if (type != 1 && type != 2 && type != 3) return;

  designation::Inputs in;
  Form12& load = p.form<Form12>();
  in.electric = load.Check6.value();
  in.steam = load.Check7.value();
  if (type == 1) {
    Form13& unit = p.form<Form13>();
    in.unitOutdoor = shownTextOf(unit, "Text9");
    in.unitWheelOutlet = shownTextOf(unit, "Text13");
    in.unitSupply = shownTextOf(unit, "Text16");
  } else if (type == 2) {
    Form15& ldp = p.form<Form15>();
    in.ldpOutdoor = shownTextOf(ldp, "Text12");
    in.ldpFrontWheelOutlet = shownTextOf(ldp, "Text14");
    in.ldpMidCoilOutlet = shownTextOf(ldp, "Text17");
    in.ldpSupply = shownTextOf(ldp, "Text21");
    // The selected candidate row: the row frame's top, 440 + 250 (row - 1) twips.
    const double top = ldp.Image1.top();
    for (int row = 1; row <= 5; ++row)
      if (top == 440 + 250.0 * (row - 1)) in.selectedRow = row;
    if (in.selectedRow > 0) {
      in.unitCount = forms::val(shownTextOf(ldp, "Label51", 71 + in.selectedRow));
      in.rearWheelDepth = forms::val(shownTextOf(ldp, "Label51", 51 + in.selectedRow));
    }
  } else {
    in.ahuSupply = shownTextOf(p.form<Form23>(), "Label30");
  }
  const std::optional<designation::Outputs> out = designation::build(family, static_cast<int>(type), in);
  if (!out) return;
  if (out->code) Text165.setText(*out->code);
  Label1.setCaption(out->title);
}

void Form34::takeSchemeSnapshot(int type) {
  forms::Program& p = program();
  if (!checkSchemeProjectName(p)) return;
  // 1. The snapshot name from the local date and time.
  Text164.setText(platform::timeStamp(p.clock().now()));
  // 2. The save two seconds later; 3. the capture one second later.
  Timer1.setTimerEnabled(true);
  Form35& capture = p.form<Form35>();
  capture.setCaptureTarget(this);
  capture.CmdCapActiveWindow.press();
  // 4. The window encloses the panel with the title row centred beneath it.
  forms::PictureBox& panel = type == 1 ? Picture1 : type == 2 ? Picture2 : Picture3;
  setWidth(panel.width());
  setHeight(Label1.height() + panel.height());
  Label1.setTop(panel.height());
  Label1.setLeft(panel.width() / 2 - Label1.width() / 2);
  // 5. Only the panel of the type is visible.
  Picture1.setVisible(type == 1);
  Picture2.setVisible(type == 2);
  Picture3.setVisible(type == 3);
  // 6, 7. The copy maps, component row first.
  if (type == 1) {
    Form13& unit = p.form<Form13>();
    const bool bypass = unit.Label8[36].visible();
    for (int i = 36; i <= 38; ++i) controlNamed(*this, "Label8", i).setVisible(bypass);
    for (const char* name : kBypassBoxes) controlNamed(*this, name).setVisible(bypass);
    for (const char* name : kUnitComponents) showText(controlNamed(*this, name), shownTextOf(unit, name));
    for (const StateColumn& column : kUnitStates)
      for (const char* name : column) showText(controlNamed(*this, name), shownTextOf(unit, name));
    for (const char* name : kBypassBoxes) showText(controlNamed(*this, name), shownTextOf(unit, name));
  } else if (type == 2) {
    Form15& ldp = p.form<Form15>();
    for (const Copy& c : kLowDewComponents) showText(controlNamed(*this, c.panel), shownTextOf(ldp, c.source));
    for (const LowDewPoint& point : kLowDewStates)
      for (std::size_t r = 0; r < 5; ++r)
        showText(controlNamed(*this, point.panel[r]), shownTextOf(ldp, point.source[r]));
  } else {
    Form23& ahu = p.form<Form23>();
    for (const Copy& c : kAhuComponents) showText(controlNamed(*this, c.panel), shownTextOf(ahu, c.source));
    for (const StateColumn& column : kAhuStates)
      for (const char* name : column) showText(controlNamed(*this, name), shownTextOf(ahu, name));
  }
}

// Two seconds after the capture press: save the picture, hand the scheme to
// the project window.
void Form34::Timer1_Timer() {
  forms::Program& p = program();
  Timer1.setTimerEnabled(false);
  p.form<Form35>().Command1.press();
  hide();
  Form37& store = p.form<Form37>();
  store.show();
  if (flagIsSet(p, flag::Form39)) store.setIcon(editionIcon(p));
  store.Command5.press();
}

std::string schemeSnapshotPath(forms::Program& p) {
  return std::string(platform::kSnapshotFolder) + "\\" + p.form<Form12>().Text42.text() + "\\" +
         p.form<Form34>().Text164.text() + ".jpg";
}

}  // namespace aridex
