#include "workbooks/WorkbookContainer.h"

namespace workbooks {

WorkbookContainer::WorkbookContainer(forms::Form* f, std::string name, Factory factory)
    : Control(f, std::move(name)), factory_(std::move(factory)) {
  setVisible(false);
}

CalculationWorkbook& WorkbookContainer::object() {
  if (!workbook_) {
    workbook_ = factory_ ? factory_() : nullptr;
    if (!workbook_) workbook_ = std::make_unique<PlainWorkbook>();
  }
  return *workbook_;
}

}  // namespace workbooks
