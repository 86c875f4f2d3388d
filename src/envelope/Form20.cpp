#include "envelope/Form20.h"

#include "envelope/Form22.h"

namespace aridex {

Form20::Form20(forms::Program& p) : ConstructionPage(p, kForm20Layout, "roof_page1.tsv") {
  turnsTo<Form22>(Command1, "下一页", 3);
}

}  // namespace aridex
