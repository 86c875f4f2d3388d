#include "workbooks/Form8.h"

#include <memory>

#include "workbooks/CoilWorkbook.h"
#include "workbooks/ConstructionWorkbook.h"
#include "workbooks/LoadWorkbook.h"
#include "workbooks/RoomMoistureWorkbook.h"

namespace aridex {

// A slot whose workbook is not carried yet holds a blank workbook.
Form8::Form8(forms::Program& p)
    : Form(p, "Form8"),
      OLE1(this, "OLE1", [] { return std::make_unique<workbooks::CoilWorkbook>(); }),
      OLE2(this, "OLE2", [] { return std::make_unique<workbooks::LoadWorkbook>(); }),
      OLE3(this, "OLE3", [] { return std::make_unique<workbooks::ConstructionWorkbook>(); }),
      OLE4(this, "OLE4", [] { return std::make_unique<workbooks::RoomMoistureWorkbook>(); }) {}

}  // namespace aridex
