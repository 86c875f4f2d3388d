#include "loads/Form18.h"

#include <cstddef>
#include <initializer_list>

#include "kit/WindowFlags.h"
#include "loads/Form18Helpers.h"
#include "workbooks/Form8.h"

namespace aridex {

using forms::val;

Form18::Form18(forms::Program& p) : Form(p, "Form18") {
  layout();
  wire();
}

workbooks::Sheet Form18::sheet(int index) { return program().form<Form8>().OLE2.object().sheet(index); }

void Form18::wire() {
  Image3.onClick = [this] { showBasicPage(); };
  Image1.onClick = [this] { showLoadPage(2); };
  Image4.onClick = [this] { showLoadPage(3); };
  Image5.onClick = [this] { showLoadPage(4); };
  Image6.onClick = [this] { showLoadPage(5); };
  wireBasicPage();
  wireEnvelopePage();
  wireWindowPage();
  wireInternalLoadPage();
  wireFreshAirPage();
  wireSummary();
  wireExport();
}

void Form18::Form_Load() {
  // A new opening starts a new calculation: the workbook's elements go with
  // the lists and counters this window starts from.
  program().form<Form8>().OLE2.object().reset();
  forms::TextBox* boxes[4] = {&Text107, &Text108, &Text109, &Text110};
  for (int i = 0; i < 4; ++i)
    innerEnvironmentValues[static_cast<std::size_t>(i)] = forms::roundHalfEven(val(boxes[i]->text()));
  // innerEnvironmentValues: summer T, winter T, summer RH, winter RH.
  default107 = static_cast<double>(innerEnvironmentValues[0]);
  default108 = static_cast<double>(innerEnvironmentValues[1]);
  default109 = static_cast<double>(innerEnvironmentValues[2]);
  default110 = static_cast<double>(innerEnvironmentValues[3]);
}

void Form18::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form18); }

void Form18::showBasicPage() {
  for (forms::PictureBox* page : {&Picture2, &Picture3, &Picture4, &Picture5}) page->setVisible(false);
  Image2.setLeft(0);
}

void Form18::showLoadPage(int page) {
  Command13.press();
  if (val(Text134.text()) != 0) {
    program().msgBox("请出入正确参数");
    return;
  }
  if (Text3.text().empty()) {
    program().msgBox("请选择地点");
    return;
  }
  forms::PictureBox* pages[4] = {&Picture2, &Picture3, &Picture4, &Picture5};
  for (int i = 0; i < 4; ++i) pages[i]->setVisible(i + 2 == page);
  Image2.setLeft(kTabLeft[page - 1]);
  Check1.setValue(1);
  Text20.setText(Text2.text());
  Text21.setText(Text5.text());
  Text22.setText(Text6.text());
  Text23.setText(Text125.text());
  Label7[66].setCaption(Combo17.text());
  if (page == 2) {
    Label7[21].setCaption("邻室夏季温度℃ 夏季湿度%");
    Label7[22].setCaption("邻室冬季温度℃ 冬季湿度%");
    // The other side follows the kind described: the outdoor design values,
    // or the inner environment for an inner wall or a slab.
    fillOtherSide(otherSideIsInner());
  }
  if (page == 5) {
    // The door's outside follows its type: outdoor air or the inner environment.
    doorTypeRule(true);
    Text102.setText(Text125.text());
    Text119.setText(Text126.text());
  } else {
    Text119.setText(Text126.text());
    Text102.setText(Text125.text());
  }
  Command6.press();
}

}  // namespace aridex
