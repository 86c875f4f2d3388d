#include "envelope/Form22.h"

#include "envelope/Form20.h"

namespace aridex {

Form22::Form22(forms::Program& p) : ConstructionPage(p, kForm22Layout, "roof_page2.tsv") {
  turnsTo<Form20>(Command1, "上一页", 3);
}

}  // namespace aridex
