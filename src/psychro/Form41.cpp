/*
 * Paints a moisture-temperature chart into a picture box and plots air states on it, either as
 * lettered, joined points or as one state with the curves through it. States come from a mouse
 * click or from the captions of Form9, which is run on a pair of properties and the chart's
 * pressure. Points are held as text in the seven lists, with their count in Text16, and redraws
 * parse them back. No mark is erased singly: XY clears the picture and lays the background, so
 * handlers call it before they draw points or curves again.
 */
#include "psychro/Form41.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"
#include "psychro/ChartMath.h"
#include "psychro/EngineCall.h"
#include "psychro/Form10.h"
#include "psychro/Form9.h"
#include "psychro/Relations.h"

namespace aridex {
namespace {

using forms::rgb;

constexpr forms::Color kFrameColour = rgb(0, 0, 255);
constexpr forms::Color kHumidityColour = rgb(255, 0, 0);
constexpr forms::Color kIsothermColour = rgb(0, 0, 150);
constexpr forms::Color kMoistureLineColour = rgb(0, 150, 0);
constexpr forms::Color kIsenthalpColour = rgb(200, 80, 220);
constexpr forms::Color kStateHumidityColour = rgb(100, 100, 100);
constexpr forms::Color kStateIsothermColour = rgb(0, 0, 255);
constexpr forms::Color kStateMoistureColour = rgb(0, 225, 0);
constexpr forms::Color kStateIsenthalpColour = rgb(200, 0, 120);

// The letter table is sized by this number. Raising it without adding letters would leave null
// pointers at the end of kLetters.
constexpr int kCapacity = 10;
const char* const kLetters[kCapacity] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
// Fills the four property columns of a point that was set by a click and so has no input pair.
const char* const kNone = "无";
// The caption of Command3 doubles as the edit state: Command3_Click and Text1_KeyPress compare it
// with this text, so changing the caption anywhere else would lock or unlock the pressure box.
const char* const kEditClosed = "修改大气压";
const char* const kEditOpen = "确定";

// The property names of the pair boxes, by AirProperty index.
const char* const kProperties[6] = {"干球温度℃", "湿球温度℃", "露点温度℃", "相对湿度%", "含湿量g/kg", "焓值kj/kg"};
// Second properties allowed with each first one (AirProperty indices).
const std::vector<int> kSecondProperties[5] = {{1, 2, 3, 4, 5}, {2, 3, 4}, {3, 5}, {4, 5}, {5}};

// Needs an exact match with a table entry and gives -1 for other text. Callers rely on the index
// order as well as on identity, because a valid pair has its second index above its first.
int propertyIndex(const std::string& name) {
  for (int i = 0; i < 6; ++i)
    if (name == kProperties[i]) return i;
  return -1;
}

}  // namespace

Form41::Form41(forms::Program& p) : Form(p, "Form41"), generator_(static_cast<std::mt19937::result_type>(
                                                           std::chrono::steady_clock::now().time_since_epoch().count())) {
  forms::applyLayout(*this);  // data/layouts/Form41.txt
  Picture1.setAutoRedraw(true);
  Picture1.setFillStyle(0);
  Picture1.setFillColor(forms::kColorBlack);
  for (int i = 0; i < 5; ++i) Combo1.addItem(kProperties[i]);
  Combo1.setListIndex(0);
  for (int k : kSecondProperties[0]) Combo2.addItem(kProperties[k]);
  // Entry 3 of the list {1, 2, 3, 4, 5} is property 4, so the window starts with dry bulb and
  // moisture content. The combo handlers are attached further down, so Combo1_Click cannot replace
  // this choice with the first entry.
  Combo2.setListIndex(3);

  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Check1.onClick = [this] { Check1_Click(); };
  Combo1.onClick = [this] { Combo1_Click(); };
  Combo1.onChange = [this] { Combo1_Change(); };
  Combo1.onKeyPress = rejectKey;
  Combo2.onKeyPress = rejectKey;
  List1.onClick([this](int i) { List1_Click(i); });
  Text11.onChange = [this] { markNonNumeric(Text11); };
  Text12.onChange = [this] { markNonNumeric(Text12); };
  Text1.onKeyPress = [this](int& k) { Text1_KeyPress(k); };
  for (forms::TextBox* readOnly : {&Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10, &Text14, &Text15})
    resultBox(*readOnly);
  Picture1.onMouseMove = [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); };
  Picture1.onMouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
}

// ---------------------------------------------------------------- window life

void Form41::Form_Load() {
  XY();
  setFlag(program(), flag::Form41, true);
}

void Form41::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form41); }

double Form41::pressure() const { return forms::val(Text1.text()); }

// std::log is already the natural logarithm, so the divisor is 1 up to rounding. Zero gives minus
// infinity and a negative x gives NaN.
double Form41::Loge(double x) { return std::log(x) / std::log(std::exp(1.0)); }

// ---------------------------------------------------------------- drawing primitives

namespace {
// The pixel (15 twips) a position in twips falls on, reckoned as the
// desktop paints it; positions no pixel can hold give one common value.
long pixelOf(double twips) {
  const double v = twips * (1.0 / 15.0);
  // Written as a negated comparison so that NaN is caught too. It also keeps the cast below away
  // from values too large for it.
  if (!(std::fabs(v) < 1e15)) return std::numeric_limits<long>::min();
  const long i = static_cast<long>(v);
  // The cast cuts towards zero, so negative positions need one less to round down: -7.5 twips is
  // -0.5 pixel, is cut to 0 and becomes pixel -1. Without this, pixels -1 and 0 would merge.
  return v < static_cast<double>(i) ? i - 1 : i;
}
}  // namespace

void Form41::plotChartDot(double d, double t, forms::Color colour) {
  // A curve advances by a fraction of a pixel per step: a dot that lands on
  // the pixel of the dot just drawn, in its colour and width, changes no
  // pixel of the picture and is not kept.
  const long px = pixelOf(Picture1.toTwipsX(d)), py = pixelOf(Picture1.toTwipsY(t));
  const int width = Picture1.drawWidth();
  const std::size_t size = Picture1.displayList().size();
  // The last dot counts only while it is still the newest entry of the display list. Once a line
  // or label has followed it, the same pixel may have been painted over, so the dot is drawn
  // again.
  if (size > 0 && lastDot_.index == size - 1 && lastDot_.serial == Picture1.drawingSerial() &&
      lastDot_.colour == colour && lastDot_.width == width && lastDot_.px == px && lastDot_.py == py)
    return;
  Picture1.pset(d, t, colour);
  lastDot_ = {Picture1.drawingSerial(), Picture1.displayList().size() - 1, colour, width, px, py};
}

void Form41::printChartLabel(double d, double t, std::string_view text) {
  Picture1.setCurrentX(d);
  Picture1.setCurrentY(t);
  Picture1.setForeColor(forms::kColorBlack);
  Picture1.print(text);
}

// ---------------------------------------------------------------- the background

void Form41::XY() {
  const double B = pressure();
  // No curve exists for a pressure that is not above 0 (the inversion of
  // the lines of constant moisture content takes its logarithm).
  if (!(B > 0)) return;
  Picture1.setDrawWidth(1);
  Picture1.cls();
  Picture1.scale(-2, 83, 47, -22);

  // Frame.
  Picture1.line(0, 80, 45, 80, kFrameColour);
  Picture1.line(0, -20, 0, 80, kFrameColour);

  // Relative-humidity curves, 10 % to 100 %.
  for (int phi = 10; phi <= 100; phi += 10) {
    // Counter k and temperature t must advance together, because the saturation function takes
    // both. The two variables are declared outside the loop since the label below uses their final
    // values.
    double t = chart::kCounterStart, d = 0;
    for (int k = 0; t <= 80; ++k) {
      const double pv = chart::saturationPressureAtCounter(k, t) * phi / 100;
      // Moisture content in g/kg from the vapour pressure pv: at B = 101325 and pv = 2000 it is
      // 622 * 2000 / 99325, about 12.5.
      d = 622 * pv / (B - pv);
      plotChartDot(d, t, kHumidityColour);
      // Tested after plotting, so the curve runs just over the right edge of the frame, and before
      // t advances, so the label sits at the last dot. Curves that stay below 45 end at the top
      // instead, with t one step above 80.
      if (d > 45) break;
      t += chart::kCounterStep;
    }
    printChartLabel(d - 0.2, t + 1.5, forms::strText(phi) + "%");
  }

  // Isotherms, −20 °C to 80 °C every 2 K, ending on the saturation curve.
  for (int t = -20; t <= 80; t += 2) {
    const double ds = chart::saturationMoistureContent(t, B);
    Picture1.line(0, t, ds > 45 ? 45 : ds, t, kIsothermColour);
  }

  // Lines of constant moisture content from their dew point up.
  Form10& solver = program().form<Form10>();
  for (int d = 1; d <= 45; ++d) {
    // Form10 serves as the solver through its controls: the vapour pressure goes into Text6, the
    // button press computes, and the dew point is read from Text1. Its former contents are
    // overwritten.
    solver.Text6.setText(forms::fullText(chart::vapourPressure(d, B)));
    solver.Command2.press();
    const double td = forms::val(solver.Text1.text());
    Picture1.line(d, td, d, 80, kMoistureLineColour);
  }

  // Isenthalps −10 to 200 kJ/kg, from the saturation curve to d = 0; the
  // first dot of each up to 150 carries its label. All of them walk the
  // same counter: d_s at each of its values is reckoned once.
  saturation_.resize(chart::kCounterValues);
  {
    double t = chart::kCounterStart;
    for (int k = 0; k < chart::kCounterValues; ++k, t += chart::kCounterStep) {
      const double ps = chart::saturationPressureAtCounter(k, t);
      // Depends on B, so the table is refilled on each redraw. The index is the counter k, which
      // the isenthalp loops below must keep in step with t.
      saturation_[static_cast<std::size_t>(k)] = 622 * ps / (B - ps);
    }
  }
  for (int h = -10; h <= 200; h += 5) {
    Text2.setText("0");
    double t = chart::kCounterStart;
    int k = 0;
    // Below the temperature at which d reaches 45 (d falls as t rises) the
    // counter only advances.
    const double t45 = (h - 0.045 * 2501) / (1.01 + 0.045 * 1.84) - 0.05;
    // Steps through the values instead of jumping to t45, so that k still names the table entry
    // for t.
    for (; t <= 80 && t < t45; ++k) t += chart::kCounterStep;
    for (; t <= 80; ++k, t += chart::kCounterStep) {
      const double d = chart::moistureContentOfEnthalpy(h, t);
      // d falls as t rises: past d = 0 no further dot comes.
      if (!(d > 0)) break;
      if (d >= 45) continue;
      // Dots at or beyond the saturation curve are skipped, not ended on, because the line enters
      // the drawn area as t rises.
      if (!(d < saturation_[static_cast<std::size_t>(k)])) continue;
      plotChartDot(d, t, kIsenthalpColour);
      // Text2 is "0" until the current line has its label, which limits it to one label per line.
      // Lines above 150 stay unlabelled.
      if (Text2.text() == "0" && h < 151) {
        printChartLabel(d - h / 300.0, t - 1, forms::strText(h));
        Text2.setText("1");
      }
    }
  }

  // Scales and titles.
  for (int d = 0; d <= 45; d += 5) {
    Picture1.line(d, 80, d, 81);
    printChartLabel(d - 0.5, 82.5, forms::strText(d));
  }
  for (int t = -20; t <= 80; t += 10) {
    Picture1.line(0, t, -0.2, t);
    printChartLabel(-1.8, t + 1, forms::strText(t) + "℃");
  }
  printChartLabel(21, 82.5, "含湿量g/kg");
  printChartLabel(40, 33, "焓值kj/kg");
  Picture1.setDrawWidth(2);
}

// ---------------------------------------------------------------- random drawing values

double Form41::nextFraction() {
  if (random_) return random_();
  // Asking for 32 bits takes a single draw from the generator, and the largest result, (2^32 - 1)
  // / 2^32, stays below 1.
  return std::generate_canonical<double, 32>(generator_);
}

// Gives 1 to 255: a fraction of 0 yields 1, 0.5 yields 127 + 1 = 128, and values just under 1
// yield 255.
int Form41::randomComponent() { return static_cast<int>(nextFraction() * 255) + 1; }

// Takes eight fractions in a fixed order: three for the marker, three for the line, one for dx and
// one for the sign. The components are separate variables because the order in which function
// arguments are evaluated is unspecified, and a supplied random source would then give
// unpredictable colours.
void Form41::drawValues() {
  // Marker colour, line colour, then the letter offset: dx = k/10 with k a
  // whole number from −10 to 10, dy = ±√(3 − dx²) with equal chance.
  const int mr = randomComponent(), mg = randomComponent(), mb = randomComponent();
  markerColour_ = rgb(mr, mg, mb);
  const int lr = randomComponent(), lg = randomComponent(), lb = randomComponent();
  lineColour_ = rgb(lr, lg, lb);
  // A fraction of 0.75 gives 15.75, cut to 15, less 10 is 5, so dx = 0.5 and dy = √2.75, about
  // 1.66. Since dx² is at most 1, the root is always real and the letter keeps the distance √3
  // from the marker before the shift.
  offsetX_ = (static_cast<int>(nextFraction() * 21) - 10) / 10.0;
  const double dy = std::sqrt(3 - offsetX_ * offsetX_);
  offsetY_ = nextFraction() < 0.5 ? dy : -dy;
}

// ---------------------------------------------------------------- the point store

int Form41::pointCount() const { return static_cast<int>(forms::val(Text16.text())); }

int Form41::storedRows() const { return List1[1].listCount(); }

Form41::Point Form41::storedPoint(int n) const {
  return {forms::val(List1[2].list(n - 1)), forms::val(List1[1].list(n - 1))};
}

// Row n must already be in the lists, since the letter is read from it. Each call draws new random
// values, so a point changes colour and letter place whenever it is redrawn.
void Form41::drawChartPointAt(int n, Point at, const PointDrawing& how) {
  drawValues();
  Picture1.circle(at.d, at.t, how.radius, markerColour_);
  printChartLabel(at.d + offsetX_ + how.shiftX, at.t + offsetY_ + how.shiftY, List1[0].list(n - 1));
  if (how.join && n > 1) {
    const Point from = storedPoint(n - 1);
    Picture1.line(from.d, from.t, at.d, at.t, lineColour_);
  }
}

void Form41::drawChartPoint(int n, const PointDrawing& how) { drawChartPointAt(n, storedPoint(n), how); }

void Form41::drawStoredPoints(const PointDrawing& how) {
  // Text16 and the lists are separate records of the count; the smaller one keeps the loop within
  // the rows that exist.
  const int n = std::min(pointCount(), storedRows());
  for (int k = 1; k <= n; ++k) drawChartPoint(k, how);
}

void Form41::appendPoint(const std::string& t, const std::string& d, const std::string& p1, const std::string& v1,
                         const std::string& p2, const std::string& v2) {
  // The count goes up first and the new n selects the letter: with two points stored, n = 3 and
  // the letter is "C". Each of the seven lists gets one row, so one row index describes one point
  // throughout.
  const int n = pointCount() + 1;
  Text16.setText(forms::fullText(n));
  List1[0].addItem(n >= 1 && n <= kCapacity ? kLetters[n - 1] : "");
  List1[1].addItem(t);
  List1[2].addItem(d);
  List1[3].addItem(p1);
  List1[4].addItem(v1);
  List1[5].addItem(p2);
  List1[6].addItem(v2);
}

// Form9 must hold a computed state when this is called: Label2 is taken as t and Label6 as d. The
// input pair is read from the boxes as they stand.
void Form41::ab() {
  Form9& engine = program().form<Form9>();
  appendPoint(engine.Label2.caption(), engine.Label6.caption(), Combo1.text(), Text11.text(), Combo2.text(),
              Text12.text());
  drawChartPoint(pointCount(), {0.2, -1, 1, true});
}

void Form41::ad() { drawStoredPoints({0.3, -1, 1, true}); }

void Form41::Command1_Click() {
  if (pointCount() >= kCapacity) return;
  if (!forms::isNumeric(Text11.text()) || !forms::isNumeric(Text12.text())) return;
  const int m = propertyIndex(Combo1.text()), o = propertyIndex(Combo2.text());
  // Accepts only pairs in index order. An unknown second property is -1 and fails the same test.
  if (m < 0 || o <= m) return;
  Form9& engine = program().form<Form9>();
  // The engine gets the chart's pressure before it runs, so the new point belongs to the
  // background it is drawn on.
  engine.Text2.setText(Text1.text());
  runEngine(program(), m, Text11.text(), o, Text12.text());
  // A pair the engine could not compute gives no point.
  if (!engineGaveState(engine)) return;
  ab();
}

void Form41::Command2_Click() {
  const int n = pointCount();
  if (n <= 0) return;
  // Count and rows are reduced before the redraw, because the marks of the removed point disappear
  // only through XY and drawStoredPoints then draws what is left.
  Text16.setText(forms::fullText(n - 1));
  for (int i = 0; i < 7; ++i)
    if (List1[i].listCount() > 0) List1[i].removeItem(List1[i].listCount() - 1);
  XY();
  drawStoredPoints({0.3, -1, 1, true});
}

void Form41::Command4_Click() {
  // Outside multi-point mode only the picture is reset. The stored points survive and return when
  // the mode is switched on again.
  if (Check1.value() == 1) {
    Text16.setText("0");
    for (int i = 0; i < 7; ++i) List1[i].clear();
  }
  XY();
}

void Form41::setMultiPointMode(bool on) {
  Command1.setEnabled(on);
  Command2.setEnabled(on);
  // Command4 is enabled here but not disabled when the mode ends, since it also resets the picture
  // in single-point mode.
  if (on) Command4.setEnabled(true);
  Text13.setText(on ? "1" : "0");
}

void Form41::Check1_Click() {
  if (Check1.value() == 1) {
    XY();
    setMultiPointMode(true);
    if (pointCount() > 0) drawStoredPoints({0.2, 0, 0, true});
  } else {
    setMultiPointMode(false);
  }
}

void Form41::Combo1_Click() {
  Combo2.clear();
  const int first = propertyIndex(Combo1.text());
  if (first >= 0 && first < 5) {
    for (int k : kSecondProperties[first]) Combo2.addItem(kProperties[k]);
    Combo2.setListIndex(0);
  }
  // The old values belong to the previous property and its unit, so both boxes are emptied.
  Text11.setText("");
  Text12.setText("");
}

void Form41::List1_Click(int index) {
  // Setting the index in the other lists may bring control back here; the flag makes such nested
  // calls return at once.
  if (syncingRows_) return;
  int row = -1;
  const int rows = List1[0].listCount();
  // The clicked list is scanned last, so its selection overrides an older one found in the lists
  // before it.
  for (int i = 0; i <= index; ++i)
    for (int r = 0; r < rows; ++r)
      if (List1[i].selected(r)) row = r;
  if (row < 0) return;
  syncingRows_ = true;
  for (int i = 0; i < 7; ++i)
    if (i != index && row < List1[i].listCount()) List1[i].setListIndex(row);
  syncingRows_ = false;
}

// ---------------------------------------------------------------- state plots

void Form41::plotState(Point s, const std::string& letter, double lineTop, double isenthalpLimit) {
  const double B = pressure();
  Picture1.circle(s.d, s.t, 0.2);
  if (!letter.empty()) printChartLabel(s.d + 0.5, s.t + 3, letter);

  // The relative-humidity curve through the state.
  const double phi = 100 * chart::vapourPressure(s.d, B) / psychro::waterSaturationPressure(s.t);
  double t = chart::kCounterStart;
  for (int k = 0; t <= 80; ++k, t += chart::kCounterStep) {
    const double pv = chart::saturationPressureAtCounter(k, t) * phi / 100;
    const double d = 622 * pv / (B - pv);
    plotChartDot(d, t, kStateHumidityColour);
    if (d > 45) break;
  }

  Picture1.line(0, s.t, s.d, s.t, kStateIsothermColour);
  Picture1.line(s.d, s.t, s.d, lineTop, kStateMoistureColour);

  // The isenthalp from the saturation curve up to the state.
  const double h = chart::enthalpy(s.t, s.d);
  t = chart::kCounterStart;
  for (int k = 0; t <= s.t; ++k, t += chart::kCounterStep) {
    const double d = chart::moistureContentOfEnthalpy(h, t);
    if (!(d > 0)) break;  // and so at every higher temperature
    if (d >= isenthalpLimit) continue;
    const double ps = chart::saturationPressureAtCounter(k, t);
    if (d < 622 * ps / (B - ps)) plotChartDot(d, t, kStateIsenthalpColour);
  }
}

void Form41::showEngineState(bool withPosition) {
  Form9& engine = program().form<Form9>();
  Text5.setText(engine.Label3.caption());
  Text6.setText(engine.Label4.caption());
  Text7.setText(engine.Label5.caption());
  Text8.setText(engine.Label8.caption());
  Text9.setText(engine.Label10.caption());
  Text10.setText(engine.Label11.caption());
  if (withPosition) {
    Text14.setText(engine.Label2.caption());
    Text15.setText(engine.Label6.caption());
  }
}

// Form9 must already hold the state. The heading in Label1[12] has to be set beforehand too, as it
// selects the letter; other headings give none.
void Form41::ac() {
  Check1.setValue(0);
  Form9& engine = program().form<Form9>();
  const Point s{forms::val(engine.Label6.caption()), forms::val(engine.Label2.caption())};
  const std::string& heading = Label1[12].caption();
  const std::string letter = heading == "点A参数" ? "A" : heading == "点B参数" ? "B" : "";
  plotState(s, letter, 96, 55);
  showEngineState(true);
}

// ---------------------------------------------------------------- mouse

void Form41::Picture1_MouseMove(int, int, double x, double y) {
  // Only positions left of the saturation curve are shown. Elsewhere the boxes keep their last
  // reading.
  if (y > -20 && y < 96 && x > 0 && x < 55 && x < chart::saturationMoistureContent(y, pressure())) {
    Text3.setText(forms::format(y, "0.0000"));
    Text4.setText(forms::format(x, "0.0000"));
  }
}

void Form41::Picture1_MouseDown(int, int, double x, double y) {
  const double B = pressure();
  // Without a usable pressure there is no chart to redraw or to test.
  if (!(B > 0)) return;
  // In single-point mode the redraw comes before the position test, so a click outside the valid
  // area still removes the previous state plot.
  if (Text13.text() == "0") XY();
  const double ds = chart::saturationMoistureContent(y, B);
  if (!(y > -20 && y < 80 && x > 0 && x < 45 && x < ds)) return;
  // The click's own position (the readout follows the cursor only when a
  // move preceded the click).
  const std::string tText = forms::format(y, "0.0000"), dText = forms::format(x, "0.0000");
  if (Check1.value() == 1) {
    if (List1[1].listCount() >= kCapacity) return;
    appendPoint(tText, dText, kNone, kNone, kNone, kNone);
    // Drawn at the exact click position, while the row holds four decimals. Later redraws use the
    // rounded text.
    drawChartPointAt(pointCount(), {x, y}, {0.2, -1, 1, true});
    return;
  }
  Label1[12].setCaption("点P参数");
  plotState({x, y}, "P", 80, 45);
  Form9& engine = program().form<Form9>();
  engine.Text2.setText(Text1.text());
  // Property 0 is dry bulb and 4 is moisture content, so the clicked position itself is the input
  // pair.
  runEngine(program(), 0, forms::singleText(y), 4, forms::singleText(x));
  // The position boxes are left out here because the next two lines fill them from the click, not
  // from the engine's captions.
  showEngineState(false);
  Text14.setText(tText);
  Text15.setText(dText);
}

// ---------------------------------------------------------------- pressure

void Form41::Command3_Click() {
  // The first press opens the pressure box for editing and the second confirms. A rejected value
  // returns before the caption changes, so the box stays open for correction.
  if (Command3.caption() == kEditClosed) {
    Text1.setFocus();
    Text1.setSelStart(static_cast<long>(forms::charCount(Text1.text())));
    Command3.setCaption(kEditOpen);
    Text1.setForeColor(forms::kColorRed);
    return;
  }
  // A chart exists only for a pressure above 0.
  if (!forms::isNumeric(Text1.text()) || !(pressure() > 0)) {
    program().msgBox(forms::msg::inputError);
    return;
  }
  Command3.setCaption(kEditClosed);
  Text1.setForeColor(forms::kColorWindowText);
  Check1.setValue(0);
  XY();
}

void Form41::Text1_KeyPress(int& keyAscii) {
  // A key code of 0 discards the keystroke, which keeps the pressure fixed until Command3 has
  // opened the box.
  if (Command3.caption() == kEditClosed) keyAscii = 0;
}

// ---------------------------------------------------------------- mixed-air plots

void Form41::drawMixture(int count, std::initializer_list<int> from) {
  for (int n = 1; n <= count; ++n) drawChartPoint(n, {0.3, -1, 1, false});
  const Point mixture = storedPoint(3);
  for (int n : from) {
    // Called again for each line to give it a colour of its own.
    drawValues();
    const Point p = storedPoint(n);
    Picture1.line(p.d, p.t, mixture.d, mixture.t, lineColour_);
  }
}

void Form41::Command5_Click() { drawMixture(3, {1, 2}); }

void Form41::Command6_Click() { drawMixture(4, {1, 2, 4}); }

}  // namespace aridex
