#include "envelope/Form20.h"

#include "envelope/Form22.h"

namespace aridex {

Form20::Form20(forms::Program& p) : ConstructionPage(p, kForm20Layout, "roof_page1.tsv") {
  placePageButton(Command1, "下一页", 3);
  Command1.onClick = [this] { Command1_Click(); };
}

void Form20::Command1_Click() { turnCataloguePage(*this, program().form<Form22>()); }

}  // namespace aridex
