#pragma once
// The chart window in a headless program, and the display list read back in
// chart units (d, t).

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/text.h"
#include "kit/WindowFlags.h"
#include "psychro/Form10.h"
#include "psychro/Form25.h"
#include "psychro/Form41.h"
#include "psychro/Form9.h"
#include "support/headless.h"

namespace charttest {

// A drawing operation in chart units.
struct Drawn {
  forms::DrawKind kind;
  double d1, t1, d2, t2;
  double radius;  // in units of d
  forms::Color color;
  int width;
  bool filled;
  forms::Color fillColor;
  std::string text;
};

// Fractions handed out in order, then repeated from the start.
class Fractions {
 public:
  explicit Fractions(std::vector<double> v) : v_(std::move(v)) {}
  double operator()() {
    double x = v_[i_ % v_.size()];
    ++i_;
    return x;
  }

 private:
  std::vector<double> v_;
  std::size_t i_ = 0;
};

class ChartTest : public ::testing::Test {
 protected:
  aridex::Form41& chart() { return h.program().form<aridex::Form41>(); }
  aridex::Form9& engine() { return h.program().form<aridex::Form9>(); }
  aridex::Form25& calc() { return h.program().form<aridex::Form25>(); }

  std::vector<Drawn> drawn() {
    forms::PictureBox& pb = chart().Picture1;
    std::vector<Drawn> out;
    for (const forms::DrawOp& op : pb.displayList()) {
      Drawn d{op.kind,
              pb.fromTwipsX(op.x1),
              pb.fromTwipsY(op.y1),
              pb.fromTwipsX(op.x2),
              pb.fromTwipsY(op.y2),
              op.radius / pb.width() * 49,
              op.color,
              op.drawWidth,
              op.filled,
              op.fillColor,
              op.text};
      out.push_back(d);
    }
    return out;
  }
  std::vector<Drawn> drawnOf(forms::DrawKind kind, forms::Color color) {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn())
      if (d.kind == kind && d.color == color) out.push_back(d);
    return out;
  }
  // Whether one of the dots paints the pixel of (d, t) or a neighbour of it
  // (a curve keeps one dot per pixel it passes).
  bool paintedNear(const std::vector<Drawn>& dots, double d, double t) {
    forms::PictureBox& pb = chart().Picture1;
    const double px = std::floor(pb.toTwipsX(d) / 15), py = std::floor(pb.toTwipsY(t) / 15);
    for (const Drawn& x : dots)
      if (std::fabs(std::floor(pb.toTwipsX(x.d1) / 15) - px) <= 1 && std::fabs(std::floor(pb.toTwipsY(x.t1) / 15) - py) <= 1)
        return true;
    return false;
  }
  std::vector<Drawn> texts(const std::string& text) {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn())
      if (d.kind == forms::DrawKind::Text && d.text == text) out.push_back(d);
    return out;
  }
  // The engine's state for a pair, read from its labels.
  aridex::AirStateTexts engineState(int i, const std::string& a, int j, const std::string& b,
                                    const std::string& pressure = "101325") {
    engine().Text2.setText(pressure);
    engine().Check1[i].setValue(1);
    engine().Check1[j].setValue(1);
    engine().Text1[i].setText(a);
    engine().Text1[j].setText(b);
    engine().Command1.press();
    aridex::AirStateTexts out;
    for (int k = 0; k < 10; ++k) out[static_cast<std::size_t>(k)] = engine().output(k).caption();
    engine().Command2.press();
    return out;
  }
  // Counts the presses of the quartic solver's saturation button.
  int* countSolverPresses() {
    auto& solver = h.program().form<aridex::Form10>();
    auto original = solver.Command2.onClick;
    solver.Command2.onClick = [this, original] {
      ++solverPresses_;
      original();
    };
    return &solverPresses_;
  }
  // Records the text of `read` at every yield of a running handler.
  void recordAtEveryYield(std::function<std::string()> read, std::vector<std::string>& log) {
    // The fixture holds the recorder; each queued step only refers to it.
    auto step = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = step;
    *step = [this, read, &log, self] {
      log.push_back(read());
      if (auto s = self.lock()) h.view().queueUserAction(*s);
    };
    recorders_.push_back(step);
    h.view().queueUserAction(*step);
  }
  std::vector<std::string> rows(int list) {
    std::vector<std::string> out;
    for (int r = 0; r < chart().List1[list].listCount(); ++r) out.push_back(chart().List1[list].list(r));
    return out;
  }

  testsupport::HeadlessProgram h;
  int solverPresses_ = 0;
  std::vector<std::shared_ptr<std::function<void()>>> recorders_;
};

inline double num(const std::string& s) { return forms::val(s); }

}  // namespace charttest
