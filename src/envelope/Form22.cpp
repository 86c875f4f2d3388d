#include "envelope/Form22.h"

#include "envelope/Form20.h"

namespace aridex {

Form22::Form22(forms::Program& p) : ConstructionPage(p, kForm22Layout, "roof_page2.tsv") {
  placePageButton(Command1, "上一页", 3);
  Command1.onClick = [this] { Command1_Click(); };
}

void Form22::Command1_Click() { turnCataloguePage(*this, program().form<Form20>()); }

}  // namespace aridex
