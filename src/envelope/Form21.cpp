#include "envelope/Form21.h"

#include "envelope/Form19.h"

namespace aridex {

Form21::Form21(forms::Program& p) : ConstructionPage(p, kForm21Layout, "wall_page2.tsv") {
  placePageButton(Command1, "上一页", 3);
  Command1.onClick = [this] { Command1_Click(); };
}

void Form21::Command1_Click() { turnCataloguePage(*this, program().form<Form19>()); }

}  // namespace aridex
