#include "shell/StartUp.h"

#include "shell/WindowFlags.h"

namespace aridex {
namespace {
class PlaceholderStart : public forms::Form {
 public:
  explicit PlaceholderStart(forms::Program& p) : Form(p, "Form1") {
    setCaption("Aridex软件");
    setBorderStyle(forms::FixedSingle);
    setClientSize(9450, 4830);
    setStartUpPosition(forms::StartCenterScreen);
  }
  void Form_Unload(int&) override { endProcessIfLastWindow(program(), flag::Form1); }
};
}  // namespace

void openStartWindow(forms::Program& p) { p.form<PlaceholderStart>().show(); }

}  // namespace aridex
