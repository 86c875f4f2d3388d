#include "selection/Form23.h"

#include <array>
#include <string>

#include "components/MotorRating.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form33.h"
#include "loads/RoomSheet.h"
#include "psychro/AirState.h"
#include "selection/SelectionWindow.h"
#include "workbooks/Form8.h"

namespace aridex {

namespace {

using forms::fullText;
using forms::val;

constexpr const char* kKindRH = "房间湿度%";
constexpr const char* kKindDew = "露点温度℃";
constexpr const char* kKindMoisture = "含湿量g/kg";
constexpr const char* kMsgOverload = "房间负荷太大，导致回风负荷大于新风负荷，建议用全新风系统";
constexpr const char* kMsgNegativeReturn = "新风量大于送风量，请检查参数";

// The coil outlet's design point.
constexpr const char* kDesignT = "13";
constexpr const char* kDesignRH = "98";
constexpr const char* kDesignD = "9.24";
constexpr const char* kDesignH = "36.47";
constexpr double kHD = 36.47;
// Fan heat per m³ of supply air, kJ (0.12 W per m³/h).
constexpr double kFanHeat = 0.432;
// A search that has not met its condition after this many steps does not converge.
constexpr long kStepCap = 100000;

// The step of the supply-airflow search, chosen once from the start airflow.
double airflowStep(double v) {
  if (v < 10000) return 10;
  if (v < 30000) return 20;
  if (v < 50000) return 50;
  return 100;
}

}  // namespace

// ---------------------------------------------------------------- the calculation

class Form23::Run {
 public:
  explicit Run(Form23& f) : f_(f), p_(f.program()), l_(p_.form<Form12>()) {}

  void operator()() {
    refuseUnsoundInput();
    roomDataAndLoads();
    pointA();
    if (l_.Check1.value() == 1)
      allFreshAir();
    else
      returnAir();
    boxesAndComponents();
    verdict_ = roomMoisture();
  }

  // Whether a completed run's supply air holds the room's moisture.
  RoomMoisture verdict_ = RoomMoisture::Held;

 private:
  static double num(const forms::Label& l) { return val(l.caption()); }
  static double num(const forms::TextBox& t) { return val(t.text()); }

  // A calculator result written with "0.00"; a state the calculator could
  // not compute stops the run (the calculator has said why).
  static std::string twoDecimals(const std::string& text) {
    if (!forms::isNumeric(text)) throw RunStop{forms::msg::badParameters, true};
    return forms::formatText(text, "0.00");
  }
  // An air state of the run, or its stop.
  AirStateTexts state(AirProperty a, const std::string& aText, AirProperty b, const std::string& bText) {
    return airStateOrStop(p_, a, aText, b, bText);
  }

  double supplyAirflow() const { return val(l_.Text6.text()) * val(l_.Text43.text()); }

  // Zero divisors, negative airflows, volumes and loads and a negative return
  // airflow are refused before anything is written: the load window's check
  // only wants numbers, and a unit cannot be sized on them. The room's own
  // cooling load (the total less the fresh air's part) below zero asks for
  // supply air warmer than the room: a cooling unit cannot serve it, and the
  // room would take the supply's moisture at a lower enthalpy than the
  // supply's, beyond saturation.
  void refuseUnsoundInput() {
    const double n = val(l_.Text6.text()), volume = val(l_.Text43.text());
    const double fresh = val(l_.Text44.text()), cooling = val(l_.Text47.text());
    const double roomCooling = val(l_.Text70.text());
    if (!(n > 0) || !(volume > 0) || fresh < 0 || cooling < 0 || roomCooling < 0)
      throw RunStop{forms::msg::badParameters};
    const double v = supplyAirflow();
    if (!(v > 0)) throw RunStop{forms::msg::badParameters};
    if (l_.Check1.value() == 1) {
      // The fresh-air part of the winter load is scaled by the load summary's fresh airflow.
      if (fresh == 0) throw RunStop{forms::msg::badParameters};
    } else {
      if (cooling == 0) throw RunStop{forms::msg::badParameters};
      if (fresh > v) throw RunStop{kMsgNegativeReturn};
    }
  }

  // Supply air (point E) against the room's design moisture content, both
  // as shown with two decimals: wetter than the room's, or too little to
  // take up the room's moisture load; a kind the window does not know is
  // not compared.
  RoomMoisture roomMoisture() {
    const std::string kind = l_.Combo2.text();
    std::string room;
    if (kind == kKindMoisture)
      room = l_.Text4.text();
    else if (kind == kKindRH || kind == kKindDew)
      room = state(AirProperty::DryBulb, l_.Text3.text(),
                   kind == kKindRH ? AirProperty::RelativeHumidity : AirProperty::DewPoint,
                   l_.Text4.text())[air::MoistureContent];
    else return RoomMoisture::Held;
    return roomMoistureVerdict(num(f_.Label30), num(f_.Label33), val(forms::formatText(room, "0.00")),
                               val(l_.Text68.text()), 0.01, 0.1);
  }

  void roomDataAndLoads() {
    f_.Text28.setText(l_.Text3.text());
    f_.Text39.setText(l_.Text4.text());
    const std::string kind = l_.Combo2.text();
    if (kind == kKindRH) {
      f_.Label1[39].setCaption("房间要求湿度%");
      f_.Label1[21].setCaption("房间实际湿度%");
    } else if (kind == kKindDew) {
      f_.Label1[39].setCaption("房间露点温度℃%");
      f_.Label1[21].setCaption("实际含湿量g/kg");
    } else if (kind == kKindMoisture) {
      f_.Label1[39].setCaption("要求含湿量g/kg");
      f_.Label1[21].setCaption("实际含湿量g/kg");
    }
    f_.Text29.setText(l_.Text83.text());
    const double method = val(l_.Text91.text());
    if (method == 0)
      f_.Text40.setText("无");
    else if (method == 1)
      f_.Text40.setText(l_.Text5.text());
    else if (method == 2)
      f_.Text40.setText(p_.form<Form33>().Text45.text());
    f_.Text30.setText(l_.Text43.text());
    f_.Text41.setText(l_.Text36.text());

    // Cooling-load components from the totals row of the room-load workbook,
    // the fresh-air component included.
    forms::TextBox* boxes[] = {&f_.Text50, &f_.Text64, &f_.Text51, &f_.Text52, &f_.Text91, &f_.Text65};
    if (method == 0) {
      for (forms::TextBox* b : boxes) b->setText("无");
    } else if (method == 1 || method == 2) {
      static constexpr int handbook[] = {28, 29, 30, 31, 25, 32};
      static constexpr int traditional[] = {23, 24, 25, 26, 20, 27};
      const int sheet = method == 1 ? 4 : 1;
      workbooks::CalculationWorkbook& wb = p_.form<Form8>().OLE4.object();
      for (int k = 0; k < 6; ++k) {
        const int col = method == 1 ? handbook[k] : traditional[k];
        boxes[k]->setText(loads::cellText(wb.sheet(sheet).cells(13, col).value(), "0.0"));
      }
      usedWorkbook_ = true;
    }
    f_.Text1.setText(l_.Text48.text());
    f_.Text4.setText(l_.Text47.text());
    f_.Text67.setText(l_.Text44.text());
  }

  void pointA() {
    f_.Label13.setCaption(l_.Text54.text());
    f_.Label17.setCaption(l_.Text55.text());
    const AirStateTexts a =
        state(AirProperty::DryBulb, f_.Label13.caption(), AirProperty::RelativeHumidity, f_.Label17.caption());
    f_.Label21.setCaption(twoDecimals(a[air::MoistureContent]));
    f_.Label25.setCaption(twoDecimals(a[air::Enthalpy]));
    margin_ = l_.Check8.value() == 1 ? 1 + val(l_.Text76.text()) / 100 : 1;
  }

  // Point D from the coil outlet the coil holds: air entering it no wetter
  // than that outlet leaves at D's dry bulb with its own moisture content.
  void coilOutlet(const CoolingCoilOutlet& d) {
    f_.Label20.setCaption(d.relativeHumidity);
    f_.Label24.setCaption(d.moistureContent);
    f_.Label28.setCaption(d.enthalpy);
  }

  // D at the coil outlet's design point, for coil inlet air of the given
  // moisture content.
  void designPointD(const std::string& inletMoisture) {
    f_.Label12.setCaption(f_.Label11.caption());
    f_.Label16.setCaption(kDesignT);
    coilOutlet(coolingCoilOutlet(p_, kDesignT, CoolingCoilOutlet{kDesignRH, kDesignD, kDesignH}, inletMoisture));
  }
  // The coil's inlet in the return-air case mixes the outdoor air with
  // return air of D's moisture content: it is drier than D exactly when
  // there is fresh air and the outdoor air is drier.
  std::string returnAirCoilInletMoisture(double vf) const {
    return vf > 0 ? f_.Label21.caption() : std::string(kDesignD);
  }

  // hB from the supply air at D, the fan heat and the room cooling load.
  void returnBalance() {
    const double v = num(f_.Label12), hD = num(f_.Label28), q70 = val(l_.Text70.text());
    f_.Label22.setCaption(f_.Label24.caption());
    const double hB = (1.2 * v * hD + kFanHeat * v + 3600 * margin_ * q70) / v / 1.2;
    f_.Label26.setCaption(forms::format(hB, "0.00"));
    const AirStateTexts b =
        state(AirProperty::MoistureContent, f_.Label22.caption(), AirProperty::Enthalpy, f_.Label26.caption());
    f_.Label14.setCaption(twoDecimals(b[air::DryBulb]));
    f_.Label18.setCaption(twoDecimals(b[air::RelativeHumidity]));
  }

  // The coil outlet rises by 0.1 K until the room reaches its required temperature.
  void coilOutletSearch() {
    long n = 0;
    while (num(f_.Text28) > num(f_.Label14)) {
      if (++n > kStepCap) throw RunStop{forms::msg::noConvergence};
      f_.Label16.setCaption(fullText(num(f_.Label16) + 0.1));
      // Never wetter than the outdoor air.
      coilOutlet(coolingCoilOutlet(p_, f_.Label16.caption(), kDesignRH, f_.Label21.caption()));
      returnBalance();
      step();
    }
  }

  void pointE() {
    const double v = num(f_.Label11), hD = num(f_.Label28);
    f_.Label30.setCaption(f_.Label11.caption());
    f_.Label33.setCaption(f_.Label24.caption());
    f_.Label34.setCaption(forms::format((1.2 * v * hD + kFanHeat * v) / v / 1.2, "0.00"));
    const AirStateTexts e =
        state(AirProperty::MoistureContent, f_.Label33.caption(), AirProperty::Enthalpy, f_.Label34.caption());
    f_.Label31.setCaption(twoDecimals(e[air::DryBulb]));
    f_.Label32.setCaption(twoDecimals(e[air::RelativeHumidity]));
  }

  void step() {
    f_.countStep();
    if (!f_.loaded()) throw RunStop{{}, true};  // closed meanwhile: nothing more to say
  }

  void allFreshAir() {
    f_.Label10.setCaption("0");
    f_.Label14.setCaption(f_.Text28.text());
    f_.Label22.setCaption(kDesignD);
    const AirStateTexts b =
        state(AirProperty::DryBulb, f_.Label14.caption(), AirProperty::MoistureContent, f_.Label22.caption());
    f_.Label18.setCaption(twoDecimals(b[air::RelativeHumidity]));
    f_.Label26.setCaption(twoDecimals(b[air::Enthalpy]));

    f_.Label11.setCaption(fullText(supplyAirflow()));
    const double s = airflowStep(num(f_.Label11));
    const double hB = num(f_.Label26), q70 = val(l_.Text70.text());
    long n = 0;
    while (1.2 * num(f_.Label11) * (hB - kHD) < 3600 * margin_ * q70 + kFanHeat * num(f_.Label11)) {
      if (++n > kStepCap) throw RunStop{forms::msg::noConvergence};
      f_.Label11.setCaption(fullText(num(f_.Label11) + s));
      step();
    }
    designPointD(f_.Label21.caption());
    returnBalance();
    coilOutletSearch();
    pointE();
    // The room state the balance reached is what the room boxes show.
    roomT_ = f_.Label14.caption();
    roomRH_ = f_.Label18.caption();
    roomD_ = f_.Label22.caption();
    f_.Label9.setCaption(f_.Label11.caption());
    // All supply air is fresh air: the return column and the mix show point A.
    forms::Label* a[] = {&f_.Label13, &f_.Label17, &f_.Label21, &f_.Label25};
    forms::Label* b2[] = {&f_.Label14, &f_.Label18, &f_.Label22, &f_.Label26};
    forms::Label* c[] = {&f_.Label15, &f_.Label19, &f_.Label23, &f_.Label27};
    for (int k = 0; k < 4; ++k) {
      b2[k]->setCaption(a[k]->caption());
      c[k]->setCaption(a[k]->caption());
    }
  }

  void returnAir() {
    f_.Label9.setCaption(f_.Text67.text());
    f_.Label11.setCaption(fullText(val(l_.Text6.text()) * val(l_.Text43.text())));
    const double hA = num(f_.Label25), vf = num(f_.Label9), q = num(f_.Text4);
    const double v0 = num(f_.Label11);
    if ((hA - kHD) * vf * 1.2 / 3600 / q >= vf / v0) {
      designPointD(returnAirCoilInletMoisture(vf));
      f_.Label10.setCaption(fullText(num(f_.Label11) - vf));
      returnBalance();
      coilOutletSearch();
      pointE();
    } else {
      p_.msgBox(kMsgOverload);
      if (!f_.loaded()) throw RunStop{{}, true};  // closed meanwhile: nothing more to say
      long n = 0;
      while (1.2 * num(f_.Label11) * (hA - kHD) < margin_ * (3600 * q - (hA - kHD)) + (hA - kHD) +
                                                         kFanHeat * num(f_.Label11)) {
        if (++n > kStepCap) throw RunStop{forms::msg::noConvergence};
        f_.Label11.setCaption(fullText(num(f_.Label11) + 10));
        step();
      }
      designPointD(returnAirCoilInletMoisture(vf));
      pointE();
      f_.Label10.setCaption(fullText(num(f_.Label11) - vf));
      f_.Label22.setCaption(f_.Label33.caption());
      // The room takes its load from the supply air, as in the return balance.
      const double v = num(f_.Label11), hE = num(f_.Label34), q70 = val(l_.Text70.text());
      f_.Label26.setCaption(fullText((1.2 * v * hE + 3600 * margin_ * q70) / v / 1.2));
      const AirStateTexts b =
          state(AirProperty::MoistureContent, f_.Label22.caption(), AirProperty::Enthalpy, f_.Label26.caption());
      f_.Label14.setCaption(twoDecimals(b[air::DryBulb]));
      f_.Label18.setCaption(twoDecimals(b[air::RelativeHumidity]));
    }
    // Point C, the mixture by airflow.
    const double vr = num(f_.Label10);
    const double dC = (vf * num(f_.Label21) + vr * num(f_.Label22)) / (vr + vf);
    const double hC = (vf * num(f_.Label25) + vr * num(f_.Label26)) / (vr + vf);
    f_.Label23.setCaption(forms::format(dC, "0.00"));
    f_.Label27.setCaption(forms::format(hC, "0.00"));
    const AirStateTexts c =
        state(AirProperty::MoistureContent, f_.Label23.caption(), AirProperty::Enthalpy, f_.Label27.caption());
    f_.Label15.setCaption(twoDecimals(c[air::DryBulb]));
    f_.Label19.setCaption(twoDecimals(c[air::RelativeHumidity]));
    roomT_ = f_.Label14.caption();
    roomRH_ = f_.Label18.caption();
    roomD_ = f_.Label22.caption();
  }

  void boxesAndComponents() {
    f_.Text2.setText(roomT_);
    f_.Text3.setText(l_.Combo2.text() == kKindRH ? roomRH_ : roomD_);
    f_.Text67.setText(f_.Label9.caption());
    f_.Text69.setText(f_.Label11.caption());
    f_.Text6.setText(forms::format(num(f_.Text69) / num(f_.Text30), "0"));
    f_.Text68.setText(f_.Label10.caption());
    const double v = num(f_.Label11);
    // The coil's own duty: the supply airflow from C to D.
    f_.Text72.setText(forms::format(v * 1.2 * (num(f_.Label27) - num(f_.Label28)) / 3600, "0.0"));

    f_.Text77.setText(fullText(v * 1500 * 1.2 / 3600 / 1000 / 0.8 / 0.95));
    f_.Text77.setText(chooseMotorRating(1.2 * num(f_.Text77)));

    const double h48 = val(l_.Text48.text()), h69 = val(l_.Text69.text()), vf0 = val(l_.Text44.text());
    // In the return-air case the fresh airflow is the load summary's: the
    // whole winter load stands (also without fresh air).
    const double share = l_.Check1.value() == 1 ? num(f_.Text67) / vf0 : 1;
    f_.Text73.setText(fullText(h69 + (h48 - h69) * share - v * 0.12 / 1000));
    f_.Text73.setText(forms::format(num(f_.Text73), "0.00"));

    f_.Label2.setCaption(f_.Text72.text());
    f_.Label3.setCaption(f_.Text73.text());
    f_.Label4.setCaption(f_.Text77.text());
  }

 public:
  bool usedWorkbook_ = false;

 private:
  Form23& f_;
  forms::Program& p_;
  Form12& l_;
  double margin_ = 1;
  std::string roomT_, roomRH_, roomD_;
};

// ---------------------------------------------------------------- window

Form23::Form23(forms::Program& p) : Form(p, "Form23") {
  // Each box's caption lies in the box's frame.
  for (int n : {28, 39, 29, 40, 30, 41, 2, 21}) Label1[n].setContainer(&Frame1);
  for (int n : {50, 51, 52, 64, 65, 91, 1, 4}) Label1[n].setContainer(&Frame2);
  for (int n : {67, 69, 68, 6}) Label1[n].setContainer(&Frame3);
  for (int n : {72, 73, 77}) Label1[n].setContainer(&Frame4);
  forms::applyLayout(*this);  // data/layouts/Form23.txt
  drawSchematic();
  // The boxes show results and take no typing.
  for (int n : {28, 39, 29, 40, 30, 41, 2, 3, 50, 51, 52, 64, 65, 91, 1, 4, 67, 69, 68, 6, 72, 73, 77})
    box(n).onKeyPress = [](int& k) { rejectKey(k); };
  Command1.onClick = [this] { Command1_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
}

forms::TextBox& Form23::box(int n) {
  forms::TextBox* boxes[] = {&Text1,  &Text2,  &Text3,  &Text4,  &Text6,  &Text28, &Text29, &Text30,
                             &Text39, &Text40, &Text41, &Text50, &Text51, &Text52, &Text64, &Text65,
                             &Text67, &Text68, &Text69, &Text72, &Text73, &Text77, &Text91};
  for (forms::TextBox* b : boxes)
    if (b->name() == "Text" + std::to_string(n)) return *b;
  throw std::out_of_range("Form23.Text" + std::to_string(n));
}

forms::Label& Form23::point(char pt, int quantity) {
  forms::Label* table[5][5] = {
      {&Label9, &Label10, &Label11, &Label12, &Label30},  {&Label13, &Label14, &Label15, &Label16, &Label31},
      {&Label17, &Label18, &Label19, &Label20, &Label32}, {&Label21, &Label22, &Label23, &Label24, &Label33},
      {&Label25, &Label26, &Label27, &Label28, &Label34}};
  return *table[quantity][pt - 'A'];
}

void Form23::drawSchematic() { Picture1.setPicture(shellPicture(program(), "form23-schematic.png")); }

void Form23::countStep() {
  ++steps_;
  Label37.setCaption(forms::msg::calculatingStep + std::to_string(steps_));
  program().doEvents();
}

void Form23::clearResults() {
  for (forms::Label* l : {&Label2, &Label3, &Label4}) l->setCaption("0");
  for (int q = 0; q < 5; ++q)
    for (int c = 0; c < 5; ++c) point(static_cast<char>('A' + c), q).setCaption("0");
  for (int n : {2, 3, 6, 67, 68, 69, 72, 73, 77}) box(n).setText("0");
  Command4.setEnabled(false);
}

// ---------------------------------------------------------------- handlers

void Form23::Command1_Click() {
  if (running_) {
    program().msgBox(forms::msg::stillCalculating);
    return;
  }
  running_ = true;
  Run run(*this);
  try {
    run();
    roomMet_ = run.verdict_ == RoomMoisture::Held;
    Label37.setCaption(roomMet_ ? std::string(forms::msg::calculationDone)
                                : std::string(forms::msg::calculationDone) + " " + roomMoistureText(run.verdict_));
    Command4.setEnabled(true);
  } catch (const RunStop& stop) {
    // The status line says how the run ended, never that it still runs.
    if (loaded()) {
      clearResults();
      Label37.setCaption(stop.message);
    }
    if (!stop.told) program().msgBox(stop.message);
  }
  if (run.usedWorkbook_) program().form<Form8>().OLE4.object().close();
  running_ = false;
  if (closeAfterRun_ && loaded()) {
    closeAfterRun_ = false;
    unload();
  }
}

void Form23::Command3_Click() { showLoadWindow(program(), *this, flag::Form23); }

// A result still being calculated is not handed to the snapshot.
void Form23::Command4_Click() {
  if (running_) {
    program().msgBox(forms::msg::stillCalculating);
    return;
  }
  exportSchemeSnapshot(program(), *this, flag::Form23, 3, roomMet_);
}

// A close while the run yields waits for the run's end.
void Form23::Form_QueryUnload(int& cancel, int) {
  if (running_) {
    cancel = 1;
    closeAfterRun_ = true;
  }
}

void Form23::Form_Unload(int&) { closeDesignWindow(program(), flag::Form23); }

}  // namespace aridex
