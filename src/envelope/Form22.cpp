#include "envelope/Form22.h"

#include "envelope/Form20.h"

namespace aridex {

Form22::Form22(forms::Program& p) : ConstructionPage(p, kForm22Setup, "roof_page2.tsv") {
  layOut();  // data/layouts/Form22.txt
  turnsTo<Form20>(Command1);
}

}  // namespace aridex
