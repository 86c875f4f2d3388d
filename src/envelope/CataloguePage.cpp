#include "envelope/CataloguePage.h"

#include "forms/layout.h"
#include "kit/ShellPictures.h"
#include "kit/WheelProc.h"
#include "kit/WindowFlags.h"

namespace aridex {

CataloguePage::CataloguePage(forms::Program& p, const CataloguePageSetup& setup) : Form(p, setup.name), setup_(setup) {}

void CataloguePage::layOut() {
  forms::applyLayout(*this);  // data/layouts/<page>.txt
  Picture1.setAutoRedraw(true);
  Picture1.setPicture(shellPicture(program(), setup_.table));
  tableTop_ = Picture1.top();
  Picture2.setAutoRedraw(true);
  Picture2.setPicture(shellPicture(program(), setup_.heading));
  Picture2.bringToFront();

  VScroll1.setMin(0);
  VScroll1.setMax(32767);
  VScroll1.setSmallChange(1000);
  VScroll1.setLargeChange(1);
  VScroll1.bringToFront();
  VScroll1.onChange = [this] { VScroll1_Change(); };
  VScroll1.onScroll = [this] { VScroll1_Change(); };
}

void CataloguePage::Form_Load() { hookMouseWheel(*this); }
void CataloguePage::Form_Activate() { setWheelFlagOn(program(), setup_.wheelFlag); }
void CataloguePage::Form_Deactivate() { setWheelFlagOff(program(), setup_.wheelFlag); }
void CataloguePage::Form_Unload(int&) { setWheelFlagOff(program(), setup_.wheelFlag); }

void CataloguePage::VScroll1_Change() { scrollCatalogPicture(Picture1, VScroll1, buttonHeight_, tableTop_); }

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

void CataloguePage::placePageButton(forms::CommandButton& button) {
  buttonHeight_ = button.height();
  button.bringToFront();
}

void turnCataloguePage(forms::Form& from, forms::Form& to) {
  to.show();
  applyEditionIcon(from.program(), to);
  from.unload();
}

}  // namespace aridex
