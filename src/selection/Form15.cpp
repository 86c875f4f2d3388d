#include "selection/Form15.h"

#include <string>

#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "selection/SelectionWindow.h"

namespace aridex {

namespace {

const char* const kInvalidRow = "该组转轮参数超出范围，请选择其他组";
const char* const kRoomHeader =
    "序 号   房间尺寸(长x宽x高)m   房间送风量m3/h   房间回风量m3/h   影响送风最大因素   实际制冷量kw   "
    "实际除湿量g/h   房间预计温度℃   预计含湿量g/kg   预计相对湿度%   预计露点温度℃   制冷量偏差%   除湿量偏差%   ";

}  // namespace

Form15::Form15(forms::Program& p) : Form(p, "Form15") {
  boxes_.resize(144);
  for (int n = 1; n <= 143; ++n)
    boxes_[static_cast<std::size_t>(n)] =
        std::make_unique<forms::TextBox>(this, "Text" + std::to_string(n), boxContainer(n));
  forms::applyLayout(*this);  // data/layouts/Form15.txt
  Picture1.setPicture(shellPicture(program(), "form15-process.png"));
  Image1.setPicture(shellPicture(program(), "form15-row.png"));
  Image1.bringToFront();
  List1.addItem(kRoomHeader);
  List1.addItem(forms::space(155));

  // Read-only result boxes: every box but Text130 and the hidden state.
  for (int n = 1; n <= 143; ++n)
    if (!(n == 130 || n == 132 || n == 137 || (n >= 139 && n <= 143))) text(n).onKeyPress = [](int& key) { key = 0; };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Combo1.onChange = [this] { clampCoilSetpoint(Combo1, text(29)); };
  Combo1.onClick = [this] { clampCoilSetpoint(Combo1, text(29)); };
  Combo2.onChange = [this] { clampCoilSetpoint(Combo2, text(33)); };
  Combo2.onClick = [this] { clampCoilSetpoint(Combo2, text(33)); };
  for (int i = 0; i < 90; ++i) Label51[i].onClick = [this, i] { Label51_Click(i); };
}

// The container of box n: the component row and the state points lie on the
// process picture, the calculation table in Frame1, the hidden state on the
// window.
forms::Control* Form15::boxContainer(int n) {
  if (n <= 91 || n == 129 || (n >= 133 && n <= 136)) return &Picture1;
  if (n <= 131 || n == 138) return &Frame1;
  return nullptr;
}

// ---------------------------------------------------------------- handlers

int Form15::selectedRow() const {
  const float top = static_cast<float>(Image1.top());
  for (int r = 1; r <= 5; ++r)
    if (top == static_cast<float>(440 + 250 * (r - 1))) return r;
  return 0;
}

void Form15::clampCoilSetpoint(forms::ComboBox& list, forms::TextBox& target) {
  if (running_) return;
  if (!forms::isNumeric(list.text())) return;
  const double v = forms::val(list.text());
  if (v < 10)
    list.setText("10");
  else if (v >= 15)
    list.setText("14");
  else
    list.setText(list.text());
  target.setText(list.text());
  stalenessCheck();
}

void Form15::stalenessCheck() {
  const bool unchanged = Combo1.text() == text(139).text() && Combo2.text() == text(140).text() &&
                         forms::val(text(142).text()) == Image1.top();
  // A result that did not come about, or a row without a valid combination,
  // cannot be exported.
  const bool exportable = resultValid_ && rowValid(selectedRow());
  if (unchanged) {
    Command1.setEnabled(!resultValid_);
    Command1.setBackColor(resultValid_ ? forms::rgb(255, 255, 255) : forms::rgb(255, 0, 0));
    Command4.setEnabled(exportable);
  } else {
    Command1.setEnabled(true);
    Command1.setBackColor(forms::rgb(255, 0, 0));
    Command4.setEnabled(false);
  }
}

void Form15::Label51_Click(int index) {
  if (running_) return;
  if (index >= 12 && index <= 71) {
    const int r = (index - 12) % 5;
    if (!rowValid(r + 1) && resultValid_) program().msgBox(kInvalidRow);
    Image1.setTop(440 + 250 * r);
  }
  stalenessCheck();
}

void Form15::Command2_Click() { roomCheckList(); }

void Form15::Command3_Click() {
  if (running_) return;
  showLoadWindow(program(), *this, flag::Form15);
}

void Form15::Command4_Click() {
  if (running_) {
    program().msgBox(forms::msg::stillCalculating);
    return;
  }
  if (!resultValid_ || !rowValid(selectedRow())) return;
  exportSchemeSnapshot(program(), *this, flag::Form15, 2, roomMet_);
}

void Form15::setRunLock(bool locked) {
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Combo1, &Combo2, &Command3})
    c->setEnabled(!locked);
  if (locked) Command4.setEnabled(false);
}

void Form15::Command1_Click() {
  if (running_) {
    program().msgBox(forms::msg::stillCalculating);
    return;
  }
  running_ = true;
  selection();
  running_ = false;
  setRunLock(false);
  stalenessCheck();
  if (closeAsked_) {
    closeAsked_ = false;
    program().unload(*this);
  }
}

void Form15::Form_QueryUnload(int& cancel, int) {
  if (running_) {
    closeAsked_ = true;
    cancel = 1;
  }
}

void Form15::Form_Unload(int&) { closeDesignWindow(program(), flag::Form15); }

}  // namespace aridex
