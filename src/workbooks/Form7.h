#pragma once
// Hidden host of four embedded workbooks: OLE1 people heat, OLE2 wheel
// performance, OLE3 weather stations, OLE4 low-dew-point wheel selection.
// Never shown; loaded by the first reference, and unloading it returns its
// workbooks to their stored state (the next reference makes them afresh).

#include "forms/form.h"
#include "workbooks/WorkbookContainer.h"

namespace aridex {

class Form7 : public forms::Form {
 public:
  explicit Form7(forms::Program& p);
  workbooks::WorkbookContainer OLE1;
  workbooks::WorkbookContainer OLE2;
  workbooks::WorkbookContainer OLE3;
  workbooks::WorkbookContainer OLE4;
};

}  // namespace aridex
