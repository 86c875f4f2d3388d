#include "docgen/Form38.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace scrivex {

Form38::Form38(forms::Program& p) : Form(p, "Form38") {
  setCaption("Scrivex");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setClientSize(6360, 4200);
  setStartUpPosition(forms::StartCenterScreen);

  const char* captions[] = {"生成文件", "调取数据", "章数判定", "导入工程1", "复制文本", "导入工程2"};
  forms::CommandButton* buttons[] = {&Command1, &Command2, &Command3, &Command4, &Command5, &Command6};
  for (int i = 0; i < 6; ++i) {
    buttons[i]->setCaption(captions[i]);
    buttons[i]->move(120 + (i % 3) * 2040, 120 + (i / 3) * 480, 1935, 375);
    buttons[i]->setEnabled(false);
  }
  forms::TextBox* boxes[] = {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9,
                             &Text10, &Text11, &Text12, &Text13, &Text14, &Text15, &Text16};
  for (int i = 0; i < 15; ++i) {
    boxes[i]->move(120 + (i % 5) * 1230, 1140 + (i / 5) * 390, 1140, 315);
    boxes[i]->setLocked(true);
  }
  Text11.setText(p.settings().value("CoverAddress"));
  List1.move(120, 2400, 3000, 1680);
  List2.move(3240, 2400, 3000, 1680);
}

void Form38::Form_Load() {
  // Without the hand-over there is nothing to do: end without a message.
  auto data = platform::nativePath(program().settings(), "D:\\Aridex-文档保存\\用户数据\\用户数据.xlsx");
  if (!platform::fileExists(data)) unload();
}

void Form38::Form_Unload(int&) { program().endProcess(); }

}  // namespace scrivex
