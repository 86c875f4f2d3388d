#include "schemes/Form37.h"

#include "schemes/Form34.h"
#include "shell/FolderTree.h"
#include "shell/Form1.h"
#include "shell/WindowFlags.h"

namespace aridex {

Form37::Form37(forms::Program& p) : Form(p, "Form37") {
  setCaption("方案汇总及文件导出");
  Command1.setCaption("保存工程");
  Command2.setCaption("添加工程");
  Command7.setCaption("删除工程");
  Label4.setCaption("是否为导入工程");
  Label4.setVisible(false);
  Text4.setText("0");
  Text4.setVisible(false);
  Text4.onChange = [this] { Text4_Change(); };
  Command5.setCaption("生成新工程");
  Command5.setVisible(false);
  Command5.onClick = [this] { Command5_Click(); };
}

// The scheme arrives from the snapshot; storing it as a sheet of the project
// workbook is not carried yet. The snapshot goes back to idle.
void Form37::Command5_Click() { program().form<Form34>().Text163.setText("0"); }

void Form37::Form_Load() {
  // The folders this window writes into, and the user-data working copy.
  for (const char* sub : {"标书图片", "技术文件", "文件模板"}) ensureDocumentFolder(program(), sub);
  ensureUserDataWorkbook(program());
}

void Form37::Text4_Change() {
  const bool projectMode = Text4.text() == "0";
  Command1.setEnabled(projectMode);
  Command2.setEnabled(projectMode);
  Command7.setEnabled(projectMode);
}

void Form37::Form_Unload(int&) {
  program().form<Form1>().Label2.setVisible(true);
  endProcessIfLastWindow(program(), flag::Form37);
}

}  // namespace aridex
