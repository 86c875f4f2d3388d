#include "envelope/Form21.h"

#include "envelope/Form19.h"

namespace aridex {

Form21::Form21(forms::Program& p) : ConstructionPage(p, kForm21Setup, "wall_page2.tsv") {
  layOut();  // data/layouts/Form21.txt
  turnsTo<Form19>(Command1);
}

}  // namespace aridex
