#include "loads/Form26.h"

#include "forms/layout.h"
#include "kit/ClockText.h"
#include "loads/BuildingLoadExport.h"
#include "loads/Form18.h"

namespace aridex {

Form26::Form26(forms::Program& p) : Form(p, "Form26") {
  forms::applyLayout(*this);  // data/layouts/Form26.txt
  Command1.onClick = [this] {
    // The export date: the short date of the clock text.
    const std::string now = clockText(program());
    Text1.setText(now.substr(0, now.find(' ')));
    Form18& f = program().form<Form18>();
    f.exportStatus = writeLoadExport(program(), f, Text1.text(), target);
    program().unload(*this);
  };
}

}  // namespace aridex
