// The combined unit judged by the balances an engineer checks a design by:
// a few hundred design cases drawn from a seeded generator within plausible
// ranges, and the worked examples, each handed over by the load window and
// run with "重新计算". Every completed run must keep the water of its coils
// and its wheel and the energy of its room; the figures are read from the
// boxes as the window shows them, so each law holds within the rounding of
// the figures it uses.

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export_question.h"
#include "form13_fixture.h"
#include "kit/WindowFlags.h"
#include "schemes/Form34.h"
#include "seeded_cases.h"
#include "selection/SelectionWindow.h"

namespace aridex::form13test {
namespace {

// One design as the load window holds it after its fresh-air split.
struct Design {
  std::string name;
  double outdoorT = 30, outdoorRH = 60, winterT = -5, winterRH = 60;
  double roomT = 22, roomRH = 40;
  double volume = 1000, airChanges = 10, freshShare = 0.3;
  double roomMoisture = 1500, winterMoisture = 500;  // g/h without the fresh air
  double roomCooling = 20, roomHeat = 10;            // kW without the fresh air
  double dehumidificationMargin = 10, coolingMargin = 0;
  double preCoil = 13, midCoilSetpoint = 13;
  bool allFresh = false, clean = true, dry = true, steam = false;
  bool midCoil = false;  // "有无中表冷" ticked by the user before the run
};

// What a completed run shows: every text box of the window by name.
struct Outcome {
  Design design;
  std::map<std::string, std::string> box;
  bool bypass = false, midCoil = false;
  double roomCooling = 0, coolingMargin = 0;  // the load window's Text70 and Text76
  double roomMoisture = 0;                    // the load window's Text68, g/h without the fresh air
  std::string status;                         // Label17
  std::string lastSummerMode;                 // the last line of List2
  double num(const std::string& name) const { return forms::val(box.at(name)); }
};

std::vector<Design> generatedDesigns(int count) {
  selectiontest::Draws g(20240517);
  std::vector<Design> out;
  for (int i = 0; i < count; ++i) {
    Design d;
    d.name = "case " + std::to_string(i);
    d.outdoorT = g.rounded(22, 38, 0.1);
    d.outdoorRH = g.rounded(25, 85, 1);
    d.winterT = g.rounded(-15, 10, 0.1);
    d.winterRH = g.rounded(30, 80, 1);
    d.roomT = g.rounded(18, 26, 0.5);
    d.roomRH = g.rounded(20, 55, 1);
    d.volume = g.rounded(100, 3000, 10);
    d.airChanges = g.rounded(4, 20, 1);
    d.freshShare = g.uniform(0.05, 0.6);
    d.roomMoisture = g.rounded(100, 8000, 1);
    d.winterMoisture = g.rounded(-500, 3000, 1);
    d.roomCooling = g.rounded(2, 80, 0.1);
    d.roomHeat = g.rounded(1, 60, 0.1);
    d.dehumidificationMargin = g.rounded(0, 20, 5);
    d.coolingMargin = g.rounded(0, 20, 5);
    d.preCoil = g.rounded(10, 16, 0.5);
    d.midCoilSetpoint = g.rounded(10, 16, 0.5);
    d.allFresh = g.oneOf(3) == 0;
    const unsigned criteria = g.oneOf(3);
    d.clean = criteria != 1;
    d.dry = criteria != 0;
    d.steam = g.oneOf(2) == 0;
    d.midCoil = !d.allFresh && g.oneOf(4) == 0;
    // An all-fresh-air unit takes more air than the load window's fresh
    // airflow; the summary's fresh air covers it.
    if (d.allFresh) d.freshShare = g.uniform(1.3, 2.0);
    out.push_back(d);
  }
  return out;
}

// The worked examples: a plateau site whose outdoor air (24.1 °C / 41 %,
// 7.65 g/kg) is drier than the pre-coil outlet at 13 °C / 98 %, as an
// all-fresh-air and a return-air unit.
std::vector<Design> workedExamples() {
  Design plateau;
  plateau.name = "plateau, all fresh air";
  plateau.outdoorT = 24.1;
  plateau.outdoorRH = 41;
  plateau.roomT = 22;
  plateau.roomRH = 35;
  plateau.volume = 1500;
  plateau.airChanges = 12;
  plateau.roomMoisture = 4000;
  plateau.allFresh = true;
  plateau.freshShare = 1.5;
  plateau.clean = true;
  plateau.dry = true;
  Design plateauReturn = plateau;
  plateauReturn.name = "plateau, return air";
  plateauReturn.allFresh = false;
  plateauReturn.freshShare = 0.3;
  return {plateau, plateauReturn};
}

// All-fresh-air units sized by their air changes alone (the drying
// criterion off), in a humid summer (35.2 °C / 60 %, the pre-cooling coil's
// outlet 9.14 g/kg at 13 °C and the wheel's 2.14 g/kg):
// - 30000 m³/h for a very dry room (22 °C / 13.25 %, 2.16 g/kg) that makes
//   2740 g/h: the supply at the wheel's outlet takes up only 720 g/h;
// - 5000 m³/h with the pre-cooling coil at 14 °C (9.77 g/kg, the wheel's
//   outlet 2.21 g/kg) for a room at 22 °C / 58.3 % (9.61 g/kg) that makes
//   400 g/h: 150 m³/h pass the wheel, the rest its bypass.
std::vector<Design> allFreshAirExamples() {
  Design dryRoom;
  dryRoom.name = "dry room, 30000 m³/h by the air changes";
  dryRoom.outdoorT = 35.2;
  dryRoom.outdoorRH = 60;
  dryRoom.roomT = 22;
  dryRoom.roomRH = 13.25;
  dryRoom.volume = 1500;
  dryRoom.airChanges = 20;
  dryRoom.roomMoisture = 2740;
  dryRoom.dehumidificationMargin = 0;
  dryRoom.allFresh = true;
  dryRoom.freshShare = 1.5;
  dryRoom.clean = true;
  dryRoom.dry = false;
  Design smallWheel = dryRoom;
  smallWheel.name = "150 m³/h through the wheel of 5000";
  smallWheel.preCoil = 14;
  smallWheel.roomRH = 58.3;
  smallWheel.volume = 500;
  smallWheel.airChanges = 10;
  smallWheel.roomMoisture = 400;
  smallWheel.roomCooling = 5;
  return {dryRoom, smallWheel};
}

class Balances : public CombinedUnit {
 protected:
  // The design into the load window; false when its split refuses it.
  bool put(const Design& d) {
    Form12& f = loads();
    f.Text91.setText("0");
    f.Check5.setValue(0);
    f.Combo2.setText("房间湿度%");
    f.Text3.setText(forms::fullText(d.roomT));
    f.Text4.setText(forms::fullText(d.roomRH));
    f.Text54.setText(forms::fullText(d.outdoorT));
    f.Text55.setText(forms::fullText(d.outdoorRH));
    f.Text56.setText(forms::fullText(d.winterT));
    f.Text57.setText(forms::fullText(d.winterRH));
    f.Text43.setText(forms::fullText(d.volume));
    f.Text35.setText(forms::fullText(d.airChanges));
    f.Text6.setText(forms::fullText(d.airChanges));
    f.Text44.setText(forms::format(d.freshShare * d.volume * d.airChanges, "0"));
    f.Text50.setText(forms::fullText(d.dehumidificationMargin));
    f.Text76.setText(forms::fullText(d.coolingMargin));
    f.Check1.setValue(d.allFresh ? 1 : 0);
    if (d.allFresh) {
      if (!d.dry) f.Check4.setValue(0);
      if (!d.clean) f.Check3.setValue(0);
    }
    f.Check6.setValue(1);
    f.Check7.setValue(d.steam ? 1 : 0);
    // The totals with the fresh air: the split with empty totals gives the
    // fresh air's own part, which the room's part is added to.
    for (forms::TextBox* b : {&f.Text45, &f.Text46, &f.Text47, &f.Text48}) b->setText("0");
    f.Command7.press();
    if (val(f.Text73) != 0) return false;
    f.Text45.setText(forms::fullText(d.winterMoisture - val(f.Text67)));
    f.Text46.setText(forms::fullText(d.roomMoisture - val(f.Text68)));
    f.Text47.setText(forms::fullText(d.roomCooling - val(f.Text70)));
    f.Text48.setText(forms::fullText(d.roomHeat - val(f.Text69)));
    f.Command7.press();
    return val(f.Text73) == 0 && val(f.Text68) >= 0;
  }

  // The run of one design in a fresh window; nullopt when it did not complete.
  std::optional<Outcome> runDesign(const Design& d) {
    if (p().isLoaded<Form13>()) p().unload<Form13>();
    if (!put(d)) return std::nullopt;
    Form13& u = unit();
    u.Text102.setText(forms::fullText(d.preCoil));
    u.Text103.setText(forms::fullText(d.midCoilSetpoint));
    u.Check1.setValue(d.midCoil ? 1 : 0);
    h.dialogs().clearLog();
    u.Command4.press();
    if (forms::leftChars(u.Label17.caption(), 4) != "计算完成") return std::nullopt;
    Outcome o;
    o.design = d;
    for (forms::Control* c : u.controls())
      if (auto* t = dynamic_cast<forms::TextBox*>(c)) o.box[t->name()] = t->text();
    o.bypass = u.Label8[36].visible();

    o.midCoil = u.Check1.value() == 1;
    o.roomCooling = val(loads().Text70);
    o.coolingMargin = val(loads().Text76);
    o.roomMoisture = val(loads().Text68);
    o.status = u.Label17.caption();
    o.lastSummerMode = u.List2.list(u.List2.listCount() - 1);
    return o;
  }

  // Every completed run of the generated designs and the worked examples,
  // computed once for all the laws below.
  static const std::vector<Outcome>& outcomes() { return outcomes_; }
  static std::vector<Outcome> outcomes_;

  void SetUp() override {
    if (!outcomes_.empty()) return;
    std::vector<Design> designs = workedExamples();
    for (const Design& d : allFreshAirExamples()) designs.push_back(d);
    for (const Design& d : generatedDesigns(300)) designs.push_back(d);
    for (const Design& d : designs) {
      if (std::optional<Outcome> o = runDesign(d)) outcomes_.push_back(*o);
    }
  }
};

std::vector<Outcome> Balances::outcomes_;

// The generated designs reach every branch the laws speak of.
TEST_F(Balances, DesignsCoverTheBranches) {
  int fresh = 0, ret = 0, bypass = 0, returnBypass = 0, mid = 0, drier = 0;
  int midSaturated = 0, midIdle = 0, midBypass = 0, supplySaturated = 0;
  for (const Outcome& o : outcomes()) {
    (o.design.allFresh ? fresh : ret) += 1;
    bypass += o.bypass;
    returnBypass += o.bypass && !o.design.allFresh;
    mid += o.midCoil;
    midSaturated += o.midCoil && o.box.at("Text23") == "100.00";
    midIdle += o.midCoil && o.num("Text56") < o.design.midCoilSetpoint;
    midBypass += o.midCoil && o.bypass;
    supplySaturated += o.box.at("Text38") != o.box.at("Text37");
    drier += o.num("Text31") <
             forms::val(forms::formatText(
                 air(AirProperty::RelativeHumidity, o.box.at("Text54"), kCoilOutletRH)[air::MoistureContent], "0.00"));
  }
  EXPECT_GE(fresh, 10);
  EXPECT_GE(ret, 10);
  EXPECT_GE(returnBypass, 5);
  EXPECT_GE(bypass, 10);
  EXPECT_GE(mid, 5);
  EXPECT_GE(drier, 10);
  // Mid coils that leave the air saturated, that the mix passes uncooled and
  // that feed a bypassed wheel; post coils that leave the supply saturated.
  EXPECT_GE(midSaturated, 5);
  EXPECT_GE(midIdle, 3);
  EXPECT_GE(midBypass, 3);
  EXPECT_GE(supplySaturated, 1);
  // The worked examples completed, with the outdoor air drier than the
  // pre-coil outlet and no condensate.
  for (const Design& d : workedExamples()) {
    const Outcome* found = selectiontest::outcomeOf(outcomes(), d.name);
    ASSERT_NE(found, nullptr) << d.name << " did not complete";
    EXPECT_EQ(found->box.at("Text31"), "7.65") << d.name;
    EXPECT_EQ(found->box.at("Text32"), "7.65") << d.name;
    EXPECT_EQ(found->num("Text94"), 0) << d.name;
  }
}

// A cooling coil never adds water: the pre-cooling coil's condensate is the
// airflow through it × 1.2 × its moisture drop and never negative; air no
// wetter than its outlet setpoint passes at its own moisture content at the
// setpoint dry bulb. The mid and post coils keep the moisture content of
// the air they cool, except the water it cannot hold at their outlet.
TEST_F(Balances, CoolingCoilsTakeOutWaterOnlyFromWetterAir) {
  for (const Outcome& o : outcomes()) {
    const std::string& c = o.design.name;
    const double d1 = o.num("Text31"), d2 = o.num("Text32");
    // The condensate shown ("0" in the return-air unit, "0.0" with all fresh air).
    const double condensate = o.num("Text94");
    EXPECT_GE(condensate, 0) << c;
    EXPECT_NEAR(condensate, o.num("Text10") * 1.2 * (d1 - d2), 0.5) << c;
    const auto set = air(AirProperty::RelativeHumidity, o.box.at("Text54"), kCoilOutletRH);
    const std::string dSet = fmtText(set[air::MoistureContent], "0.00");
    if (d1 < val(dSet)) {
      EXPECT_EQ(o.box.at("Text32"), o.box.at("Text31")) << c;
      const auto cooled = air(AirProperty::MoistureContent, o.box.at("Text54"), o.box.at("Text31"));
      EXPECT_EQ(o.box.at("Text21"), fmtText(cooled[air::RelativeHumidity], "0.00")) << c;
      EXPECT_EQ(o.box.at("Text43"), fmtText(cooled[air::Enthalpy], "0.00")) << c;
    } else {
      EXPECT_EQ(o.box.at("Text32"), dSet) << c;
      EXPECT_EQ(o.box.at("Text21"), "98") << c;
      EXPECT_EQ(o.box.at("Text43"), fmtText(set[air::Enthalpy], "0.00")) << c;
    }
    if (o.midCoil) {
      // The mid coil cools the mix of fresh and return air to its setpoint,
      // where the air holds at most saturation: a wetter mix leaves
      // saturated, the coil condensing the rest. A mix no warmer than the
      // setpoint passes it as it is: the outlet is never warmer nor wetter
      // than the mix.
      const double fresh = o.num("Text10"), ret = o.num("Text11");
      const double mixT = (fresh * o.num("Text54") + ret * o.num("Text55")) / (fresh + ret);
      const double mixD = (fresh * d2 + ret * o.num("Text33")) / (fresh + ret);
      const double setpoint = o.design.midCoilSetpoint;
      const double saturated =
          val(air(AirProperty::RelativeHumidity, forms::fullText(setpoint), "100")[air::MoistureContent]);
      if (mixT > setpoint) {
        EXPECT_EQ(o.box.at("Text56"), forms::format(setpoint, "0.0")) << c;
        EXPECT_NEAR(o.num("Text34"), std::min(mixD, saturated), 0.005 + 1e-9) << c;
        if (mixD > saturated) {
          EXPECT_EQ(o.box.at("Text23"), "100.00") << c;
        }
      } else {
        EXPECT_NEAR(o.num("Text56"), mixT, 0.005 + 1e-9) << c;
        EXPECT_NEAR(o.num("Text34"), mixD, 0.005 + 1e-9) << c;
      }
      EXPECT_LE(o.num("Text56"), mixT + 0.005) << c;
      EXPECT_LE(o.num("Text34"), mixD + 0.005) << c;
    }
    // The post coil cools G to the supply's enthalpy at G's moisture content;
    // where that air would lie beyond saturation it leaves saturated at that
    // enthalpy, drier than G by the water it condensed.
    const AirStateTexts atG = airDH(o.box.at("Text37"), o.box.at("Text49"));
    ASSERT_TRUE(atG.ok) << c;
    if (val(atG[air::RelativeHumidity]) > 100) {
      EXPECT_LT(o.num("Text38"), o.num("Text37")) << c;
      EXPECT_EQ(o.box.at("Text27"), "100.00") << c;
    } else {
      EXPECT_EQ(o.box.at("Text38"), o.box.at("Text37")) << c;
    }
  }
}

// The wheel takes up only the water the process air through it gives, the
// regeneration air picks up exactly that, and no regeneration exhaust
// leaves with more enthalpy than the heated air brings.
TEST_F(Balances, WheelRegenerationPicksUpWhatTheProcessAirGives) {
  for (const Outcome& o : outcomes()) {
    const std::string& c = o.design.name;
    const double through = o.num("Text12");
    const double outlet = o.bypass ? o.num("Text129") : o.num("Text35");
    const double processSide = through * 1.2 * (o.num("Text34") - outlet);
    const double removal = o.num("Text95");
    // The wheel's inlet and outlet moisture contents are shown with two
    // decimals; with a bypass the removal is that of the air through the
    // wheel alone, never one counted on the whole air after the mixing.
    const double air = through;
    EXPECT_NEAR(removal, processSide, 1.2 * 0.01 * air + 0.5) << c;
    const double regen = o.num("Text17");
    if (regen > 0) {
      const double pickUp = regen * 1.2 * (o.num("Text107") - o.num("Text89"));
      // The exhaust's moisture content is shown with two decimals ("0.0"
      // with all fresh air), the removal as a whole number (one decimal).
      const double rounding = o.design.allFresh ? 1.2 * (0.005 * air + 0.05 * regen) + 0.05 : 1.2 * 0.005 * regen + 0.5;
      EXPECT_NEAR(pickUp, removal, rounding) << c;
      EXPECT_LE(o.num("Text112"), o.num("Text111") + 0.05) << c;
    } else {
      EXPECT_EQ(removal, 0) << c;
    }
  }
  // 150 m³/h through the wheel take 1.2 × (9.77 − 2.21) g/kg each: 1361 g/h
  // (counted on all 5000 m³/h after the mixing, 1380.0 g/h).
  const Outcome* small = selectiontest::outcomeOf(outcomes(), allFreshAirExamples()[1].name);
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(small->bypass);
  EXPECT_EQ(small->box.at("Text9"), "5000");
  EXPECT_EQ(small->box.at("Text12"), "150");
  EXPECT_EQ(small->box.at("Text32"), "9.77");
  EXPECT_EQ(small->box.at("Text95"), "1361");
}

// The supply air takes up the room's cooling load (with its margin): supply
// airflow × 1.2 × (room enthalpy − supply enthalpy) = load.
TEST_F(Balances, SupplyAirCarriesTheRoomLoad) {
  for (const Outcome& o : outcomes()) {
    const double supply = o.num("Text16");
    const double carried = supply * 1.2 * (o.num("Text101") - o.num("Text49")) / 3600;
    EXPECT_NEAR(carried, (1 + o.coolingMargin / 100) * o.roomCooling, 1.2 * 0.05 * supply / 3600 + 1e-6)
        << o.design.name;
  }
}

// A mid coil that the mix passed uncooled showed the mix's dry bulb at D;
// a later run whose mix is warmer (the pre-cooling coil set above the mid
// coil) cools it to the mid coil's setpoint, not to that dry bulb.
TEST_F(Balances, AMidCoilKeepsItsSetpointAfterARunItDidNotCool) {
  const Outcome* idle = nullptr;
  for (const Outcome& o : outcomes())
    if (o.midCoil && o.num("Text11") == 0 && o.num("Text56") < o.design.midCoilSetpoint) idle = &o;
  ASSERT_NE(idle, nullptr);
  ASSERT_TRUE(runDesign(idle->design));
  const double set = idle->design.midCoilSetpoint;
  unit().Text102.setText(forms::fullText(set + 1));
  unit().Command4.press();
  ASSERT_EQ(forms::leftChars(unit().Label17.caption(), 4), "计算完成");
  EXPECT_EQ(unit().Text56.text(), forms::format(set, "0.0"));
}

// No state the window shows lies beyond saturation: every relative
// humidity of the process and regeneration points is at most 100 %.
TEST_F(Balances, NoStateLiesBeyondSaturation) {
  for (const Outcome& o : outcomes())
    for (int b : {20, 21, 22, 23, 24, 25, 26, 27, 86, 87, 88}) {
      const std::string name = "Text" + std::to_string(b);
      EXPECT_LE(o.num(name), 100) << o.design.name << " " << name;
    }
}

// Each coil's duty is the airflow through it × 1.2 × its enthalpy drop, and
// a cooling coil never heats. The mid coil's air is the air through the
// wheel (a bypass keeps the pre-cooled state and passes neither); the shown
// enthalpies have two decimals.
TEST_F(Balances, CoilDutiesAreTheirAirflowTimesTheEnthalpyDrop) {
  auto duty = [](double airflow, double hIn, double hOut) { return airflow * 1.2 * (hIn - hOut) / 3600; };
  auto rounding = [](double airflow) { return 1.2 * 0.01 * airflow / 3600 + 0.05 + 1e-9; };
  for (const Outcome& o : outcomes()) {
    const std::string& c = o.design.name;
    const double fresh = o.num("Text9");
    EXPECT_NEAR(o.num("Text72"), duty(fresh, o.num("Text42"), o.num("Text43")), 0.05 + 1e-9) << c;
    EXPECT_GE(o.num("Text72"), 0) << c;
    if (o.midCoil) {
      const double pre = o.num("Text10"), ret = o.num("Text11"), through = o.num("Text12");
      const double hMix = (pre * o.num("Text43") + ret * o.num("Text44")) / (pre + ret);
      EXPECT_NEAR(o.num("Text73"), std::max(0.0, duty(through, hMix, o.num("Text45"))), rounding(through)) << c;
      EXPECT_GE(o.num("Text73"), 0) << c;
    } else {
      EXPECT_EQ(o.box.at("Text73"), "0") << c;
    }
    const double post = duty(o.num("Text15"), o.num("Text48"), o.num("Text49"));
    EXPECT_NEAR(o.num("Text74") - o.num("Text105"), post, 0.05 + 1e-9) << c;
    EXPECT_GE(o.num("Text74"), 0) << c;
  }
}

// The supply air takes up the room's moisture: supply airflow × 1.2 × (room
// − supply moisture content) covers the room's moisture load without the
// fresh air, within the rounding of the two moisture contents (two
// decimals) and of the load (one), or the run says it cannot hold the room
// in its status and its summer mode list: the supply is wetter than the
// room, or too little of it comes. The figures stand either way.
TEST_F(Balances, SupplyTakesUpTheRoomsMoistureOrTheRunSaysSo) {
  int held = 0, wetter = 0, shortOf = 0;
  for (const Outcome& o : outcomes()) {
    const std::string& c = o.design.name;
    const double supply = o.num("Text16"), dRoom = o.num("Text99"), dSupply = o.num("Text38");
    const double most = supply * 1.2 * (dRoom - dSupply + 0.01) + 0.05;
    if (dSupply > dRoom) {
      ++wetter;
      EXPECT_EQ(o.status, std::string("计算完成 ") + kSupplyTooWet) << c;
      EXPECT_EQ(o.lastSummerMode, kSupplyTooWet) << c;
    } else if (most < o.roomMoisture) {
      ++shortOf;
      EXPECT_EQ(o.status, std::string("计算完成 ") + kSupplyShort) << c;
      EXPECT_EQ(o.lastSummerMode, kSupplyShort) << c;
    } else {
      ++held;
      EXPECT_EQ(o.status, "计算完成") << c;
      EXPECT_NE(o.lastSummerMode, kSupplyShort) << c;
      EXPECT_NE(o.lastSummerMode, kSupplyTooWet) << c;
    }
  }
  EXPECT_GE(shortOf, 5);
  EXPECT_GE(held, 100);
  // 30000 m³/h at 2.14 g/kg into a room at 2.16 g/kg take up 720 of the
  // 2740 g/h the room makes.
  const Outcome* dry = selectiontest::outcomeOf(outcomes(), allFreshAirExamples()[0].name);
  ASSERT_NE(dry, nullptr);
  EXPECT_EQ(dry->box.at("Text16"), "30000");
  EXPECT_EQ(dry->box.at("Text38"), "2.14");
  EXPECT_EQ(dry->box.at("Text99"), "2.16");
  EXPECT_EQ(dry->roomMoisture, 2740);
  EXPECT_EQ(dry->status, std::string("计算完成 ") + kSupplyShort);
}

// "导出" of a run that cannot hold its room asks, Yes or No (a box without an
// escape answer: Esc and the close box give none on the desktop): No stores
// nothing and leaves the window as it was; Yes stores the scheme with the
// figures the window shows. A run that holds its room goes over unasked.
TEST_F(Balances, ExportOfADesignThatCannotHoldItsRoomAsks) {
  const Outcome *shortOf = nullptr, *held = nullptr;
  for (const Outcome& o : outcomes()) {
    if (!shortOf && o.status == std::string("计算完成 ") + kSupplyShort) shortOf = &o;
    if (!held && o.status == "计算完成") held = &o;
  }
  ASSERT_NE(shortOf, nullptr);
  ASSERT_NE(held, nullptr);
  struct Case {
    const char* what;
    const Outcome* o;
    int answer;  // 0: none queued
    bool asked, stored;
  };
  const Case cases[] = {{"cannot hold, No", shortOf, forms::kAnswerNo, true, false},
                        {"cannot hold, Yes", shortOf, forms::kAnswerYes, true, true},
                        {"holds its room", held, 0, false, true}};
  for (const Case& k : cases) {
    ASSERT_TRUE(runDesign(k.o->design)) << k.what;
    Form13& u = unit();
    selectiontest::pressExport(h, u, flag::Form13, u.Command5, k.answer);
    selectiontest::expectExport(h, u, flag::Form13, 1, k.asked, k.stored, k.what);
    // The window keeps its figures, and a stored scheme carries them.
    for (forms::Control* c : u.controls()) {
      if (auto* t = dynamic_cast<forms::TextBox*>(c)) {
        EXPECT_EQ(t->text(), k.o->box.at(t->name())) << k.what;
      }
    }
    if (k.stored) {
      for (const char* b : {"Text1", "Text16", "Text38", "Text49"}) {
        EXPECT_EQ(p().form<Form34>().panelText(b), k.o->box.at(b)) << k.what << " " << b;
      }
    }
  }
}

}  // namespace
}  // namespace aridex::form13test
