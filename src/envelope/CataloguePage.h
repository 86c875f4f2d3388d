#pragma once
// The catalogue page: a long printed table shown as one picture that
// scrolls under a fixed strip of column heads, with a small green marker at
// the right end of every selectable line. A click on a marker hands the
// line to its target window and closes the page; the scroll bar and the
// mouse wheel (through the page's wheel flag) move the table. The wall and
// roof pages (Form19 to Form22) and the material page (Form28) are built on
// it; the markers are made from the row data of data/catalogues.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"

namespace aridex {

// What differs from page to page (twips).
struct CataloguePageLayout {
  const char* name;
  const char* caption;
  double clientWidth, clientHeight;
  const char* heading;  // picture of the column heads
  double headingWidth, headingHeight;
  const char* table;  // picture of the table
  double tableTop, tableWidth, tableHeight;
  double scrollLeft;
  double buttonHeight;  // the page button under the scroll bar (0: none)
  int wheelFlag;
  bool white;  // white window background (else the button face)
};

class CataloguePage : public forms::Form {
 public:
  CataloguePage(forms::Program& p, const CataloguePageLayout& layout);
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Deactivate() override;
  void Form_Unload(int& cancel) override;

  forms::PictureBox Picture1{this, "Picture1"};  // the table
  forms::PictureBox Picture2{this, "Picture2"};  // the column heads
  forms::VScrollBar VScroll1{this, "VScroll1"};

  const CataloguePageLayout& layout() const { return layout_; }
  // The row markers in the order of the rows.
  const std::vector<std::unique_ptr<forms::Image>>& markers() const { return markers_; }
  forms::Image* marker(std::string_view name) const;

 protected:
  // A row marker named name inside the table at (left, top); a click runs pick.
  void addMarker(const std::string& name, double left, double top, std::function<void()> pick);
  // A page button under the scroll bar (font 宋体 10.5 pt, tab index 3 + n).
  void placePageButton(forms::CommandButton& button, const char* caption, int tabIndex);

 private:
  void VScroll1_Change();
  const CataloguePageLayout& layout_;
  std::vector<std::unique_ptr<forms::Image>> markers_;
};

// The other page of the same catalogue: shows it (loaded fresh when it is
// not loaded, else brought to the front as it stands), gives it the edition
// icon, then unloads the page that turned.
void turnCataloguePage(forms::Form& from, forms::Form& to);

}  // namespace aridex
