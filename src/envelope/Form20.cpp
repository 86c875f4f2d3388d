#include "envelope/Form20.h"

#include "envelope/Form22.h"

namespace aridex {

Form20::Form20(forms::Program& p) : ConstructionPage(p, kForm20Setup, "roof_page1.tsv") {
  layOut();  // data/layouts/Form20.txt
  turnsTo<Form22>(Command1);
}

}  // namespace aridex
