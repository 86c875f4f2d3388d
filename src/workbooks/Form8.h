#pragma once
// Hidden host of four embedded workbooks: OLE1 coil rating, OLE2 envelope
// loads, OLE3 user constructions, OLE4 room moisture loads. Never shown;
// loaded by the first reference, and unloading it returns its workbooks to
// their stored state (the next reference makes them afresh).

#include "forms/form.h"
#include "workbooks/WorkbookContainer.h"

namespace aridex {

class Form8 : public forms::Form {
 public:
  explicit Form8(forms::Program& p);
  workbooks::WorkbookContainer OLE1;
  workbooks::WorkbookContainer OLE2;
  workbooks::WorkbookContainer OLE3;
  workbooks::WorkbookContainer OLE4;
};

}  // namespace aridex
