#pragma once
// The t-d chart "t-d曲线图": moisture content d (g/kg dry air) across,
// dry bulb t (°C) upwards, drawn for the barometric pressure in Text1.
//
// The picture Picture1 maps d = −2 .. 47 and t = 83 .. −22 onto its edges;
// everything drawn on it is kept in its display list. XY redraws the whole
// background; the point store (the seven lists List1(0) .. List1(6), up to
// ten lettered points) is drawn on top of it. Every other control of the
// window lies on the picture, in the lower right where the background
// leaves room.
//
// Form25 drives the window through XY, ac, its boxes and its hidden buttons
// Command5 and Command6 (the mixed-air plots).

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"

namespace aridex {

class Form41 : public forms::Form {
 public:
  explicit Form41(forms::Program& p);

  forms::PictureBox Picture1{this, "Picture1"};
  forms::ControlArray<forms::Label> Label1{this, "Label1", 16, &Picture1};
  forms::TextBox Text1{this, "Text1", &Picture1};    // barometric pressure, Pa
  forms::TextBox Text2{this, "Text2", &Picture1};    // hidden: isenthalp label flag
  forms::TextBox Text3{this, "Text3", &Picture1};    // dry bulb under the cursor
  forms::TextBox Text4{this, "Text4", &Picture1};    // moisture content under the cursor
  forms::TextBox Text5{this, "Text5", &Picture1};    // shown state: wet bulb
  forms::TextBox Text6{this, "Text6", &Picture1};    // dew point
  forms::TextBox Text7{this, "Text7", &Picture1};    // relative humidity
  forms::TextBox Text8{this, "Text8", &Picture1};    // density
  forms::TextBox Text9{this, "Text9", &Picture1};    // vapour pressure
  forms::TextBox Text10{this, "Text10", &Picture1};  // saturation pressure
  forms::TextBox Text11{this, "Text11", &Picture1};  // value of the first property of a new point
  forms::TextBox Text12{this, "Text12", &Picture1};  // value of the second property
  forms::TextBox Text13{this, "Text13", &Picture1};  // hidden: multi-point mode "0"/"1"
  forms::TextBox Text14{this, "Text14", &Picture1};  // shown state: dry bulb
  forms::TextBox Text15{this, "Text15", &Picture1};  // shown state: moisture content
  forms::TextBox Text16{this, "Text16", &Picture1};  // hidden: number of stored points
  forms::ComboBox Combo1{this, "Combo1", &Picture1};
  forms::ComboBox Combo2{this, "Combo2", &Picture1};
  forms::CheckBox Check1{this, "Check1", &Picture1};  // "多点曲线"
  forms::CommandButton Command1{this, "Command1", &Picture1};  // "添加点"
  forms::CommandButton Command2{this, "Command2", &Picture1};  // "删除点"
  forms::CommandButton Command3{this, "Command3", &Picture1};  // "修改大气压" / "确定"
  forms::CommandButton Command4{this, "Command4", &Picture1};  // "清除点"
  forms::CommandButton Command5{this, "Command5", &Picture1};  // hidden: mixed air, no condensate
  forms::CommandButton Command6{this, "Command6", &Picture1};  // hidden: mixed air with condensate
  forms::ControlArray<forms::ListBox> List1{this, "List1", 7, &Picture1};

  // ---- public operations
  // Erases the picture and draws the background for the pressure in Text1;
  // leaves the pen 2 pixels wide and the drawing colour black. A pressure
  // that is not above 0 draws nothing and keeps the picture.
  void XY();
  // Natural logarithm, as log x / log e.
  static double Loge(double x);
  // Appends the engine's current state as a new point and draws it.
  void ab();
  // Plots the engine's current state with its curves and shows it in the
  // state block, lettered by the heading Label1(12).
  void ac();
  // Draws all stored points onto the current picture.
  void ad();

  // The only ways dots and texts reach the chart.
  void plotChartDot(double d, double t, forms::Color colour);
  void printChartLabel(double d, double t, std::string_view text);

  // The random fractions in [0, 1) behind the colours and letter places of
  // the points: one generator, seeded once from the clock when the window
  // loads. Tests give their own source.
  void setRandomSource(std::function<double()> next) { random_ = std::move(next); }

  // ---- handlers
  void Form_Load() override;
  void Form_Resize() override {}
  void Form_Unload(int& cancel) override;
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Check1_Click();
  void Combo1_Click();
  void Combo1_Change() { Combo1_Click(); }
  void List1_Click(int index);
  void Picture1_MouseMove(int button, int shift, double x, double y);
  void Picture1_MouseDown(int button, int shift, double x, double y);
  void Text1_KeyPress(int& keyAscii);

  // The chart's barometric pressure (the leading number of Text1).
  double pressure() const;
  int pointCount() const;

 private:
  struct PointDrawing {
    double radius;
    double shiftX, shiftY;
    bool join;  // a line from the previous point
  };
  struct Point {
    double d, t;
  };
  Point storedPoint(int n) const;  // 1-based, from List1(2) and List1(1)
  int storedRows() const;
  // Draws new colours and a new letter offset.
  void drawValues();
  double nextFraction();
  int randomComponent();
  // drawChartPoint: point n of the store (or the given place) with its
  // marker, letter and joining line.
  void drawChartPoint(int n, const PointDrawing& how);
  void drawChartPointAt(int n, Point at, const PointDrawing& how);
  void drawStoredPoints(const PointDrawing& how);
  // The mixed-air plots: points 1..count, then lines from `from` to point 3.
  void drawMixture(int count, std::initializer_list<int> from);
  // The state plot of ac and of a single-point click.
  void plotState(Point s, const std::string& letter, double lineTop, double isenthalpLimit);
  void showEngineState(bool withPosition);
  void appendPoint(const std::string& t, const std::string& d, const std::string& p1, const std::string& v1,
                   const std::string& p2, const std::string& v2);
  void setMultiPointMode(bool on);

  std::function<double()> random_;
  std::mt19937 generator_;
  forms::Color markerColour_ = 0, lineColour_ = 0;
  double offsetX_ = 0, offsetY_ = 0;
  bool syncingRows_ = false;
  std::vector<double> saturation_;  // d_s at each value of the temperature counter, for the pressure of XY
  // The dot drawn last: its place in the display list and its pixel.
  struct LastDot {
    std::uint64_t serial = 0;
    std::size_t index = 0;
    forms::Color colour = 0;
    int width = 0;
    long px = 0, py = 0;
  } lastDot_;
};

}  // namespace aridex
