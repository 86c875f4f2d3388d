#pragma once
// Window layouts as data: where each control sits and how it looks when the
// window is built, one file a window (data/layouts/<window>.txt, compiled
// into the program; the format is described in data/layouts/README.md).
// A window applies its file in its constructor, where its code set the
// controls before; the window's code keeps its handlers and the settings
// that depend on data at run time.
//
// A file that names a control the window does not have, a control of
// another kind or container, a property the kind does not take, or a line
// that does not parse is a fault of the build: std::logic_error naming the
// file, the line and the fault.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control.h"
#include "forms/picture.h"

namespace forms {

class Form;

// Resolves the name of a picture= property to a picture (nullptr: unknown).
using PictureLookup = std::function<PicturePtr(std::string_view name)>;

// A control array of the window whose items the layout creates (its `load`
// lines): load makes item index in container (nullptr: the window itself).
struct LoadableArray {
  std::string name;
  std::function<Control&(int index, Control* container)> load;
};
template <class T>
LoadableArray loadable(ControlArray<T>& array) {
  return {array.name(), [&array](int index, Control* container) -> Control& {
            Control& c = array.load(index);
            c.setContainer(container);
            return c;
          }};
}

// Applies the window's compiled-in layout file, found by the window's name.
void applyLayout(Form& f, const PictureLookup& pictures = {}, const std::vector<LoadableArray>& arrays = {});
// Applies layout text; source names it in the messages.
void applyLayout(Form& f, std::string_view text, std::string_view source, const PictureLookup& pictures = {},
                 const std::vector<LoadableArray>& arrays = {});
// The compiled-in layout file of a window; empty when there is none.
std::string_view layoutFile(std::string_view window);

// The design state of the window and of every control, in creation order
// (the draw order; the tab order is tabindex, then that order), written in
// the layout format with every property the format carries: applied to a
// fresh copy of the window it gives the same state. Two windows with the
// same text are laid out alike.
std::string designState(const Form& f);

}  // namespace forms
