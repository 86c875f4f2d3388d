#pragma once
// The container of an embedded workbook on a hidden host window. The
// workbook is made when first used and lives as long as the window.

#include <functional>
#include <memory>

#include "forms/control.h"
#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

class WorkbookContainer : public forms::Control {
 public:
  using Factory = std::function<std::unique_ptr<CalculationWorkbook>()>;
  WorkbookContainer(forms::Form* f, std::string name, Factory factory);
  forms::Kind kind() const override { return forms::Kind::Custom; }

  // The embedded workbook the container holds.
  CalculationWorkbook& object();
  template <class W>
  W& as() {
    return static_cast<W&>(object());
  }
  bool created() const { return workbook_ != nullptr; }

 private:
  Factory factory_;
  std::unique_ptr<CalculationWorkbook> workbook_;
};

}  // namespace workbooks
