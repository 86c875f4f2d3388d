/*
 * Keeps window state as numbers in the text boxes of Form24: showing a window through these
 * functions sets its flag to 1, leaving it sets 0, and the sum of the flags decides when the
 * process ends.
 */
#include "shell/WindowFlags.h"

#include "shell/Form24.h"

namespace aridex {

int flagValue(forms::Program& p, int box) {
  forms::TextBox* b = p.form<Form24>().box(box);
  return b ? static_cast<int>(forms::val(b->text())) : 0;
}

void setFlag(forms::Program& p, int box, bool on) {
  if (forms::TextBox* b = p.form<Form24>().box(box)) b->setText(on ? "1" : "0");
}

void launchWindow(forms::Program& p, forms::Form& target, int targetFlag) {
  target.show();
  setFlag(p, targetFlag, true);
}

void switchWindow(forms::Program& p, forms::Form& caller, int callerFlag, forms::Form& target, int targetFlag) {
  setFlag(p, callerFlag, false);
  caller.hide();
  target.show();
  applyEditionIcon(p, target);
  setFlag(p, targetFlag, true);
}

void applyEditionIcon(forms::Program& p, forms::Form& shown) {
  if (flagValue(p, flag::Edition) != 1) return;
  if (forms::PicturePtr icon = editionIcon(p)) shown.setIcon(icon);
}

void endProcessIfLastWindow(forms::Program& p, int ownFlag) {
  Form24& store = p.form<Form24>();
  double sum = 0;
  // The sum is taken before the caller's own flag is cleared, so with one other flag at 1 it is 2
  // and the process goes on.
  for (int i = 1; i <= 30; ++i) sum += forms::val(store.box(i)->text());
  setFlag(p, ownFlag, false);
  if (static_cast<long>(sum) == 1) p.endProcess();
}

}  // namespace aridex
