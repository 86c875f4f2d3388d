/*
 * Reads layout text into property settings on a form and its controls, and writes a form's state
 * back out as similar text. applyLayout hands the text to a Reader, which splits each line into
 * words and key=value properties, picks the window, an existing control or a new control array
 * item, and then applies the properties in the order written. A fault throws std::logic_error with
 * the source and line number, and what was applied before it stays applied. designState goes the
 * other way and shares the kind and alignment names with the reader.
 */
#include "forms/layout.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/layout_data.h"

namespace forms {

namespace {

// Serves both directions: designState writes these names and checkKind compares the words of a
// layout line with them. A Kind without an entry here is reported as "Custom".
constexpr std::pair<Kind, const char*> kKindNames[] = {{Kind::TextBox, "TextBox"},
                                                       {Kind::Label, "Label"},
                                                       {Kind::CommandButton, "CommandButton"},
                                                       {Kind::CheckBox, "CheckBox"},
                                                       {Kind::OptionButton, "OptionButton"},
                                                       {Kind::ComboBox, "ComboBox"},
                                                       {Kind::ListBox, "ListBox"},
                                                       {Kind::Frame, "Frame"},
                                                       {Kind::Image, "Image"},
                                                       {Kind::PictureBox, "PictureBox"},
                                                       {Kind::VScrollBar, "VScrollBar"},
                                                       {Kind::HScrollBar, "HScrollBar"},
                                                       {Kind::Timer, "Timer"},
                                                       {Kind::ProgressBar, "ProgressBar"},
                                                       {Kind::WebBrowser, "WebBrowser"},
                                                       {Kind::CommonDialog, "CommonDialog"},
                                                       {Kind::Line, "Line"},
                                                       {Kind::Shape, "Shape"},
                                                       {Kind::Custom, "Custom"}};

const char* kindName(Kind k) {
  for (const auto& [kind, name] : kKindNames)
    if (kind == k) return name;
  return "Custom";
}

// The position in this table is the number given to setAlignment: left is 0, right 1, center 2.
// Reordering it changes what layouts mean.
constexpr const char* kAlignNames[] = {"left", "right", "center"};

// One property of a line: key=value, the value as its comma-separated parts.
struct Property {
  std::string key;
  // Quotes and escapes are already resolved here. parse puts in at least one part, so key= with
  // nothing after it gives one empty string, the same as key="".
  std::vector<std::string> parts;
};

// One line: its words before the properties, then the properties.
struct Line {
  std::vector<std::string> words;
  // A list in written order rather than a map, because a key may repeat: a list box with three
  // entries has three item properties.
  std::vector<Property> props;
};

// Serves one pass over one text. It keeps references to the form, the picture lookup and the
// arrays and a view of the source name, so these must outlive it.
class Reader {
 public:
  Reader(Form& f, std::string_view source, const PictureLookup& pictures, const std::vector<LoadableArray>& arrays)
      : form_(f), source_(source), pictures_(pictures), arrays_(arrays) {}

  void apply(std::string_view text) {
    int number = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view raw = text.substr(0, end);
      // When no line break is left the rest becomes empty and the loop ends, so the last line
      // needs no line break of its own.
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      // Counted before blank and comment lines are skipped, so that messages give the true line of
      // the text.
      ++number;
      line_ = number;
      // Lets text with CR LF line ends through. A \r left in place is not a blank to parse and
      // would become part of the last bare value.
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      const std::size_t first = raw.find_first_not_of(" \t");
      // Only a # that comes first on the line starts a comment, so back=#ff8000 further along is
      // still a value.
      if (first == std::string_view::npos || raw[first] == '#') continue;
      applyLine(parse(raw.substr(first)));
    }
  }

 private:
  // Being noreturn, it can stand as the last statement of functions that must return a value, such
  // as color and align.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::logic_error(std::string(source_) + ":" + std::to_string(line_) + ": " + what);
  }

  // Words and key=value properties separated by blanks; a value part is a
  // bare run of characters without blanks, commas or quotes, or a string in
  // double quotes with \" and \\ inside, and \r and \n for the line breaks
  // of a caption or text.
  Line parse(std::string_view s) const {
    Line out;
    std::size_t i = 0;
    // Does not check the range, so callers test the position against s.size() first.
    auto blank = [&](std::size_t at) { return s[at] == ' ' || s[at] == '\t'; };
    while (i < s.size()) {
      while (i < s.size() && blank(i)) ++i;
      if (i >= s.size()) break;
      // Finds the end of a word or a key. Which one it is depends on the character that stopped
      // the run: an = makes it a key, a blank or the end of the line makes it a word.
      std::size_t j = i;
      while (j < s.size() && !blank(j) && s[j] != '=' && s[j] != '"') ++j;
      if (j < s.size() && s[j] == '"') fail("a quoted text outside a property");
      if (j >= s.size() || s[j] != '=') {
        // Words after a property are refused, so a value with a blank that lacks its quotes, as in
        // caption=Save as, is reported instead of being cut short.
        if (!out.props.empty()) fail("a word after the properties: " + std::string(s.substr(i, j - i)));
        out.words.emplace_back(s.substr(i, j - i));
        i = j;
        continue;
      }
      Property p{std::string(s.substr(i, j - i)), {}};
      if (p.key.empty()) fail("a property without a name");
      i = j + 1;
      // Each pass reads one part, and a comma asks for another. font="My Font",8,bold gives the
      // parts My Font, 8 and bold, and a trailing comma gives an empty last part.
      for (;;) {
        std::string part;
        if (i < s.size() && s[i] == '"') {
          ++i;
          for (;;) {
            if (i >= s.size()) fail("a quoted text without its closing quote");
            if (s[i] == '"') break;
            if (s[i] == '\\') {
              if (++i >= s.size()) fail("an unknown escape in a quoted text");
              if (s[i] == 'r' || s[i] == 'n') {
                part += s[i++] == 'r' ? '\r' : '\n';
                continue;
              }
              // An escaped quote or backslash passes this test and is added below as itself.
              // Because the escape has already moved i past the backslash, the quote does not
              // reach the test for the closing quote.
              if (s[i] != '"' && s[i] != '\\') fail("an unknown escape in a quoted text");
            }
            part += s[i++];
          }
          ++i;
        } else {
          while (i < s.size() && !blank(i) && s[i] != ',' && s[i] != '"') part += s[i++];
          // The bare run stops at a blank, a comma or a quote, and a quote is an error. An = does
          // not stop it, so tag=a=b gives the value a=b.
          if (i < s.size() && s[i] == '"') fail("a quote inside a bare value of " + p.key);
        }
        p.parts.push_back(std::move(part));
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        // Only a quoted part can get here with something other than a blank next, as in "ab"c. A
        // bare part has already run up to a blank, a comma or the end.
        if (i < s.size() && !blank(i)) fail("a value of " + p.key + " that runs on after its end");
        break;
      }
      out.props.push_back(std::move(p));
    }
    return out;
  }

  // ---- values
  const std::string& one(const Property& p) const {
    // An unquoted comma splits a value, so caption=a,b fails here while caption="a,b" is one
    // value. The reference returned points into p and lasts as long as it does.
    if (p.parts.size() != 1) fail(p.key + " takes one value");
    return p.parts[0];
  }
  double number(const std::string& key, const std::string& s) const {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Comparing end with the end of the text refuses leftovers such as 12x, which from_chars would
    // otherwise accept as 12. from_chars ignores the locale, so the decimal sign is a point
    // everywhere.
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) fail(key + ": not a number: " + s);
    return v;
  }
  int whole(const std::string& key, const std::string& s) const {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // 1.5 fails because reading stops at the point, and a number too large for int fails through
    // ec.
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) fail(key + ": not a whole number: " + s);
    return v;
  }
  int whole(const Property& p) const { return whole(p.key, one(p)); }
  bool flag(const Property& p) const {
    const std::string& v = one(p);
    if (v != "0" && v != "1") fail(p.key + " takes 0 or 1, not " + v);
    return v == "1";
  }
  std::vector<double> numbers(const Property& p, std::size_t a, std::size_t b) const {
    // a and b are two permitted counts, not a range: with 2 and 4, three numbers are refused.
    // Passing the same count twice permits just that one.
    if (p.parts.size() != a && p.parts.size() != b)
      fail(p.key + " takes " + std::to_string(a) + (a == b ? "" : " or " + std::to_string(b)) + " numbers");
    std::vector<double> v;
    for (const std::string& s : p.parts) v.push_back(number(p.key, s));
    return v;
  }
  // #rrggbb, or sys:N for system colour N.
  Color color(const Property& p) const {
    const std::string& v = one(p);
    if (v.size() == 7 && v[0] == '#') {
      unsigned rgbValue = 0;
      auto [end, ec] = std::from_chars(v.data() + 1, v.data() + 7, rgbValue, 16);
      // The six digits must be used up completely. #12345g stops one short, drops out of this
      // branch and ends in the failure below.
      if (ec == std::errc{} && end == v.data() + 7)
        return rgb(static_cast<int>(rgbValue >> 16), static_cast<int>(rgbValue >> 8), static_cast<int>(rgbValue));
    } else if (v.rfind("sys:", 0) == 0) {
      const int index = whole(p.key, v.substr(4));
      if (index >= 0 && index <= 0xFF) return systemColor(index);
    }
    fail(p.key + ": not a colour (#rrggbb or sys:N): " + v);
  }
  // "name",size[,bold][,italic][,underline][,strikethrough][,charset:N]
  Font font(const Property& p) const {
    if (p.parts.size() < 2) fail("font takes a name and a size");
    // Starts from a default Font, so a font property replaces the whole font and leaves nothing of
    // the control's earlier one. The parts after the size may come in any order.
    Font f;
    f.name = p.parts[0];
    f.size = number(p.key, p.parts[1]);
    for (std::size_t i = 2; i < p.parts.size(); ++i) {
      const std::string& s = p.parts[i];
      if (s == "bold") f.bold = true;
      else if (s == "italic") f.italic = true;
      else if (s == "underline") f.underline = true;
      else if (s == "strikethrough") f.strikethrough = true;
      else if (s.rfind("charset:", 0) == 0) f.charset = whole(p.key, s.substr(8));
      else fail("font: unknown part " + s);
    }
    return f;
  }
  int align(const Property& p) const {
    const std::string& v = one(p);
    // The bound must stay in step with the length of kAlignNames.
    for (int i = 0; i < 3; ++i)
      if (v == kAlignNames[i]) return i;
    fail("align takes left, right or center, not " + v);
  }
  PicturePtr picture(const Property& p) const {
    const std::string& v = one(p);
    // An empty name means no picture and so clears one. Any other name must be found, and without
    // a lookup function it fails.
    if (v.empty()) return nullptr;
    PicturePtr pic = pictures_ ? pictures_(v) : nullptr;
    if (!pic) fail("no picture named " + v);
    return pic;
  }

  // Name or Name(i).
  std::pair<std::string, int> designName(const std::string& word) const {
    const std::size_t open = word.find('(');
    // -1 is the index that Form::control expects for a control outside an array.
    if (open == std::string::npos) return {word, -1};
    if (open == 0 || word.back() != ')') fail("not a control name: " + word);
    // For Opt(3) the bracket is at 3 and the length is 6, so one character is taken from position
    // 4, the 3. Opt() leaves an empty text, which whole refuses.
    return {word.substr(0, open), whole("index", word.substr(open + 1, word.size() - open - 2))};
  }
  Control& control(const std::string& word) const {
    auto [name, index] = designName(word);
    Control* c = form_.control(name, index);
    if (!c) fail("window " + form_.name() + " has no control " + word);
    return *c;
  }

  void applyLine(const Line& l) {
    if (l.words.size() == 3 && l.words[0] == "load") {
      Control& c = load(l);
      // The in property, already used to create the item, is applied again here as a check that
      // the item really lies in the named container.
      for (const Property& p : l.props) applyControl(c, l.words[2], p);
      return;
    }
    if (l.words.size() != 2) fail("a line names a kind and a control, or window and the window's name");
    if (l.words[0] == "window") {
      // Stops a layout meant for another window before its properties touch this one.
      if (l.words[1] != form_.name()) fail("a layout of window " + l.words[1] + " applied to " + form_.name());
      for (const Property& p : l.props) applyWindow(p);
      return;
    }
    // Without load a line never creates a control: it must already exist on the form and be of the
    // kind the line names.
    Control& c = control(l.words[1]);
    checkKind(c, l.words[0], l.words[1]);
    for (const Property& p : l.props) applyControl(c, l.words[1], p);
  }

  void checkKind(const Control& c, const std::string& kind, const std::string& word) const {
    if (kind != kindName(c.kind())) fail("control " + word + " is a " + kindName(c.kind()) + ", not a " + kind);
  }

  // load Kind Name(i) [in=Container] ...: creates item i of the window's
  // control array Name in the container (the window itself without in=).
  Control& load(const Line& l) {
    const std::string& word = l.words[2];
    auto [name, index] = designName(word);
    // Refuses a plain name, which has index -1, and also a written negative index such as
    // Name(-1).
    if (index < 0) fail("load names an item of a control array, not " + word);
    if (form_.control(name, index)) fail("control " + word + " is loaded already");
    Control* container = nullptr;
    // The container is looked up ahead of the other properties, since the array's load function
    // needs it to create the item. It must itself exist by now, so its own load line has to come
    // earlier. An empty in leaves it null, which stands for the window.
    for (const Property& p : l.props)
      if (p.key == "in" && !one(p).empty()) container = &control(one(p));
    for (const LoadableArray& a : arrays_) {
      if (a.name != name) continue;
      Control& c = a.load(index, container);
      // The kind is known only once the item exists, so a mismatch is reported after the item has
      // been created.
      checkKind(c, l.words[1], word);
      return c;
    }
    fail("window " + form_.name() + " loads no items of " + name);
  }

  // Properties take effect one by one, so order can matter. setBorderStyle keeps the client size
  // and changes the outer one: with at=0,0,4800,3600 on a Sizable window, a later border=1 makes
  // it 4770 by 3570. An unknown key fails, so a misspelt one does not go unnoticed.
  void applyWindow(const Property& p) {
    Form& f = form_;
    const std::string& k = p.key;
    if (k == "caption") f.setCaption(one(p));
    else if (k == "border") f.setBorderStyle(whole(p));
    else if (k == "maxbutton") f.setMaxButton(flag(p));
    else if (k == "minbutton") f.setMinButton(flag(p));
    else if (k == "controlbox") f.setControlBox(flag(p));
    else if (k == "taskbar") f.setShowInTaskbar(flag(p));
    else if (k == "keypreview") f.setKeyPreview(flag(p));
    else if (k == "startup") f.setStartUpPosition(whole(p));
    else if (k == "back") f.setBackColor(color(p));
    else if (k == "fore") f.setForeColor(color(p));
    else if (k == "font") f.setFont(font(p));
    else if (k == "picture") f.setPicture(picture(p));
    else if (k == "icon") f.setIcon(picture(p));
    else if (k == "client") {
      auto v = numbers(p, 2, 2);
      f.setClientSize(v[0], v[1]);
    } else if (k == "at") {
      // The third and fourth numbers are the outer size, frame included, whereas client gives the
      // inner size. With two numbers the size stays as it is.
      auto v = numbers(p, 2, 4);
      f.move(v[0], v[1]);
      if (v.size() == 4) {
        f.setWidth(v[2]);
        f.setHeight(v[3]);
      }
    } else fail("a window takes no property " + k);
  }

  // Casts to the part of a control that has the wanted setter. T may be a shared base such as
  // CaptionedControl or ListPart, so whatever derives from it is accepted, and any other control
  // gives an error naming the control, its kind and the key.
  template <class T>
  T& as(Control& c, const std::string& word, const std::string& key) const {
    auto* t = dynamic_cast<T*>(&c);
    if (!t) fail("control " + word + " (" + kindName(c.kind()) + ") takes no " + key);
    return *t;
  }

  // Properties common to controls go straight to the Control setters. For the others the control's
  // type decides: where several types share a key, each is tried in turn and the last goes through
  // as, which throws if none fits.
  void applyControl(Control& c, const std::string& word, const Property& p) {
    const std::string& k = p.key;
    // Does not move the control but checks that its container is the one the layout names. The
    // names are compared as text, so for an item with index 2, fra(2) matches and fra(02) does
    // not. An empty name stands for the window.
    if (k == "in") {
      Control* declared = c.container();
      const std::string name =
          declared ? declared->name() + (declared->index() < 0 ? "" : "(" + std::to_string(declared->index()) + ")")
                   : "";
      if (one(p) != name)
        fail("control " + word + " lies in " + (name.empty() ? "the window" : name) + ", not in " + one(p));
    } else if (k == "at") {
      auto v = numbers(p, 2, 4);
      if (v.size() == 2) c.move(v[0], v[1]);
      else c.move(v[0], v[1], v[2], v[3]);
    } else if (k == "visible") c.setVisible(flag(p));
    else if (k == "enabled") c.setEnabled(flag(p));
    else if (k == "tabindex") c.setTabIndex(whole(p));
    else if (k == "tabstop") c.setTabStop(flag(p));
    else if (k == "tip") c.setToolTipText(one(p));
    else if (k == "tag") c.setTag(one(p));
    else if (k == "fore") c.setForeColor(color(p));
    else if (k == "back") c.setBackColor(color(p));
    else if (k == "font") c.setFont(font(p));
    else if (k == "border") c.setBorderStyle(whole(p));
    else if (k == "align") c.setAlignment(align(p));
    else if (k == "caption") as<CaptionedControl>(c, word, k).setCaption(one(p));
    else if (k == "text") {
      if (auto* box = dynamic_cast<TextBox*>(&c)) box->setText(one(p));
      else as<ComboBox>(c, word, k).setText(one(p));
    } else if (k == "item") as<ListPart>(c, word, k).addItem(one(p));
    else if (k == "listindex") as<ListPart>(c, word, k).setListIndex(whole(p));
    else if (k == "locked") {
      if (auto* box = dynamic_cast<TextBox*>(&c)) box->setLocked(flag(p));
      else as<ComboBox>(c, word, k).setLocked(flag(p));
    } else if (k == "style") {
      if (auto* button = dynamic_cast<CommandButton*>(&c)) button->setStyle(whole(p));
      else as<ComboBox>(c, word, k).setStyle(whole(p));
    } else if (k == "multiline") as<TextBox>(c, word, k).setMultiLine(flag(p));
    else if (k == "maxlength") as<TextBox>(c, word, k).setMaxLength(whole(p));
    else if (k == "password") as<TextBox>(c, word, k).setPasswordChar(one(p));
    else if (k == "scrollbars") as<TextBox>(c, word, k).setScrollBars(whole(p));
    else if (k == "backstyle") as<Label>(c, word, k).setBackStyle(whole(p));
    else if (k == "autosize") {
      if (auto* label = dynamic_cast<Label*>(&c)) label->setAutoSize(flag(p));
      else as<PictureBox>(c, word, k).setAutoSize(flag(p));
    } else if (k == "wordwrap") as<Label>(c, word, k).setWordWrap(flag(p));
    else if (k == "default") as<CommandButton>(c, word, k).setDefault(flag(p));
    else if (k == "cancel") as<CommandButton>(c, word, k).setCancel(flag(p));
    else if (k == "stretch") as<Image>(c, word, k).setStretch(flag(p));
    else if (k == "picture") {
      if (auto* image = dynamic_cast<Image*>(&c)) image->setPicture(picture(p));
      else if (auto* box = dynamic_cast<PictureBox*>(&c)) box->setPicture(picture(p));
      else as<CommandButton>(c, word, k).setPicture(picture(p));
    } else if (k == "value") {
      // The form of the value depends on the control: a whole number for a check box or scroll
      // bar, 0 or 1 for an option button, and a decimal number for a progress bar.
      if (auto* check = dynamic_cast<CheckBox*>(&c)) check->setValue(whole(p));
      else if (auto* option = dynamic_cast<OptionButton*>(&c)) option->setValue(flag(p));
      else if (auto* bar = dynamic_cast<ScrollBar*>(&c)) bar->setValue(whole(p));
      else as<ProgressBar>(c, word, k).setValue(number(k, one(p)));
    } else if (k == "selstart") {
      if (auto* box = dynamic_cast<TextBox*>(&c)) box->setSelStart(whole(p));
      else as<ComboBox>(c, word, k).setSelStart(whole(p));
    } else fail("unknown property " + k + " of control " + word);
  }

  Form& form_;
  std::string_view source_;
  const PictureLookup& pictures_;
  const std::vector<LoadableArray>& arrays_;
  // Set by apply before a line is parsed, and read only by fail for its message.
  int line_ = 0;
};

// ---- writing the design state

std::string quoted(std::string_view s) {
  // The counterpart of the escapes in parse: a"b is written as "a\"b". Line breaks become \r and
  // \n, which keeps each control on a single line of the state.
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '\r' || ch == '\n') {
      out += ch == '\r' ? "\\r" : "\\n";
      continue;
    }
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + '"';
}

std::string num(double v) {
  // to_chars gives the shortest text that reads back as the same double, so 4800.0 is written as
  // 4800. Such a text fits well within 32 characters.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc{} ? end : buf);
}

std::string colorText(Color c) {
  if (isSystemColor(c)) return "sys:" + std::to_string(c & 0xFF);
  // Exactly room for the #, six hex digits and the closing null.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", redOf(c), greenOf(c), blueOf(c));
  return buf;
}

std::string fontText(const Font& f) {
  std::string s = quoted(f.name) + "," + num(f.size);
  if (f.bold) s += ",bold";
  if (f.italic) s += ",italic";
  if (f.underline) s += ",underline";
  if (f.strikethrough) s += ",strikethrough";
  // The charset is written even when it is the default, so the text describes the font completely,
  // as in "My Font",8,bold,charset:0.
  return s + ",charset:" + std::to_string(f.charset);
}

std::string pictureText(const PicturePtr& p) {
  if (!p) return "\"\"";
  // Describes the picture by its source and size, for example "logo 32x16", so the same source at
  // another size gives a different text.
  return quoted(p->source + " " + std::to_string(p->width) + "x" + std::to_string(p->height));
}

std::string designName(const Control& c) {
  // Writes the form that Reader::designName takes apart: Name for index -1, Name(3) for item 3 of
  // an array.
  return c.name() + (c.index() < 0 ? "" : "(" + std::to_string(c.index()) + ")");
}

// The tests are separate rather than an else chain because one control can match several: a button
// with a caption writes its caption first and its own properties later. The keys are those that
// applyControl reads.
void writeKindState(std::string& s, const Control& c) {
  auto add = [&](const char* key, const std::string& v) { s += std::string(" ") + key + "=" + v; };
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  if (auto* cap = dynamic_cast<const CaptionedControl*>(&c)) add("caption", quoted(cap->caption()));
  if (auto* box = dynamic_cast<const TextBox*>(&c)) {
    add("text", quoted(box->text()));
    add("locked", flag(box->locked()));
    add("multiline", flag(box->multiLine()));
    add("maxlength", std::to_string(box->maxLength()));
    add("password", quoted(box->passwordChar()));
    add("scrollbars", std::to_string(box->scrollBars()));
    add("selstart", std::to_string(box->selStart()));
  }
  if (auto* list = dynamic_cast<const ListPart*>(&c)) {
    if (auto* combo = dynamic_cast<const ComboBox*>(&c)) add("style", std::to_string(combo->style()));
    // The items come before listindex, so that when the line is read in order the list is filled
    // by the time an entry is selected. A combo box's text follows the index, and selstart follows
    // the text it refers to.
    for (int i = 0; i < list->listCount(); ++i) add("item", quoted(list->list(i)));
    add("listindex", std::to_string(list->listIndex()));
    if (auto* combo = dynamic_cast<const ComboBox*>(&c)) {
      add("text", quoted(combo->text()));
      add("locked", flag(combo->locked()));
      add("selstart", std::to_string(combo->selStart()));
    }
  }
  if (auto* label = dynamic_cast<const Label*>(&c)) {
    add("backstyle", std::to_string(label->backStyle()));
    add("autosize", flag(label->autoSize()));
    add("wordwrap", flag(label->wordWrap()));
  }
  if (auto* button = dynamic_cast<const CommandButton*>(&c)) {
    add("style", std::to_string(button->style()));
    add("default", flag(button->isDefault()));
    add("cancel", flag(button->isCancel()));
    add("picture", pictureText(button->picture()));
  }
  if (auto* image = dynamic_cast<const Image*>(&c)) {
    add("stretch", flag(image->stretch()));
    add("picture", pictureText(image->picture()));
  }
  if (auto* box = dynamic_cast<const PictureBox*>(&c)) {
    add("autosize", flag(box->autoSize()));
    add("picture", pictureText(box->picture()));
  }
  if (auto* check = dynamic_cast<const CheckBox*>(&c)) add("value", std::to_string(check->value()));
  if (auto* option = dynamic_cast<const OptionButton*>(&c)) add("value", flag(option->value()));
  if (auto* bar = dynamic_cast<const ScrollBar*>(&c)) add("value", std::to_string(bar->value()));
  if (auto* bar = dynamic_cast<const ProgressBar*>(&c)) add("value", num(bar->value()));
}

}  // namespace

void applyLayout(Form& f, std::string_view text, std::string_view source, const PictureLookup& pictures,
                 const std::vector<LoadableArray>& arrays) {
  // The Reader lives only for this statement, so the references it keeps stay valid throughout.
  // source is used just to label error messages.
  Reader(f, source, pictures, arrays).apply(text);
}

void applyLayout(Form& f, const PictureLookup& pictures, const std::vector<LoadableArray>& arrays) {
  const std::string_view text = layoutFile(f.name());
  // An empty text counts as a missing layout, so a layout file with nothing in it is reported the
  // same way.
  if (text.empty()) throw std::logic_error("window " + f.name() + " has no layout file");
  // The path only serves the error messages; the text itself comes from the embedded data.
  applyLayout(f, text, "data/layouts/" + f.name() + ".txt", pictures, arrays);
}

std::string_view layoutFile(std::string_view window) { return embeddedLayout(std::string(window) + ".txt"); }

// Writes the window first and then one line for each control in creation order. The keys have a
// fixed order, so two states can be compared as plain text.
std::string designState(const Form& f) {
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  // The border is written before at, so that reading the line in order sets the outer size last
  // and the change of border cannot alter it.
  std::string s = "window " + f.name() + " caption=" + quoted(f.caption()) +
                  " border=" + std::to_string(f.borderStyle()) + " maxbutton=" + flag(f.maxButton()) +
                  " minbutton=" + flag(f.minButton()) + " controlbox=" + flag(f.controlBox()) +
                  " taskbar=" + flag(f.showInTaskbar()) + " keypreview=" + flag(f.keyPreview()) +
                  " startup=" + std::to_string(f.startUpPosition()) + " back=" + colorText(f.backColor()) +
                  " fore=" + colorText(f.foreColor()) + " font=" + fontText(f.font()) +
                  " picture=" + pictureText(f.picture()) + " icon=" + pictureText(f.icon()) + " at=" + num(f.left()) +
                  "," + num(f.top()) + "," + num(f.width()) + "," + num(f.height()) + "\n";
  for (const Control* c : f.controls()) {
    s += std::string(kindName(c->kind())) + " " + designName(*c);
    // A control directly on the window gets in="", which the reader also takes to mean the window.
    s += " in=" + quoted(c->container() ? designName(*c->container()) : "");
    s += " at=" + num(c->left()) + "," + num(c->top()) + "," + num(c->width()) + "," + num(c->height());
    s += " visible=" + flag(c->visible()) + " enabled=" + flag(c->enabled());
    s += " tabindex=" + std::to_string(c->tabIndex()) + " tabstop=" + flag(c->tabStop());
    s += " tip=" + quoted(c->toolTipText()) + " tag=" + quoted(c->tag());
    s += " fore=" + colorText(c->foreColor()) + " back=" + colorText(c->backColor());
    s += " font=" + fontText(c->font()) + " border=" + std::to_string(c->borderStyle());
    // The range test keeps the table from being read out of bounds. An alignment outside 0 to 2 is
    // written as ?, which the reader's align refuses.
    s += " align=" + std::string(c->alignment() >= 0 && c->alignment() < 3 ? kAlignNames[c->alignment()] : "?");
    writeKindState(s, *c);
    s += "\n";
  }
  return s;
}

}  // namespace forms
