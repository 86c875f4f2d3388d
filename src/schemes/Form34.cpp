#include "schemes/Form34.h"

namespace aridex {

Form34::Form34(forms::Program& p) : Form(p, "Form34") {
  setCaption("方案截图");
  setBorderStyle(forms::FixedSingle);
  Text163.setVisible(false);
  Command1.setCaption("组合机截图");
  Command2.setCaption("低露点截图");
  Command3.setCaption("空调箱截图");
}

}  // namespace aridex
