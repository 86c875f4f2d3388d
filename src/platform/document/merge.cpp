// Taking the main text of another document into ours.

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "forms/messages.h"
#include "platform/document/docx.h"
#include "platform/pictures.h"
#include "platform/zip/package.h"

namespace platform::docx {

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A part name from a relationship target relative to word/.
std::string partName(const std::string& base, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string dir = base.substr(0, base.rfind('/') + 1);
  std::string t = target;
  while (t.rfind("../", 0) == 0) {
    t = t.substr(3);
    if (!dir.empty()) dir = dir.substr(0, dir.rfind('/', dir.size() - 2) + 1);
  }
  return dir + t;
}

// The XML of an element as it stands, a carriage return in a text written
// as the character reference it came from.
std::string xmlOf(pugi::xml_node n) {
  struct Sink : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
  } sink;
  n.print(sink, "", pugi::format_raw | pugi::format_no_declaration);
  return zip::withCarriageReturnReferences(std::move(sink.out));
}

// The element queries of an append, compiled once.
struct Queries {
  pugi::xpath_query paragraphStyles{".//w:pStyle"};
  pugi::xpath_query styleLinks{".//w:styleLink"}, numberingStyleLinks{".//w:numStyleLink"};
  pugi::xpath_query lists{".//w:numId"};
};
const Queries& queries() {
  static const Queries q;
  return q;
}

void remapAttribute(pugi::xml_node element, const char* attr, const std::map<std::string, std::string>& map) {
  pugi::xml_attribute a = element.attribute(attr);
  if (!a) return;
  auto it = map.find(a.value());
  if (it != map.end()) a.set_value(it->second.c_str());
}

void remapAttribute(pugi::xml_node root, const pugi::xpath_query& elements, const char* attr,
                    const std::map<std::string, std::string>& map) {
  for (pugi::xpath_node n : root.select_nodes(elements)) remapAttribute(n.node(), attr, map);
}

// Numbers of lists and bookmarks of the other document are shifted past
// ours. Word processors count them up from 0 or 1; a number outside
// 0..kMaxShifted is kept as it is, so that no sum overflows.
constexpr long long kMaxShifted = 1LL << 30;

long long shifted(long long v, long long offset) { return v < 0 || v > kMaxShifted ? v : v + offset; }

void offsetAttribute(pugi::xml_node element, const char* attr, long offset, bool keepZero) {
  pugi::xml_attribute a = element.attribute(attr);
  if (!a || (keepZero && a.as_llong() == 0)) return;
  a.set_value(std::to_string(shifted(a.as_llong(), offset)).c_str());
}

void offsetAttribute(pugi::xml_node root, const pugi::xpath_query& elements, const char* attr, long offset,
                     bool keepZero) {
  for (pugi::xpath_node n : root.select_nodes(elements)) offsetAttribute(n.node(), attr, offset, keepZero);
}

// Whether the element's name is `name`. Compared here rather than by
// strcmp: this runs on every element of every block taken in, mostly to
// say no at the first characters.
bool named(pugi::xml_node n, const char* name) {
  const char* own = n.name();
  while (*name && *own == *name) ++own, ++name;
  return *own == *name;
}

// Visits the nodes below `root` in document order, without recursion, so
// that nesting of any depth takes no stack: `enter(n)` for each, which
// returns false to pass over what n holds, then `leave(n)` once n and all
// it holds are done.
template <class Enter, class Leave>
void walk(pugi::xml_node root, Enter&& enter, Leave&& leave) {
  pugi::xml_node n = root.first_child();
  while (n) {
    if (enter(n) && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (true) {
      leave(n);
      if (n.next_sibling()) {
        n = n.next_sibling();
        break;
      }
      n = n.parent();
      if (n == root) {
        n = pugi::xml_node();
        break;
      }
    }
  }
}

// Calls `f` with each text element (w:t) below `root`, in document order.
template <class F>
void forEachText(pugi::xml_node root, F&& f) {
  walk(
      root,
      [&](pugi::xml_node n) {
        if (n.type() == pugi::node_element && named(n, "w:t")) f(n);
        return true;
      },
      [](pugi::xml_node) {});
}

// Replaces `find` in the text of one paragraph, also where it runs across
// several text elements: the replacement goes into the element where the
// match begins, the rest of the match is taken out of the others.
void replaceInParagraph(pugi::xml_node p, std::string_view find, std::string_view replace) {
  if (find.empty()) return;
  std::vector<pugi::xml_node> nodes;
  forEachText(p, [&](pugi::xml_node t) { nodes.push_back(t); });
  std::string all;
  std::vector<std::size_t> starts;
  for (pugi::xml_node n : nodes) {
    starts.push_back(all.size());
    all += n.text().get();
  }
  if (all.find(find) == std::string::npos) return;
  std::vector<std::size_t> matches;
  for (std::size_t at = all.find(find); at != std::string::npos; at = all.find(find, at + find.size()))
    matches.push_back(at);
  // Each element's new text in one pass over its part of the whole: what
  // lies outside the matches, and the replacement where a match begins.
  std::size_t m = 0;  // the first match that ends after the element's start
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::size_t a = starts[i], b = i + 1 < nodes.size() ? starts[i + 1] : all.size();
    while (m < matches.size() && matches[m] + find.size() <= a) ++m;
    if (m < matches.size() && matches[m] < b) {
      std::string text;
      std::size_t at = a;
      for (std::size_t k = m; k < matches.size() && matches[k] < b; ++k) {
        if (matches[k] > at) text.append(all, at, matches[k] - at);
        if (matches[k] >= a) text += replace;
        at = std::min(matches[k] + find.size(), b);
      }
      if (at < b) text.append(all, at, b - at);
      nodes[i].text().set(text.c_str());
    }
    if (!nodes[i].attribute("xml:space")) nodes[i].append_attribute("xml:space") = "preserve";
  }
}

std::string paragraphText(pugi::xml_node p) {
  std::string t;
  forEachText(p, [&](pugi::xml_node n) { t += n.text().get(); });
  return t;
}

std::uint32_t number(std::string_view b, std::size_t at, int bytes, bool bigEndian = false) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const auto c = static_cast<unsigned char>(b[at + static_cast<std::size_t>(bigEndian ? i : bytes - 1 - i)]);
    v = (v << 8) | c;
  }
  return v;
}

// The width and height a TIFF file's first image declares; false when
// they cannot be found.
bool tiffSize(std::string_view b, std::uint64_t& w, std::uint64_t& h) {
  const bool big = b[0] == 'M';
  const std::uint32_t ifd = number(b, 4, 4, big);
  if (ifd < 8 || ifd > b.size() - 2) return false;
  const std::uint32_t count = number(b, ifd, 2, big);
  w = h = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = ifd + 2 + 12 * static_cast<std::size_t>(i);
    if (e + 12 > b.size()) return false;
    const std::uint32_t tag = number(b, e, 2, big), type = number(b, e + 2, 2, big);
    const std::uint64_t v = type == 3 ? number(b, e + 8, 2, big) : type == 4 ? number(b, e + 8, 4, big) : 0;
    if (tag == 256) w = v;
    if (tag == 257) h = v;
  }
  return w > 0 && h > 0;
}

// The extension a picture of another document is stored under, told by
// its content, or "" when it cannot be shown. JPEG, PNG and BMP are read
// through as our own pictures are; GIF and TIFF, which are not decoded
// here, are held to the pixel bound their headers declare; EMF and WMF
// are drawn, not pixels, and are taken on their headers.
std::string pictureKind(std::string_view b) {
  switch (detectPictureFormat(b)) {
    case PictureFormat::Jpeg: return checkPicture(b, nullptr, kMaxForeignPicturePixels) ? "jpeg" : "";
    case PictureFormat::Png: return checkPicture(b, nullptr, kMaxForeignPicturePixels) ? "png" : "";
    case PictureFormat::Bmp: return checkPicture(b) ? "bmp" : "";
    case PictureFormat::Gif: return b.size() > 13 && pictureSizeAllowed(number(b, 6, 2), number(b, 8, 2), kMaxForeignPicturePixels) ? "gif" : "";
    case PictureFormat::Unknown: break;
  }
  std::uint64_t w = 0, h = 0;
  if (b.size() >= 8 && (b.substr(0, 4) == std::string_view("II*\0", 4) || b.substr(0, 4) == std::string_view("MM\0*", 4)))
    return tiffSize(b, w, h) && pictureSizeAllowed(static_cast<long long>(w), static_cast<long long>(h), kMaxForeignPicturePixels) ? "tiff" : "";
  if (b.size() >= 88 && number(b, 0, 4) == 1 && b.substr(40, 4) == " EMF") return "emf";
  if (b.size() >= 18 && (number(b, 0, 4) == 0x9AC6CDD7u || ((number(b, 0, 2) == 1 || number(b, 0, 2) == 2) && number(b, 2, 2) == 9)))
    return "wmf";
  return "";
}

// What refers to parts of the other document that we do not take over.
bool staysBehind(pugi::xml_node n) {
  for (const char* name : {"w:sectPr", "w:footnoteReference", "w:endnoteReference", "w:commentReference",
                           "w:commentRangeStart", "w:commentRangeEnd"})
    if (named(n, name)) return true;
  return false;
}

// Takes out the blanks that only lay out the XML: blank text beside
// elements. The text of a run's text element stays whatever it is, and
// so does blank text standing alone in an element.
void dropLayout(pugi::xml_node root) {
  std::vector<pugi::xml_node> blanks, stack{root};
  while (!stack.empty()) {
    const pugi::xml_node n = stack.back();
    stack.pop_back();
    if (named(n, "w:t") || !n.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; })) continue;
    for (pugi::xml_node c : n.children()) {
      if (c.type() == pugi::node_element) stack.push_back(c);
      else if (c.type() == pugi::node_pcdata && std::strspn(c.value(), " \t\n\r") == std::strlen(c.value())) blanks.push_back(c);
    }
  }
  for (pugi::xml_node b : blanks) b.parent().remove_child(b);
}

// What shows a graphic in the main text: a drawing, a VML picture or an
// embedded object.
bool isGraphic(pugi::xml_node n) { return named(n, "w:drawing") || named(n, "w:pict") || named(n, "w:object"); }

// What a graphic may lose and still show: an extension of a picture
// (readers that do not know it pass over it) and a picture's link.
bool optionalPart(pugi::xml_node n) { return named(n, "a:ext") || named(n, "a:hlinkClick") || named(n, "a:hlinkHover"); }

// The built-in styles of our documents by lower-case name.
std::map<std::string, std::string> ourStyleNames(const Document& d) {
  std::map<std::string, std::string> names;
  for (const Style& s : d.styles) names[lower(s.name)] = s.id;
  names["normal table"] = "TableNormal";
  names["table grid"] = "TableGrid";
  for (int i = 1; i <= 9; ++i) names["toc " + std::to_string(i)] = "TOC" + std::to_string(i);
  return names;
}

// The document taken in: its package, the part of its main text and the
// body of that text, parsed.
struct Source {
  zip::Package pkg;
  std::string main = "word/document.xml";
  pugi::xml_document doc;
  pugi::xml_node body;
};

// Reads the package and its main text, whose body loses the blanks that
// only lay out its XML; the reason it cannot be taken, or nullptr.
const char* openSource(std::string_view package, Source& src) {
  zip::PackageCheck check = zip::PackageCheck::Ok;
  if (!zip::readPackage(package, src.pkg, &check))
    return check == zip::PackageCheck::TooLarge ? forms::msg::fileTooLarge : "文件已损坏或不是文档";
  if (const std::string* rels = src.pkg.find("_rels/.rels")) {
    pugi::xml_document r;
    if (r.load_buffer(rels->data(), rels->size()))
      for (pugi::xml_node rel : r.document_element().children())
        if (std::string_view(rel.attribute("Type").value()).ends_with("/officeDocument"))
          src.main = partName("", rel.attribute("Target").value());
  }
  const std::string* mainBytes = src.pkg.find(src.main);
  // A text of blanks only is text too (a space between two runs).
  if (!mainBytes ||
      !src.doc.load_buffer(mainBytes->data(), mainBytes->size(), pugi::parse_default | pugi::parse_ws_pcdata))
    return "文件已损坏或不是文档";
  src.body = src.doc.document_element().child("w:body");
  if (!src.body) return "文件已损坏或不是文档";
  dropLayout(src.body);
  return nullptr;
}

// Namespaces its XML uses, declared on the document or on its body (a
// block brings its own declarations), taken into ours; the prefixes of its
// relationship references.
std::set<std::string> takeNamespaces(const Source& src, Document& d) {
  std::set<std::string> relPrefixes = {"r"};
  for (pugi::xml_node scope : {src.doc.document_element(), src.body})
    for (pugi::xml_attribute a : scope.attributes()) {
      const std::string n = a.name();
      if (n.rfind("xmlns:", 0) != 0) continue;
      const std::string prefix = n.substr(6);
      const std::string_view uri = a.value();
      if (uri == "http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
          uri == "http://purl.oclc.org/ooxml/officeDocument/relationships")
        relPrefixes.insert(prefix);
      if (prefix == "w" || prefix == "r" || prefix == "wp" || prefix == "a" || prefix == "pic") continue;
      if (std::none_of(d.namespaces.begin(), d.namespaces.end(), [&](const auto& p) { return p.first == prefix; }))
        d.namespaces.emplace_back(prefix, a.value());
    }
  return relPrefixes;
}

// Its styles: the ids of ours they become, and those we do not have, in
// the style part they were read from.
struct StyleMapping {
  std::map<std::string, std::string> ids;
  std::vector<pugi::xml_node> fresh;
  pugi::xml_document part;
};

// Styles: a name we have takes ours; other ids are kept, renamed on a clash.
void mapStyles(const Source& src, const Document& d, int docNo, StyleMapping& m) {
  std::set<std::string> used;
  for (const Style& s : d.styles) used.insert(s.id);
  for (const char* id : {"TableNormal", "TableGrid"}) used.insert(id);
  for (int i = 1; i <= 9; ++i) used.insert("TOC" + std::to_string(i));
  for (const std::string& f : d.foreignStyles) {
    const std::size_t a = f.find("w:styleId=\"");
    if (a != std::string::npos) used.insert(f.substr(a + 11, f.find('"', a + 11) - a - 11));
  }
  const std::map<std::string, std::string> ours = ourStyleNames(d);
  const std::string stylesPart = partName(src.main, "styles.xml");
  if (const std::string* b = src.pkg.find(stylesPart); b && m.part.load_buffer(b->data(), b->size())) {
    for (pugi::xml_node s : m.part.document_element().children("w:style")) {
      const std::string id = s.attribute("w:styleId").value();
      const std::string name = lower(s.child("w:name").attribute("w:val").value());
      if (auto it = ours.find(name); it != ours.end()) {
        m.ids[id] = it->second;
        continue;
      }
      std::string fresh = id;
      for (int k = 1; used.count(fresh); ++k) fresh = id + "-" + std::to_string(docNo) + std::to_string(k);
      used.insert(fresh);
      m.ids[id] = fresh;
      m.fresh.push_back(s);
    }
  }
}

// Numbering: fresh numbers for its lists, taken into ours; what its list
// numbers are shifted by.
long takeNumbering(const Source& src, const std::map<std::string, std::string>& styleMap, Document& d) {
  const long abstractOffset = d.nextAbstractNumber, numOffset = d.nextNumber - 1;
  long long maxAbstract = -1, maxNum = 0;
  pugi::xml_document numbering;
  const std::string numberingPart = partName(src.main, "numbering.xml");
  if (const std::string* b = src.pkg.find(numberingPart); b && numbering.load_buffer(b->data(), b->size())) {
    pugi::xml_node root = numbering.document_element();
    for (pugi::xml_node a : root.children("w:abstractNum")) {
      const long long id = a.attribute("w:abstractNumId").as_llong();
      if (id <= kMaxShifted) maxAbstract = std::max(maxAbstract, id);
      a.attribute("w:abstractNumId").set_value(std::to_string(shifted(id, abstractOffset)).c_str());
      remapAttribute(a, queries().paragraphStyles, "w:val", styleMap);
      remapAttribute(a, queries().styleLinks, "w:val", styleMap);
      remapAttribute(a, queries().numberingStyleLinks, "w:val", styleMap);
      d.abstractNumbers.push_back(xmlOf(a));
    }
    for (pugi::xml_node m : root.children("w:num")) {
      const long long id = m.attribute("w:numId").as_llong();
      if (id <= kMaxShifted) maxNum = std::max(maxNum, id);
      m.attribute("w:numId").set_value(std::to_string(shifted(id, numOffset)).c_str());
      pugi::xml_attribute ref = m.child("w:abstractNumId").attribute("w:val");
      if (ref) ref.set_value(std::to_string(shifted(ref.as_llong(), abstractOffset)).c_str());
      d.numbers.push_back(xmlOf(m));
    }
    d.nextAbstractNumber = static_cast<int>(std::min(kMaxShifted, d.nextAbstractNumber + maxAbstract + 1));
    d.nextNumber = static_cast<int>(std::min(kMaxShifted, d.nextNumber + maxNum));
  }
  return numOffset;
}

// The styles we do not have, under their ids in ours, taken into ours.
void takeStyles(StyleMapping& m, long numOffset, Document& d) {
  std::map<std::string, std::string>& styleMap = m.ids;
  for (pugi::xml_node s : m.fresh) {
    s.attribute("w:styleId").set_value(styleMap[s.attribute("w:styleId").value()].c_str());
    s.remove_attribute("w:default");
    for (const char* ref : {"w:basedOn", "w:next", "w:link"}) {
      pugi::xml_attribute v = s.child(ref).attribute("w:val");
      if (v && styleMap.count(v.value())) v.set_value(styleMap[v.value()].c_str());
    }
    offsetAttribute(s, queries().lists, "w:val", numOffset, true);
    d.foreignStyles.push_back(xmlOf(s));
  }
}

// Relationships of the main text, taken into ours as the blocks refer to
// them: pictures that can be shown and external links.
class Relations {
 public:
  Relations(const Source& src, std::set<std::string> prefixes, Document& d)
      : src_(src), prefixes_(std::move(prefixes)), d_(d) {
    const std::string& main = src.main;
    const std::string relsPart =
        main.substr(0, main.rfind('/') + 1) + "_rels/" + main.substr(main.rfind('/') + 1) + ".rels";
    if (const std::string* b = src.pkg.find(relsPart)) {
      pugi::xml_document r;
      if (r.load_buffer(b->data(), b->size()))
        for (pugi::xml_node rel : r.document_element().children()) {
          std::string_view type = rel.attribute("Type").value();
          type = type.substr(type.rfind('/') + 1);
          rels_[rel.attribute("Id").value()] = {std::string(type), rel.attribute("Target").value(),
                                                std::string_view(rel.attribute("TargetMode").value()) == "External"};
        }
    }
  }

  // Ours for its relationship id (an index into foreignRelations), -1: none.
  int relation(const std::string& id) {
    if (auto it = relIndex_.find(id); it != relIndex_.end()) return it->second;
    int& k = relIndex_[id] = -1;
    auto r = rels_.find(id);
    if (r == rels_.end()) return -1;
    ForeignRelation fr;
    if (r->second.type == "image" && !r->second.external) {
      const std::string part = partName(src_.main, r->second.target);
      auto known = partPicture_.find(part);
      if (known == partPicture_.end()) {
        const std::string* bytes = src_.pkg.find(part);
        const std::string ext = bytes ? pictureKind(*bytes) : std::string();
        int index = -1;
        if (!ext.empty()) {
          Picture p;
          p.bytes = *bytes;
          p.extension = ext;
          index = d_.addPicture(std::move(p));
        }
        known = partPicture_.emplace(part, index).first;
      }
      if (known->second < 0) return -1;
      fr.picture = known->second;
    } else if (r->second.type == "hyperlink" && r->second.external) {
      fr.hyperlink = r->second.target;
    } else {
      return -1;
    }
    fr.id = "rIdF" + std::to_string(d_.foreignRelations.size() + 1);
    d_.foreignRelations.push_back(fr);
    return k = static_cast<int>(d_.foreignRelations.size()) - 1;
  }

  // Whether the attribute is a relationship reference.
  bool isReference(pugi::xml_attribute a) const {
    const char* colon = std::strchr(a.name(), ':');
    return colon && prefixes_.count(std::string(a.name(), colon)) > 0;
  }

 private:
  struct Rel {
    std::string type, target;
    bool external = false;
  };
  const Source& src_;
  const std::set<std::string> prefixes_;
  Document& d_;
  std::map<std::string, Rel> rels_;
  std::map<std::string, int> relIndex_;     // its relationship id -> ours (index into foreignRelations), -1: none
  std::map<std::string, int> partPicture_;  // its picture part -> index into pictures, -1: cannot be shown
};

// What refers to parts we do not take over goes, the outermost of nested
// ones (a tracked change of section properties holds a section in a
// section) with all it holds.
void dropWhatStaysBehind(pugi::xml_node block) {
  std::vector<pugi::xml_node> drop;
  walk(
      block,
      [&](pugi::xml_node n) {
        if (!staysBehind(n)) return true;
        drop.push_back(n);
        return false;
      },
      [](pugi::xml_node) {});
  for (pugi::xml_node n : drop) n.parent().remove_child(n);
}

// The references of a block that found nothing of ours, and the graphics
// of the block by their number.
struct Unresolved {
  pugi::xml_node node, holder;
  bool textBelow = false;
};
struct References {
  std::vector<Unresolved> unresolved;
  std::map<pugi::xml_node, int> numbers;  // graphics by their number
};

// Relationship references, on the elements: pictures and external links
// take the ids of ours; anything else (charts, diagrams, embedded objects,
// pictures that cannot be shown) goes with the graphic that shows it. One
// pass carries down what an element is in. `graphics` counts the graphics
// referring to parts so far.
References resolveReferences(pugi::xml_node block, Relations& rels, const Document& d, int& graphics) {
  struct Scope {
    pugi::xml_node graphic;  // the graphic it is, or is in
    bool counted = false;    // that graphic is counted: it is no VML copy for older readers in mc:Fallback
    pugi::xml_node holder;   // the graphic or optional part it is, or is in
    bool fallback = false;   // it is mc:Fallback or inside one
    bool textBelow = false;  // a text element inside it
    int unresolved = -1;     // its index among the unresolved
  };
  std::vector<Scope> scopes;
  scopes.reserve(32);  // room for the nesting of ordinary blocks, grown past it
  References refs;
  std::vector<Unresolved>& unresolved = refs.unresolved;
  std::map<pugi::xml_node, int>& numbers = refs.numbers;
  walk(
      block,
      [&](pugi::xml_node n) {
        Scope s = scopes.empty() ? Scope{} : scopes.back();
        s.textBelow = false;
        s.unresolved = -1;
        if (isGraphic(n)) {
          s.graphic = n;
          s.counted = !s.fallback;
        }
        if (isGraphic(n) || optionalPart(n)) s.holder = n;
        if (named(n, "mc:Fallback")) s.fallback = true;
        bool refers = false, missing = false;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
          if (!rels.isReference(a)) continue;
          refers = true;
          const int k = rels.relation(a.value());
          if (k < 0) missing = true;
          else a.set_value(d.foreignRelations[static_cast<std::size_t>(k)].id.c_str());
        }
        if (refers && s.graphic && s.counted && !numbers.count(s.graphic)) numbers[s.graphic] = ++graphics;
        if (missing) {
          s.unresolved = static_cast<int>(unresolved.size());
          unresolved.push_back({n, s.holder});
        }
        scopes.push_back(s);
        return true;
      },
      [&](pugi::xml_node n) {
        const Scope s = scopes.back();
        scopes.pop_back();
        if (s.unresolved >= 0) unresolved[static_cast<std::size_t>(s.unresolved)].textBelow = s.textBelow;
        if (!scopes.empty() && (s.textBelow || named(n, "w:t"))) scopes.back().textBelow = true;
      });
  return refs;
}

// What the unresolved references are on goes, but text: the numbers of
// the graphics that go with them into `leftOut`.
void dropUnresolved(pugi::xml_node block, References& refs, const Relations& rels, std::vector<int>* leftOut) {
  const std::map<pugi::xml_node, int>& numbers = refs.numbers;
  std::vector<pugi::xml_node> holders;  // one drawing may show several
  for (Unresolved& u : refs.unresolved) {
    // An extension of a picture (an SVG beside its PNG) or the link of a
    // picture goes alone: the picture shows without.
    if (u.holder) {
      holders.push_back(u.holder);
    } else if (u.textBelow) {
      // What holds text (a hyperlink whose target is missing) keeps it,
      // without the reference.
      for (pugi::xml_attribute a = u.node.first_attribute(); a;) {
        const pugi::xml_attribute next = a.next_attribute();
        if (rels.isReference(a)) u.node.remove_attribute(a);
        a = next;
      }
    } else {
      holders.push_back(u.node);
    }
  }
  if (!holders.empty()) {
    // Each goes once, the outermost of nested ones with all it holds;
    // the graphics that go with them are numbered for `leftOut`.
    const std::set<pugi::xml_node> gone(holders.begin(), holders.end());
    std::vector<pugi::xml_node> outer;
    std::vector<int> lost;
    std::vector<bool> going;  // per open element: it goes
    walk(
        block,
        [&](pugi::xml_node n) {
          const bool above = !going.empty() && going.back();
          const bool goes = above || gone.count(n) > 0;
          if (goes && !above) outer.push_back(n);
          if (goes && leftOut)
            if (auto it = numbers.find(n); it != numbers.end()) lost.push_back(it->second);
          going.push_back(goes);
          return !goes || leftOut;
        },
        [&](pugi::xml_node) { going.pop_back(); });
    std::sort(lost.begin(), lost.end());
    if (leftOut) leftOut->insert(leftOut->end(), lost.begin(), lost.end());
    for (pugi::xml_node n : outer) n.parent().remove_child(n);
  }
}

// Its styles, lists, bookmarks and drawings under the ids and numbers of
// ours; `drawing` is the last drawing id given.
// (One walk over the block: each element it holds changes only its own
// attribute, so the order of the kinds does not matter, and drawings are
// numbered in reading order.)
void renumber(pugi::xml_node block, const std::map<std::string, std::string>& styleMap, long numOffset, int docNo,
              long& drawing) {
  walk(
      block,
      [&](pugi::xml_node n) {
        if (n.type() != pugi::node_element) return false;
        if (named(n, "w:pStyle") || named(n, "w:rStyle") || named(n, "w:tblStyle")) {
          remapAttribute(n, "w:val", styleMap);
        } else if (named(n, "w:numId")) {
          offsetAttribute(n, "w:val", numOffset, true);
        } else if (named(n, "w:bookmarkStart") || named(n, "w:bookmarkEnd")) {
          offsetAttribute(n, "w:id", 100000L * docNo, false);
        } else if (named(n, "wp:docPr")) {
          n.attribute("id").set_value(std::to_string(++drawing).c_str());
        }
        return true;
      },
      [](pugi::xml_node) {});
}

// The text of a paragraph inside another (in a text box) is replaced as
// part of the text of the one around it.
void replaceInBlock(pugi::xml_node block, std::string_view find, std::string_view replace) {
  if (named(block, "w:p")) {
    replaceInParagraph(block, find, replace);
  } else {
    walk(
        block,
        [&](pugi::xml_node n) {
          if (!named(n, "w:p")) return true;
          replaceInParagraph(n, find, replace);
          return false;
        },
        [](pugi::xml_node) {});
  }
}

// The block as one of our body.
ForeignBlock foreignBlock(pugi::xml_node block) {
  ForeignBlock f;
  f.paragraph = named(block, "w:p");
  if (f.paragraph) {
    const char* style = block.child("w:pPr").child("w:pStyle").attribute("w:val").value();
    f.style = *style ? style : "Normal";
    f.text = paragraphText(block);
  }
  f.xml = xmlOf(block);
  if (f.paragraph && f.xml.ends_with("</w:p>")) {
    // A heading's bookmark starts after the paragraph's own properties,
    // which come first: the length of the paragraph's tag and them, from a
    // copy of those alone made beside the document's own element for as
    // long as it is printed.
    pugi::xml_node root = block.root();
    pugi::xml_node p = root.append_child(block.name());
    for (pugi::xml_attribute a : block.attributes()) p.append_attribute(a.name()) = a.value();
    if (named(block.first_child(), "w:pPr")) p.append_copy(block.first_child());
    const std::string head = xmlOf(p);
    root.remove_child(p);
    f.bookmarkAt = head.ends_with("/>") ? head.size() - 1 : head.size() - 6;
  }
  return f;
}

}  // namespace

bool Document::appendDocument(std::string_view package, std::string_view find, std::string_view replace,
                              std::string* error, std::vector<int>* leftOut) {
  Source src;
  if (const char* why = openSource(package, src)) {
    if (error) *error = why;
    return false;
  }
  const int docNo = ++importedDocuments;
  std::set<std::string> relPrefixes = takeNamespaces(src, *this);
  StyleMapping styleMap;
  mapStyles(src, *this, docNo, styleMap);
  const long numOffset = takeNumbering(src, styleMap.ids, *this);
  takeStyles(styleMap, numOffset, *this);
  Relations rels(src, std::move(relPrefixes), *this);

  long drawing = 500000L + 10000L * docNo;
  int graphics = 0;  // graphics referring to parts, counted so far
  for (pugi::xml_node block : src.body.children()) {
    const std::string tag = block.name();
    if (tag != "w:p" && tag != "w:tbl") continue;  // the section properties and the rest stay behind
    dropWhatStaysBehind(block);
    References refs = resolveReferences(block, rels, *this, graphics);
    dropUnresolved(block, refs, rels, leftOut);
    renumber(block, styleMap.ids, numOffset, docNo, drawing);
    replaceInBlock(block, find, replace);
    this->body.emplace_back(foreignBlock(block));
  }
  return true;
}

}  // namespace platform::docx
