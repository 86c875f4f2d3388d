#pragma once
// The catalogue page: a long printed table shown as one picture that
// scrolls under a fixed strip of column heads, with a small green marker at
// the right end of every selectable line. A click on a marker hands the
// line to its target window and closes the page; the scroll bar and the
// mouse wheel (through the page's wheel flag) move the table. The wall and
// roof pages (Form19 to Form22) and the material page (Form28) are built on
// it; each lays out from its file, data/layouts/<page>.txt, and the markers
// are made from the row data of data/catalogues.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"

namespace aridex {

// What a page's code holds beside its layout file: its name, which selects
// the file, the pictures of the program's pictures folder it shows and its
// wheel flag.
struct CataloguePageSetup {
  const char* name;
  const char* heading;  // picture of the column heads
  const char* table;    // picture of the table
  int wheelFlag;
};

class CataloguePage : public forms::Form {
 public:
  CataloguePage(forms::Program& p, const CataloguePageSetup& setup);
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Deactivate() override;
  void Form_Unload(int& cancel) override;

  forms::PictureBox Picture1{this, "Picture1"};  // the table
  forms::PictureBox Picture2{this, "Picture2"};  // the column heads
  forms::VScrollBar VScroll1{this, "VScroll1"};

  // The row markers in the order of the rows.
  const std::vector<std::unique_ptr<forms::Image>>& markers() const { return markers_; }
  forms::Image* marker(std::string_view name) const;

 protected:
  // Applies the page's layout file once every control it names is built
  // (a page's own buttons are built after this class, so each page calls
  // it in its constructor), then gives the table and the heading strip
  // their pictures, lays the heading strip and the scroll bar in front of
  // the table, which slides under them, sets the bar's range and wires it.
  void layOut();
  // A row marker named name inside the table at (left, top); a click runs pick.
  void addMarker(const std::string& name, double left, double top, std::function<void()> pick);
  // The page button under the scroll bar, as the layout placed it: laid in
  // front of the table, which scrolls until its lower edge meets the
  // button's (the button's height counts in the scroll rule).
  void placePageButton(forms::CommandButton& button);

 private:
  void VScroll1_Change();
  const CataloguePageSetup& setup_;
  double tableTop_ = 0;      // the table's top at the top of the page, under the heads
  double buttonHeight_ = 0;  // the page button under the scroll bar (0: none)
  std::vector<std::unique_ptr<forms::Image>> markers_;
};

// The other page of the same catalogue: shows it (loaded fresh when it is
// not loaded, else brought to the front as it stands), gives it the edition
// icon, then unloads the page that turned.
void turnCataloguePage(forms::Form& from, forms::Form& to);

}  // namespace aridex
