#include "envelope/CataloguePage.h"

#include "kit/ShellPictures.h"
#include "kit/WheelProc.h"
#include "kit/WindowFlags.h"

namespace aridex {

CataloguePage::CataloguePage(forms::Program& p, const CataloguePageLayout& layout)
    : Form(p, layout.name), layout_(layout) {
  setCaption(layout.caption);
  // A fixed frame: nothing on the page reacts to a new size.
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setMinButton(true);
  setStartUpPosition(forms::StartCenterScreen);
  setClientSize(layout.clientWidth, layout.clientHeight);
  if (layout.white) setBackColor(forms::kColorWhite);

  Picture1.setBorderStyle(0);
  Picture1.setAutoRedraw(true);
  Picture1.setBackColor(forms::kColorWindowBackground);
  Picture1.move(0, layout.tableTop, layout.tableWidth, layout.tableHeight);
  Picture1.setPicture(shellPicture(p, layout.table));
  Picture1.setTabIndex(0);
  // The heading strip lies in front of the table, which slides under it.
  Picture2.setBorderStyle(0);
  Picture2.setAutoRedraw(true);
  Picture2.setBackColor(forms::kColorWindowBackground);
  Picture2.move(0, 0, layout.headingWidth, layout.headingHeight);
  Picture2.setPicture(shellPicture(p, layout.heading));
  Picture2.setTabIndex(1);
  Picture2.bringToFront();

  VScroll1.move(layout.scrollLeft, 0, 495, 10000);
  VScroll1.setMin(0);
  VScroll1.setMax(32767);
  VScroll1.setSmallChange(1000);
  VScroll1.setLargeChange(1);
  VScroll1.setTabIndex(2);
  VScroll1.bringToFront();
  VScroll1.onChange = [this] { VScroll1_Change(); };
  VScroll1.onScroll = [this] { VScroll1_Change(); };
}

void CataloguePage::Form_Load() { hookMouseWheel(*this); }
void CataloguePage::Form_Activate() { setWheelFlagOn(program(), layout_.wheelFlag); }
void CataloguePage::Form_Deactivate() { setWheelFlagOff(program(), layout_.wheelFlag); }
void CataloguePage::Form_Unload(int&) { setWheelFlagOff(program(), layout_.wheelFlag); }

void CataloguePage::VScroll1_Change() {
  scrollCatalogPicture(Picture1, VScroll1, layout_.buttonHeight, layout_.tableTop);
}

forms::Image* CataloguePage::marker(std::string_view name) const {
  for (const auto& m : markers_)
    if (m->name() == name) return m.get();
  return nullptr;
}

void CataloguePage::addMarker(const std::string& name, double left, double top, std::function<void()> pick) {
  auto m = std::make_unique<forms::Image>(this, name, &Picture1);
  m->setPicture(shellPicture(program(), "catalogue-marker.png"));
  m->move(left, top, 225, 255);
  m->onClick = std::move(pick);
  markers_.push_back(std::move(m));
}

void CataloguePage::placePageButton(forms::CommandButton& button, const char* caption, int tabIndex) {
  button.setCaption(caption);
  forms::Font f;
  f.name = "宋体";
  f.size = 10.5;
  f.charset = 134;
  button.setFont(f);
  button.move(layout_.scrollLeft, 10000, 495, layout_.buttonHeight);
  button.setTabIndex(tabIndex);
  button.bringToFront();
}

void turnCataloguePage(forms::Form& from, forms::Form& to) {
  to.show();
  applyEditionIcon(from.program(), to);
  from.unload();
}

}  // namespace aridex
