#include "envelope/Form21.h"

#include "envelope/Form19.h"

namespace aridex {

Form21::Form21(forms::Program& p) : ConstructionPage(p, kForm21Layout, "wall_page2.tsv") {
  turnsTo<Form19>(Command1, "上一页", 3);
}

}  // namespace aridex
