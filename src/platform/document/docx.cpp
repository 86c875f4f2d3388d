/*
 * Turns an in-memory Document into the bytes of a .docx package, and provides the editing calls
 * that fill such a Document. Writer appends text, pictures and tables at the end of
 * Document::body; packageBytes then renders body, headers, footers and styles as XML parts, and
 * save puts the result on disk. PartWriter renders one part, taking relationship ids from that
 * part's Rels, while picture names and the drawing counter are shared by the whole package. In
 * between, text widths and heights are estimated to fit columns and pictures to the page. The
 * fitting calls and refreshTableOfContents change the Document, so they have to run before
 * packageBytes, which reads it as it stands.
 */
#include "platform/document/docx.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>

#include "forms/text.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/pictures.h"
#include "platform/zip/package.h"

namespace platform::docx {

namespace {

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::int64_t kEmuPerTwip = 635;
constexpr std::int64_t kEmuPerInch = 914400;

// Text as an XML part holds it, appended to `out`: the markup characters
// as references, control characters other than tab dropped, and what no
// XML file may hold as U+FFFD.
void escapeInto(std::string& out, std::string_view text) {
  // Declared outside the choice below because `s` views this string when the text had to be
  // mapped; otherwise `s` views the caller's text and nothing is copied.
  std::string mapped;
  const std::string_view s = xmlSafe(text) ? text : std::string_view(mapped = xmlSafeText(text));
  out.reserve(out.size() + s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // The quote is escaped too, so the same function serves attribute values and element text.
      case '"': out += "&quot;"; break;
      default:
        // Control characters other than tab cannot stand in XML.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') break;
        out += c;
    }
  }
}

std::string num(long v) { return std::to_string(v); }
// Font sizes are stored in half points. Adding 0.5 before the cut to a whole number rounds to the
// nearest: 10.5 pt gives 21, 10.3 pt gives 20.6 + 0.5 and so 21 as well. Sizes are taken to be
// zero or more.
long halfPoints(double pt) { return static_cast<long>(pt * 2 + 0.5); }
const char* alignName(Align a) { return a == Align::Center ? "center" : a == Align::Right ? "right" : "left"; }

// Text to be escaped as it is written.
struct Text {
  // A view, not a copy: the text has to live until the expression that writes it is done.
  std::string_view s;
};

// A part's XML written onto the end of one text, piece after piece: markup
// as it stands, a whole number in decimal, a Text escaped.
class Markup {
 public:
  explicit Markup(std::string& out) : out_(out) {}
  Markup& operator<<(std::string_view s) {
    out_.append(s);
    return *this;
  }
  Markup& operator<<(Text t) {
    escapeInto(out_, t.s);
    return *this;
  }
  // A bool or a char is refused at compile time, since printing it as a number would hide a
  // mistake in the markup.
  template <class N>
  requires(std::is_integral_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>) Markup& operator<<(N v) {
    // The longest 64-bit number, with its sign, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out_.append(digits, end);
    return *this;
  }

 private:
  // Holding a reference lets several Markup objects write to one text. Each appends at the current
  // end, so their pieces come out in the order of the calls.
  std::string& out_;
};

// An element that is on, or off (w:val="0").
void onOff(Markup& x, const char* tag, bool on) { x << "<w:" << tag << (on ? "/>" : " w:val=\"0\"/>"); }

// Reads two bytes, the high one first: 0x01 0x2C gives 300. The casts to unsigned char stop bytes
// from 0x80 up from being sign-extended. There is no range check, so the caller has to know that i
// + 1 lies inside the text.
std::uint16_t be16(std::string_view b, std::size_t i) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]));
}
// As be16, for four bytes: i + 3 has to lie inside the text.
std::uint32_t be32(std::string_view b, std::size_t i) {
  return (static_cast<std::uint32_t>(be16(b, i)) << 16) | be16(b, i + 2);
}

// Size and density from the JPEG markers (JFIF density; SOFn size).
bool jpegInfo(std::string_view b, Picture& p) {
  // A JPEG starts with the bytes FF D8. False sends pictureFromBytes on to try PNG.
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8) return false;
  std::size_t i = 2;
  // `i` stands on the FF of a marker at the start of each round. The four bytes the loop asks for
  // are the marker and the length that may follow it.
  while (i + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
    const unsigned char m = static_cast<unsigned char>(b[i + 1]);
    // A marker may be preceded by any number of FF fill bytes; step over them one at a time.
    if (m == 0xFF) {
      ++i;
      continue;
    }
    // These markers stand alone: no length follows them, so reading one would take the next marker
    // for a size.
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker. With i = 2 and len = 16 the payload
    // is the 14 bytes from 6, and the next marker stands at 20. A length below 2 would make len -
    // 2 wrap around, and one beyond the end would read past the data.
    const std::size_t len = be16(b, i + 2);
    if (len < 2 || i + 2 + len > b.size()) return false;
    const std::string_view seg = b.substr(i + 4, len - 2);
    // The payload holds the five-byte name, two version bytes, the unit at 7 and the densities at
    // 8 and 10, hence at least 12 bytes. Any other unit than 1 or 2 gives no absolute density,
    // only a ratio, and leaves the picture's density as it was.
    if (m == 0xE0 && seg.size() >= 12 && seg.substr(0, 5) == std::string_view("JFIF\0", 5)) {
      const int units = static_cast<unsigned char>(seg[7]);
      const double x = be16(seg, 8), y = be16(seg, 10);
      if (x > 0 && y > 0 && units == 1) {
        p.dpiX = x;
        p.dpiY = y;
      } else if (x > 0 && y > 0 && units == 2) {
        // Dots per centimetre become dots per inch: 118 gives 299.72.
        p.dpiX = x * 2.54;
        p.dpiY = y * 2.54;
      }
    }
    // The frame headers lie in C0 to CF, but C4, C8 and CC in that range are other segments and
    // carry no picture size.
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof && seg.size() >= 5) {
      // Byte 0 of the frame header is the sample precision; the height comes before the width.
      p.height = be16(seg, 1);
      p.width = be16(seg, 3);
      return p.width > 0 && p.height > 0;
    }
    // The frame header comes before the scan data, so once a scan or the end of the image is
    // reached without one there is no size to find.
    if (m == 0xDA || m == 0xD9) return false;
    i += 2 + len;
  }
  return false;
}

bool pngInfo(std::string_view b, Picture& p) {
  // 33 bytes are the 8 of the signature and the 25 of the complete header chunk, which comes first
  // in a PNG. That is why the sizes can be read at the fixed offsets 16 and 20.
  if (b.size() < 33 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return false;
  // A side of 2^31 or more turns negative in the cast and is then refused by the test for more
  // than zero at the end.
  p.width = static_cast<int>(be32(b, 16));
  p.height = static_cast<int>(be32(b, 20));
  std::size_t i = 8;
  // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum: 12 bytes
  // more than its length says. This walk looks for the density only, so ending it early still
  // leaves a usable size.
  while (i + 12 <= b.size()) {
    const std::uint32_t len = be32(b, i);
    const std::string_view type = b.substr(i + 4, 4);
    if (i + 12 + len > b.size()) break;
    // The chunk's data starts at i + 8 with the two densities; the unit byte follows at i + 16.
    // Unit 1 is the metre, so 11811 dots become 11811 * 0.0254, about 300 per inch.
    if (type == "pHYs" && len >= 9 && b[i + 16] == 1) {
      const double x = be32(b, i + 8), y = be32(b, i + 12);
      if (x > 0 && y > 0) {
        p.dpiX = x * 0.0254;
        p.dpiY = y * 0.0254;
      }
    }
    // The density chunk has to come before the image data, so nothing of interest follows.
    if (type == "IDAT") break;
    i += 12 + len;
  }
  // An oversized PNG counts as not readable here, and pictureFromBytes hands it to the decoder; a
  // JPEG's upper limit is tested there instead.
  return p.width > 0 && p.height > 0 && p.width <= kMaxPictureSide && p.height <= kMaxPictureSide;
}

// The properties of a run as one element, or an empty text if the format sets nothing, so that the
// run then takes everything from its paragraph style. The children stand in the order the schema
// prescribes; a new property has to go in at its own place.
std::string runProps(const RunFormat& f) {
  constexpr std::string_view kOpen = "<w:rPr>";
  std::string out(kOpen);
  Markup x(out);
  if (!f.font.empty())
    x << "<w:rFonts w:ascii=\"" << Text{f.font} << "\" w:hAnsi=\"" << Text{f.font} << "\" w:eastAsia=\"" << Text{f.font}
      << "\"/>";
  if (f.bold) x << "<w:b/><w:bCs/>";
  if (f.size > 0) x << "<w:sz w:val=\"" << halfPoints(f.size) << "\"/><w:szCs w:val=\"" << halfPoints(f.size) << "\"/>";
  // Single, in the automatic colour (the default: LibreOffice drops an
  // underline that names the automatic colour).
  if (f.underline) x << "<w:u w:val=\"single\"/>";
  if (out.size() == kOpen.size()) return {};  // no property: no element
  x << "</w:rPr>";
  return out;
}

// The relationships of one part, each kept as finished XML. Ids have to be unique within the part
// only, so two parts may both have an rId1.
struct Rels {
  std::vector<std::string> entries;
  // A relationship under the next free "rIdN", or under `id`.
  std::string add(const std::string& type, const std::string& target, bool external = false, std::string id = {}) {
    // Generated ids start at rId1. An id given by the caller is used as it stands and does not
    // move the counter on.
    if (id.empty()) id = "rId" + num(++counted);
    std::string& e = entries.emplace_back();
    // The last quote closes whichever attribute comes last. For an external target the middle
    // piece therefore closes Target itself and leaves the value of TargetMode open.
    Markup(e) << "<Relationship Id=\"" << id << "\" Type=\"" << kRelType << type << "\" Target=\"" << Text{target}
              << (external ? "\" TargetMode=\"External" : "") << "\"/>";
    return id;
  }
  long counted = 0;
  std::string xml() const {
    std::string out;
    Markup x(out);
    x << kHead << "<Relationships xmlns=\"" << kRelNs << "\">";
    for (const auto& e : entries) x << e;
    x << "</Relationships>";
    return out;
  }
};

// Writes one part (document, header or footer) onto the end of its text,
// with its relationships.
class PartWriter {
 public:
  // Everything is held by reference: the document, the Rels, the picture names and the text have
  // to outlive the writer.
  PartWriter(const Document& d, Rels& rels, std::vector<std::string>& pictureTargets, int& drawingId, std::string& out)
      : d_(d), rels_(rels), targets_(pictureTargets), drawingId_(drawingId), x_(out) {}

  // The children of the paragraph properties are written in schema order. Normal is left out
  // because styleXml marks it as the default style, which a paragraph without a style name takes
  // anyway.
  void paragraph(const Paragraph& p, bool pageBreakBefore = false) {
    x_ << "<w:p><w:pPr>";
    if (p.style != "Normal" && !p.style.empty()) x_ << "<w:pStyle w:val=\"" << Text{p.style} << "\"/>";
    if (pageBreakBefore) x_ << "<w:pageBreakBefore/>";
    if (p.autoSpacingOff) x_ << "<w:spacing w:beforeAutospacing=\"0\" w:afterAutospacing=\"0\"/>";
    if (p.leftIndent) x_ << "<w:ind w:left=\"" << *p.leftIndent << "\"/>";
    if (p.align) x_ << "<w:jc w:val=\"" << alignName(*p.align) << "\"/>";
    x_ << "</w:pPr>";
    // The runs use no bookmark ids, so the id written here is still current at the closing
    // element, and it is the closing element that moves it on.
    if (!p.bookmark.empty())
      x_ << "<w:bookmarkStart w:id=\"" << bookmarkId_ << "\" w:name=\"" << Text{p.bookmark} << "\"/>";
    for (const Run& r : p.runs) run(r);
    if (!p.bookmark.empty()) x_ << "<w:bookmarkEnd w:id=\"" << bookmarkId_++ << "\"/>";
    x_ << "</w:p>";
  }

  void run(const Run& r) {
    const std::string props = runProps(r.format);
    switch (r.kind) {
      case Run::Kind::Text: {
        // Start of the piece not yet written. The loop goes one step past the last character so
        // that the final piece takes the same path: "a" tab "b" becomes three runs, a tab alone
        // becomes one, and an empty text writes nothing.
        std::size_t start = 0;
        // Tabs inside a text become tab characters of the run.
        for (std::size_t i = 0; i <= r.text.size(); ++i) {
          if (i == r.text.size() || r.text[i] == '\t') {
            // Without the space attribute a reader may drop blanks at either end of a piece.
            if (i > start)
              x_ << "<w:r>" << props << "<w:t xml:space=\"preserve\">"
                 << Text{std::string_view(r.text).substr(start, i - start)} << "</w:t></w:r>";
            if (i < r.text.size()) x_ << "<w:r>" << props << "<w:tab/></w:r>";
            start = i + 1;
          }
        }
        return;
      }
      case Run::Kind::PageBreak:
        x_ << "<w:r>" << props << "<w:br w:type=\"page\"/></w:r>";
        return;
      case Run::Kind::Field:
        x_ << "<w:r>" << props << "<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r>" << props
           << "<w:instrText xml:space=\"preserve\">" << Text{r.text} << "</w:instrText></w:r><w:r>" << props
           << "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r>" << props << "<w:t>0</w:t></w:r><w:r>" << props
           << "<w:fldChar w:fldCharType=\"end\"/></w:r>";
        return;
      case Run::Kind::Picture: {
        // Document::pictureRun also returns a run for an index that does not exist; such a run is
        // left out here.
        if (r.picture < 0 || r.picture >= static_cast<int>(d_.pictures.size())) return;
        // Each use gets its own relationship, so a picture shown twice has two ids that point to
        // the same media part.
        const std::string rid = rels_.add("image", "media/" + targets_[static_cast<std::size_t>(r.picture)]);
        const int id = ++drawingId_;
        // The size is given twice, once as the space in the line and once as the size of the
        // shape. Both have to agree, or the picture is drawn stretched within its space.
        auto extent = [&] { x_ << "cx=\"" << r.cx << "\" cy=\"" << r.cy << "\""; };
        x_ << "<w:r>" << props << "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent ";
        extent();
        x_ << "/><wp:docPr id=\"" << id << "\" name=\"Picture " << id
           << "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
              "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
              "<pic:pic><pic:nvPicPr><pic:cNvPr id=\""
           << id << "\" name=\"image" << id << "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\""
           << rid
           << "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
              "<a:ext ";
        extent();
        x_ << "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
              "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
        return;
      }
    }
  }

  void table(const Table& t) {
    long total = 0;
    // The table's width is the sum of its columns, which the fixed layout below then takes
    // literally instead of fitting the columns to their content.
    for (int w : t.widths) total += w;
    x_ << "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"" << total
       << "\" w:type=\"dxa\"/><w:tblInd w:w=\"" << t.indent
       << "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/><w:tblLook w:val=\"04A0\"/></w:tblPr><w:tblGrid>";
    for (int w : t.widths) x_ << "<w:gridCol w:w=\"" << w << "\"/>";
    x_ << "</w:tblGrid>";
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const auto& row = t.rows[r];
      // Keeps a row from being divided between two pages.
      x_ << "<w:tr><w:trPr><w:cantSplit/>";
      // The first headerRows rows are repeated at the top of each page the table runs on to.
      if (static_cast<long>(r) < t.headerRows) x_ << "<w:tblHeader/>";
      x_ << "</w:trPr>";
      // The grid column the next cell starts in. With widths 1000, 2000 and 3000, a cell of span 2
      // takes 3000 and leaves `grid` at 2 for the next. Spans that reach beyond the last column
      // add no width.
      std::size_t grid = 0;
      for (const Cell& cell : row) {
        long width = 0;
        for (int k = 0; k < cell.span && grid < t.widths.size(); ++k) width += t.widths[grid++];
        x_ << "<w:tc><w:tcPr><w:tcW w:w=\"" << width << "\" w:type=\"dxa\"/>";
        if (cell.span > 1) x_ << "<w:gridSpan w:val=\"" << cell.span << "\"/>";
        if (cell.vmerge == Cell::Merge::Restart) x_ << "<w:vMerge w:val=\"restart\"/>";
        // A cell covered from above is still written: the file format expects it in its row,
        // marked as continuing the merge.
        if (cell.vmerge == Cell::Merge::Continue) x_ << "<w:vMerge/>";
        if (cell.vcenter) x_ << "<w:vAlign w:val=\"center\"/>";
        x_ << "</w:tcPr>";
        // The format wants at least one paragraph in a cell. The cells made by Writer::insertTable
        // start with one.
        for (const Paragraph& p : cell.paragraphs) paragraph(p);
        x_ << "</w:tc>";
      }
      x_ << "</w:tr>";
    }
    x_ << "</w:tbl>";
  }

  // Foreign XML, as it was taken over (its references already name the
  // relationships of foreignRelations); a heading gets its bookmark, before
  // the runs (at bookmarkAt) and before the paragraph's end.
  void foreign(const ForeignBlock& b) {
    if (b.bookmark.empty() || !b.paragraph) {
      x_ << b.xml;
      return;
    }
    // Taken once, before either lambda runs, so that both ends carry the same id.
    const long id = bookmarkId_++;
    auto start = [&] { x_ << "<w:bookmarkStart w:id=\"" << id << "\" w:name=\"" << Text{b.bookmark} << "\"/>"; };
    auto stop = [&] { x_ << "<w:bookmarkEnd w:id=\"" << id << "\"/>"; };
    const std::string_view xml = b.xml;
    // The closing tag has 6 characters. For an XML text of 17 characters with bookmarkAt 5, the
    // first 5 go out, then the bookmark's start, the next 6, its end and the closing tag. The
    // bound on bookmarkAt keeps the length in the second substr from wrapping below zero.
    if (xml.ends_with("</w:p>") && b.bookmarkAt <= xml.size() - 6) {
      x_ << xml.substr(0, b.bookmarkAt);
      start();
      x_ << xml.substr(b.bookmarkAt, xml.size() - 6 - b.bookmarkAt);
      stop();
      x_ << "</w:p>";
    } else if (xml.ends_with("/>")) {  // <w:p/>: an empty paragraph
      // The self-closing tag is opened up so that the bookmark can stand inside the paragraph.
      x_ << xml.substr(0, xml.size() - 2) << ">";
      start();
      stop();
      x_ << "</w:p>";
    } else {
      // XML that ends in any other way, or whose bookmarkAt lies too far on, is written unchanged
      // and gets no bookmark.
      x_ << xml;
    }
  }

  // One field spread over all entry paragraphs: it begins in the first and ends in the last, so
  // updating it replaces the whole list. The dirty flag asks the word processor to recompute it
  // when page numbers are missing.
  void toc(const TableOfContents& t) {
    auto begin = [&] {
      x_ << "<w:r><w:fldChar w:fldCharType=\"begin\" w:dirty=\"" << (d_.tocNeedsUpdate() ? "true" : "false")
         << "\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" << Text{"TOC \\o \""} << t.upper << "-" << t.lower
         << Text{"\" \\h \\z \\u"} << "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    };
    constexpr std::string_view end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    // Without entries there is no paragraph to carry the field, so one is made that holds both its
    // begin and its end.
    if (t.entries.empty()) {
      x_ << "<w:p>";
      begin();
      x_ << end << "</w:p>";
      return;
    }
    for (std::size_t i = 0; i < t.entries.size(); ++i) {
      const TocEntry& e = t.entries[i];
      // stylesXml defines TOC1 to TOC9 only, so other levels are drawn to the nearest of these.
      const int level = std::clamp(e.level, 1, 9);
      x_ << "<w:p><w:pPr><w:pStyle w:val=\"TOC" << level << "\"/></w:pPr>";
      if (i == 0) begin();
      // The anchor has to be the very name of the heading's bookmark, which is why headings and
      // assignBookmarks number alike.
      x_ << "<w:hyperlink w:anchor=\"" << Text{e.bookmark} << "\" w:history=\"1\"><w:r><w:t xml:space=\"preserve\">"
         << Text{e.text} << "</w:t></w:r><w:r><w:tab/></w:r>";
      if (!e.page.empty()) x_ << "<w:r><w:t>" << Text{e.page} << "</w:t></w:r>";
      x_ << "</w:hyperlink>";
      if (i + 1 == t.entries.size()) x_ << end;
      x_ << "</w:p>";
    }
  }

 private:
  const Document& d_;
  Rels& rels_;
  std::vector<std::string>& targets_;
  // One counter for the whole package, so that drawing ids do not repeat between headers, footers
  // and body.
  int& drawingId_;
  Markup x_;
  // The next bookmark id of this part, used by paragraphs and foreign headings alike.
  long bookmarkId_ = 0;
};

// Opens the root element and leaves it open; the caller writes the closing tag. The fixed prefixes
// are those PartWriter's markup uses. `more` must not name one of them again, because a repeated
// attribute makes the XML malformed.
void partOpen(Markup& x, const char* tag, const std::vector<std::pair<std::string, std::string>>& more = {}) {
  x << kHead << "<w:" << tag << " xmlns:w=\"" << kW << "\" xmlns:r=\"" << kR
    << "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
       " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
       " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
  for (const auto& [prefix, uri] : more) x << " xmlns:" << prefix << "=\"" << Text{uri} << "\"";
  x << ">";
}

// Properties are written out even where they are off. A property left out would be taken from the
// parent style or the document defaults, and the style would look different depending on what it
// is based on.
void styleXml(Markup& x, const Style& s) {
  const bool isDefault = s.id == "Normal";
  x << "<w:style w:type=\"paragraph\"" << (isDefault ? " w:default=\"1\"" : "") << " w:styleId=\"" << Text{s.id}
    << "\"><w:name w:val=\"" << Text{s.name} << "\"/>";
  if (!s.alias.empty()) x << "<w:aliases w:val=\"" << Text{s.alias} << "\"/>";
  if (!s.basedOn.empty()) x << "<w:basedOn w:val=\"" << Text{s.basedOn} << "\"/>";
  // A style that names no successor is followed by itself.
  x << "<w:next w:val=\"" << Text{s.next.empty() ? s.id : s.next} << "\"/>";
  if (s.outlineLevel > 0) x << "<w:uiPriority w:val=\"9\"/>";
  x << "<w:qFormat/><w:pPr>";
  onOff(x, "keepNext", s.keep);
  onOff(x, "keepLines", s.keep);
  x << "<w:pageBreakBefore w:val=\"0\"/><w:widowControl w:val=\"0\"/><w:suppressLineNumbers w:val=\"0\"/>"
       "<w:suppressAutoHyphens w:val=\"0\"/><w:kinsoku/><w:wordWrap/><w:overflowPunct/><w:topLinePunct w:val=\"0\"/>"
       "<w:autoSpaceDE/><w:autoSpaceDN/><w:adjustRightInd/><w:snapToGrid/>"
       "<w:spacing w:before=\"0\" w:beforeLines=\"0\" w:beforeAutospacing=\"0\" w:after=\"0\" w:afterLines=\"0\""
       " w:afterAutospacing=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
       "<w:ind w:left=\"0\" w:leftChars=\"0\" w:right=\"0\" w:rightChars=\"0\" w:firstLine=\"0\" "
       "w:firstLineChars=\"0\"/>"
       "<w:contextualSpacing w:val=\"0\"/><w:mirrorIndents w:val=\"0\"/><w:suppressOverlap w:val=\"0\"/>";
  x << "<w:jc w:val=\"" << alignName(s.align) << "\"/>";
  x << "<w:textAlignment w:val=\"auto\"/><w:textboxTightWrap w:val=\"none\"/>";
  // The file counts outline levels from 0, so level 1 is written as 0; 9 stands for body text and
  // keeps the style out of the outline.
  x << "<w:outlineLvl w:val=\"" << (s.outlineLevel > 0 ? s.outlineLevel - 1 : 9) << "\"/>";
  x << "</w:pPr><w:rPr>";
  // These names lead to the major and minor fonts in themeXml; the Latin typeface is chosen there,
  // while the East Asian one is named directly.
  const char* theme = s.latinHeadingFont ? "majorHAnsi" : "minorHAnsi";
  x << "<w:rFonts w:asciiTheme=\"" << theme << "\" w:hAnsiTheme=\"" << theme << "\" w:eastAsia=\""
    << Text{s.eastAsiaFont} << "\" w:cstheme=\"minorBidi\"/>";
  onOff(x, "b", s.bold);
  onOff(x, "bCs", s.bold);
  x << "<w:i w:val=\"0\"/><w:iCs w:val=\"0\"/><w:caps w:val=\"0\"/><w:smallCaps w:val=\"0\"/><w:strike w:val=\"0\"/>"
       "<w:dstrike w:val=\"0\"/><w:outline w:val=\"0\"/><w:shadow w:val=\"0\"/><w:emboss w:val=\"0\"/>"
       "<w:imprint w:val=\"0\"/><w:snapToGrid/><w:vanish w:val=\"0\"/><w:color w:val=\"auto\"/><w:w w:val=\"100\"/>"
       "<w:kern w:val=\""
    << halfPoints(s.kerning) << "\"/>";
  x << "<w:sz w:val=\"" << halfPoints(s.size) << "\"/><w:szCs w:val=\"" << halfPoints(s.size) << "\"/>";
  x << "<w:u w:val=\"none\"/><w:effect w:val=\"none\"/><w:vertAlign w:val=\"baseline\"/><w:em w:val=\"none\"/>";
  x << "</w:rPr></w:style>";
}

std::string stylesXml(const Document& d) {
  std::string out;
  Markup x(out);
  // The defaults apply where no style says otherwise. Sizes are in half points, so 21 is 10.5 pt.
  x << kHead << "<w:styles xmlns:w=\"" << kW
    << "\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
       "w:hAnsiTheme=\"minorHAnsi\" w:eastAsia=\"宋体\" w:cstheme=\"minorBidi\"/><w:kern w:val=\"2\"/>"
       "<w:sz w:val=\"21\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" "
       "w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>";
  for (const Style& s : d.styles) styleXml(x, s);
  // The grid table and the table-of-contents entry styles.
  x << "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
       "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
       "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
       "</w:tblCellMar></w:tblPr></w:style>"
       "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:basedOn "
       "w:val=\"TableNormal\"/>"
       "<w:tblPr><w:tblBorders>";
  // Border widths count eighths of a point, so 4 is half a point. fitColumnsToWords allows for
  // these borders and for the 108-twip cell margins above, so a change here has to be made there
  // too.
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    x << "<w:" << side << " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
  x << "</w:tblBorders></w:tblPr></w:style>";
  // An entry's page number sits at a right-aligned tab on the edge of the text, reached by a
  // dotted line. Each level is indented 420 twips more than the one before: level 3 starts at 840.
  for (int level = 1; level <= 9; ++level) {
    x << "<w:style w:type=\"paragraph\" w:styleId=\"TOC" << level << "\"><w:name w:val=\"toc " << level
      << "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"39\"/><w:pPr>"
         "<w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\""
      << d.page.textWidth() << "\"/></w:tabs><w:ind w:left=\"" << (level - 1) * 420 << "\"/></w:pPr></w:style>";
  }
  // Finished style elements, written as they are after the document's own.
  for (const std::string& f : d.foreignStyles) x << f;
  x << "</w:styles>";
  return out;
}

// The same for each document, so it is put together on the first call and then kept; callers get a
// reference to that one text.
const std::string& themeXml() {
  static const std::string theme =
      std::string(kHead) +
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\"><a:themeElements>"
      "<a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
      "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"44546A\"/></a:dk2>"
      "<a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>"
      "<a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3>"
      "<a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4><a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5>"
      "<a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6><a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink>"
      "<a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink></a:clrScheme>"
      "<a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"Calibri Light\"/><a:ea typeface=\"\"/>"
      "<a:cs typeface=\"\"/><a:font script=\"Hans\" typeface=\"宋体\"/></a:majorFont><a:minorFont>"
      "<a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/><a:font script=\"Hans\" "
      "typeface=\"宋体\"/></a:minorFont></a:fontScheme>"
      "<a:fmtScheme name=\"Office\"><a:fillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
      "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/>"
      "</a:solidFill></a:fillStyleLst><a:lnStyleLst><a:ln w=\"6350\"><a:solidFill><a:schemeClr val=\"phClr\"/>"
      "</a:solidFill></a:ln><a:ln w=\"12700\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
      "<a:ln w=\"19050\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln></a:lnStyleLst>"
      "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>"
      "</a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
      "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/>"
      "</a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme>"
      "</a:themeElements></a:theme>";
  return theme;
}

}  // namespace

// Only text runs count: pictures, page breaks and fields contribute nothing, not even a blank.
std::string Paragraph::text() const {
  std::string t;
  for (const Run& r : runs)
    if (r.kind == Run::Kind::Text) t += r.text;
  return t;
}

// Paragraphs are joined by the carriage return that appendText splits at.
std::string Cell::text() const {
  std::string t;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i) t += '\r';
    t += paragraphs[i].text();
  }
  return t;
}

// Row and column count from 1, and the column counts the cells of that row, not grid columns:
// after mergeRight the cells further right have lower numbers. Anything outside gives null. The
// pointer holds only until the row or the table gains or loses cells.
Cell* Table::cell(int row, int col) {
  if (row < 1 || row > rowCount() || col < 1 || col > static_cast<int>(rows[static_cast<std::size_t>(row - 1)].size()))
    return nullptr;
  return &rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
}

// A carriage return starts a new paragraph. For "a", return, "b" the "a" joins the cell's last
// paragraph and "b" stands in a new one; a return at the end leaves an empty paragraph. A cell
// that does not exist is passed over without notice. The cell needs a paragraph to start from.
void Table::appendText(int row, int col, std::string_view text) {
  Cell* c = cell(row, col);
  if (!c) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t cr = text.find('\r', start);
    const std::string_view piece = text.substr(start, cr == std::string_view::npos ? text.npos : cr - start);
    if (!piece.empty()) {
      Paragraph& p = c->paragraphs.back();
      // The format comes from the empty run that Writer::insertTable puts into cellFormat, so cell
      // text looks like the text typed around the table.
      const RunFormat f = cellFormat.runs.empty() ? RunFormat{} : cellFormat.runs.front().format;
      // Text in the same format extends the last run instead of adding one, which keeps a word
      // typed in pieces in one run.
      if (!p.runs.empty() && p.runs.back().kind == Run::Kind::Text && p.runs.back().format == f)
        p.runs.back().text += piece;
      else
        p.runs.push_back(Run{Run::Kind::Text, std::string(piece), f});
    }
    if (cr == std::string_view::npos) break;
    // A copy without its runs, so style and alignment carry over. It is complete before push_back,
    // which may move the paragraphs in memory.
    Paragraph next = c->paragraphs.back();
    next.runs.clear();
    c->paragraphs.push_back(std::move(next));
    start = cr + 1;
  }
}

// Both ends are included: column 1 from row 2 to 4 makes row 2 the start and rows 3 and 4 its
// continuation. A range of one row clears the merge instead. Rows that have no such cell are
// skipped, and the text of the covered cells stays in the model.
void Table::mergeDown(int col, int first, int last) {
  for (int r = first; r <= last; ++r)
    if (Cell* c = cell(r, col)) c->vmerge = first == last ? Cell::Merge::None : r == first ? Cell::Merge::Restart : Cell::Merge::Continue;
}

// `count` is how many cells to the right are taken in, cut off at the end of the row. The cells
// taken in are removed together with their text.
void Table::mergeRight(int row, int col, int count) {
  Cell* c = cell(row, col);
  if (!c || count <= 0) return;
  auto& cells = rows[static_cast<std::size_t>(row - 1)];
  // The column counts from 1, so as an index it already names the cell to the right of `c`.
  const std::size_t first = static_cast<std::size_t>(col);
  const std::size_t last = std::min(cells.size(), first + static_cast<std::size_t>(count));
  // The spans are added up before the cells go, so the row still covers the same grid columns.
  // Erasing behind `c` leaves the pointer valid.
  for (std::size_t i = first; i < last; ++i) c->span += cells[i].span;
  cells.erase(cells.begin() + static_cast<long>(first), cells.begin() + static_cast<long>(last));
}

// Paragraphs that appendText adds later copy the one before them and so are centred as well.
void Table::centreAll() {
  cellFormat.align = Align::Center;
  for (auto& row : rows)
    for (Cell& c : row) {
      c.vcenter = true;
      for (Paragraph& p : c.paragraphs) p.align = Align::Center;
    }
}

// JPEG and PNG keep their bytes; any other format is decoded and stored as PNG. On failure the
// result is empty.
std::optional<Picture> pictureFromBytes(std::string bytes, std::string* error) {
  Picture p;
  const bool jpeg = jpegInfo(bytes, p);
  const bool asIs = jpeg || pngInfo(bytes, p);
  if (asIs) {
    // The extension becomes the ending of the media part, and packageBytes has to declare a
    // content type for it.
    p.extension = jpeg ? "jpeg" : "png";
  } else {
    auto decoded = decodePicture(bytes, error);
    if (!decoded) return std::nullopt;
    auto png = encodePng(*decoded, error);
    if (!png) return std::nullopt;
    // Start afresh: the attempts above may have stored a size or density before giving up.
    p = Picture{};
    p.width = decoded->width;
    p.height = decoded->height;
    p.extension = "png";
    bytes = std::move(*png);
  }
  if (p.width > kMaxPictureSide || p.height > kMaxPictureSide) {
    if (error) *error = "图片过大";
    return std::nullopt;
  }
  // A JPEG or PNG file goes in unchanged once it has been read through: a
  // damaged one is refused here, not left broken in the document.
  if (asIs && !checkPicture(bytes, error)) return std::nullopt;
  p.bytes = std::move(bytes);
  return p;
}

std::optional<Picture> readPicture(const std::filesystem::path& file, std::string* error) {
  // Judged by its size before it is read.
  auto bytes = readFile(file, error, zip::kMaxPackageFile);
  if (!bytes) return std::nullopt;
  return pictureFromBytes(std::move(*bytes), error);
}

// Runs and foreign relations refer to pictures by this index, counted from 0, so a picture in use
// must not be moved or removed.
int Document::addPicture(Picture p) {
  pictures.push_back(std::move(p));
  return static_cast<int>(pictures.size()) - 1;
}

Run Document::pictureRun(int index) const {
  Run r;
  r.kind = Run::Kind::Picture;
  r.picture = index;
  // PartWriter::run leaves out a run with such an index, so a wrong index costs the picture but
  // does not break the document.
  if (index < 0 || index >= static_cast<int>(pictures.size())) return r;
  const Picture& p = pictures[static_cast<std::size_t>(index)];
  // Pixels over density give inches; without a density 96 is assumed. 1920 by 1080 pixels at 96
  // come to 18288000 by 10287000 EMU. In a text width of 9000 twips, 5715000 EMU, that shrinks to
  // 5715000 by 3214688.
  double cx = p.width * static_cast<double>(kEmuPerInch) / (p.dpiX > 0 ? p.dpiX : 96);
  double cy = p.height * static_cast<double>(kEmuPerInch) / (p.dpiY > 0 ? p.dpiY : 96);
  const double maxWidth = static_cast<double>(page.textWidth()) * kEmuPerTwip;
  if (cx > maxWidth) {
    // The height goes first because it needs the width from before the cut.
    cy = cy * maxWidth / cx;
    cx = maxWidth;
  }
  r.cx = static_cast<std::int64_t>(cx + 0.5);
  r.cy = static_cast<std::int64_t>(cy + 0.5);
  return r;
}

namespace {

// Page-fitting estimates, generous so that what is fitted stays on its
// page in any of the fonts a document is shown with: a line of CJK text
// takes about 1.45 em (Noto CJK's ascent and descent), 0.3 em of it below
// the baseline; an ideograph or full-width form is 1 em wide, any other
// character at most 0.7 em (a bold Latin digit).
constexpr double kLineEm = 1.5;
constexpr double kDescentEm = 0.3;
constexpr double kNarrowEm = 0.7;

// Two Latin letters and one ideograph count as 0.7 + 0.7 + 1.0 = 2.4 em.
double textEm(std::string_view s) {
  double em = 0;
  for (char32_t c : forms::toU32(s)) em += c >= 0x2E80 ? 1.0 : kNarrowEm;  // the CJK and full-width blocks from U+2E80
  return em;
}

// The height of a paragraph set in `width` twips.
int paragraphHeight(const Document& d, const Paragraph& p, int width) {
  // A style id that is not found counts as 12 pt.
  const Style* s = d.style(p.style);
  const double base = s ? s->size : 12;
  // The largest font size in points, and in twips the width of all runs as if set on a single line
  // and the height of the tallest picture.
  double size = 0, line = 0, picture = 0;
  for (const Run& r : p.runs) {
    if (r.kind == Run::Kind::Picture) {
      picture = std::max(picture, static_cast<double>(r.cy) / kEmuPerTwip);
      line += static_cast<double>(r.cx) / kEmuPerTwip;
    } else if (r.kind == Run::Kind::Text || r.kind == Run::Kind::Field) {
      const double pt = r.format.size > 0 ? r.format.size : base;
      size = std::max(size, pt);
      line += textEm(r.text) * pt * 20;
    }
  }
  if (size == 0) size = base;
  const double lineHeight = kLineEm * size * 20;
  // 50 ideographs at 12 pt are 50 * 240 = 12000 twips, which takes 2 lines in a width of 9000; at
  // 360 twips a line the height is 720. An empty paragraph still has one line, and a width of 0 or
  // less counts as 1, so nothing is divided by zero.
  const double lines = std::max(1.0, std::ceil(line / std::max(width, 1)));
  // One line is as high as the picture plus the part of the text below the baseline; the remaining
  // lines are plain text lines.
  const double height = picture > 0 ? picture + kDescentEm * size * 20 + (lines - 1) * lineHeight : lines * lineHeight;
  return static_cast<int>(std::ceil(height));
}

// Words kept whole in table cells: the advance widths of the printable
// ASCII characters (from the blank) in DejaVu Sans and DejaVu Sans Bold, in
// 2048ths of an em (the fonts' own metrics, Debian fonts-dejavu-core). They
// are the widest of the fonts a viewer sets the document's Latin text in
// where the named ones are missing (SimSun, Calibri, Liberation and Noto
// Sans set them narrower), so a word that fits by them fits in any. Any
// other letter (Latin, Greek, Cyrillic: below U+2000) counts as an em, as
// a full-width glyph would take, and any other sign that is no ideograph
// as wide as the widest of DejaVu's ("℃", 2300). Sixteen characters a
// line, from the blank, "0", "@", "P", "`" and "p".
// clang-format off
constexpr std::uint16_t kRegularWidths[95] = {
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1024, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716,
};
// In the same order as the regular widths: 95 entries for the codes 0x20 to 0x7E, found at the
// code less 0x20.
constexpr std::uint16_t kBoldWidths[95] = {
    713, 934, 1067, 1716, 1425, 2052, 1786, 627, 936, 936, 1071, 1716, 778, 850, 778, 748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819, 819, 1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762, 762, 1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936, 748, 936, 1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891, 1466, 1458, 702, 702, 1362, 702, 2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979, 1458, 1335, 1892, 1321, 1335, 1192, 1458, 748, 1458, 1716,
};
// clang-format on
constexpr double kWidestSign = 2300, kUnitsPerEm = 2048;

// A line breaks before and after a blank or an ideograph (the CJK blocks
// from U+2E80, Hangul, the compatibility ideographs and the full-width
// forms); between any other characters it breaks only where the word is
// wider than the line.
bool breaksAround(char32_t c) {
  return c == ' ' || c == '\t' || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// What a paragraph asks of its column: its widest word in twips, and how
// many ideographs it holds at what width (the em of the largest), its runs
// at their sizes (`base` where a run has none).
struct Demand {
  double word = 0, em = 0;
  long ideographs = 0;
};
Demand demandOf(const Paragraph& p, double base) {
  Demand d;
  // Carried over from one text run to the next, since a word may change its format in the middle.
  // A run of another kind ends the word.
  double word = 0;
  for (const Run& r : p.runs) {
    if (r.kind != Run::Kind::Text) {
      word = 0;
      continue;
    }
    const double em = (r.format.size > 0 ? r.format.size : base) * 20;
    const std::uint16_t* table = r.format.bold ? kBoldWidths : kRegularWidths;
    for (char32_t c : forms::toU32(r.text)) {
      if (breaksAround(c)) {
        word = 0;
        if (c != ' ' && c != '\t') {
          ++d.ideographs;
          d.em = std::max(d.em, em);
        }
        continue;
      }
      // A regular "A" at 10.5 pt adds 1401 * 210 / 2048, about 144 twips. The table is read only
      // for codes it covers; the delete character 0x7F already falls to the full em.
      word += (c >= 0x20 && c < 0x7F ? table[c - 0x20] : c < 0x2000 ? kUnitsPerEm : kWidestSign) * em / kUnitsPerEm;
      // Compared after each character, so a word that ends with the paragraph is counted without a
      // closing step.
      d.word = std::max(d.word, word);
    }
  }
  return d;
}

}  // namespace

// Widens the columns that are narrower than their widest word and takes the width from columns
// that can spare it. The table keeps its total width as long as that spare room suffices; beyond
// it the table grows. It measures the text present at the call, so the cells have to be filled
// first.
void Document::fitColumnsToWords() {
  // What a cell's text may not use of its width: the left and right
  // margins the table style sets (108 twips) and the half-point borders a
  // viewer may set inside the cell; a word is given a point more, for the
  // viewer's rounding.
  constexpr long kCellMargins = 2 * 108 + 2 * 10, kWordSlack = 20;
  for (Block& b : body) {
    Table* t = std::get_if<Table>(&b);
    if (!t || t->widths.empty()) continue;
    std::vector<int>& w = t->widths;
    const std::size_t n = w.size();
    // What each column needs (its widest word), and the most ideographs a
    // paragraph of it holds, over the cells of one column.
    std::vector<long> need(n, 0), ideographs(n, 0), em(n, 0);
    for (const auto& row : t->rows) {
      std::size_t grid = 0;
      for (const Cell& cell : row) {
        // A merged cell's words are not charged to any single column, but the cell still moves
        // `grid` on by its span.
        if (cell.span == 1 && grid < n)
          for (const Paragraph& p : cell.paragraphs) {
            const Style* s = style(p.style);
            const Demand d = demandOf(p, s ? s->size : 12);
            // A column without words keeps a need of 0, so the other two limits below decide what
            // it may give.
            if (d.word > 0)
              need[grid] = std::max(need[grid], static_cast<long>(std::ceil(d.word)) + kCellMargins + kWordSlack);
            ideographs[grid] = std::max(ideographs[grid], d.ideographs);
            em[grid] = std::max(em[grid], static_cast<long>(std::ceil(d.em)));
          }
        grid += static_cast<std::size_t>(std::max(cell.span, 1));
      }
    }
    // A column's room: what it may give, down to its own need, by at most a
    // quarter of its width, and keeping as many ideographs on a line as it
    // holds now.
    std::vector<long> room(n, 0);
    long deficit = 0, rooms = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // A column that is itself too narrow gives nothing; its room stays 0.
      if (need[i] > w[i]) {
        deficit += need[i] - w[i];
        continue;
      }
      // A column of 2000 twips keeps at least 1500. If its fullest paragraph has 10 ideographs of
      // 210, 8 fit on a line now, so it keeps 236 + 8 * 210 = 1916 and has a room of 84. With 3
      // ideographs they need just 866, and the 1500 stands.
      long keep = std::max(need[i], (3L * w[i] + 3) / 4);
      if (em[i] > 0)
        keep = std::max(keep, kCellMargins + std::min((w[i] - kCellMargins) / em[i], ideographs[i]) * em[i]);
      rooms += room[i] = std::max(0L, w[i] - keep);
    }
    if (deficit == 0) continue;
    // The columns give in proportion to their room, the twips left over by
    // rounding coming from the roomiest.
    const long give = std::min(deficit, rooms);
    long given = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // With rooms of 300 and 100 and 101 twips to give, the shares are cut down to 75 and 25. The
      // loop below takes the missing twip from the first column, which has 225 left.
      const long take = rooms > 0 ? give * room[i] / rooms : 0;
      room[i] -= take;
      w[i] -= static_cast<int>(take);
      given += take;
    }
    for (; given < give; ++given) {
      const std::size_t roomiest = static_cast<std::size_t>(std::max_element(room.begin(), room.end()) - room.begin());
      --room[roomiest];
      --w[roomiest];
    }
    // Now the narrow columns get what they need; the columns that gave stay at or above their own
    // need.
    for (std::size_t i = 0; i < n; ++i) w[i] = static_cast<int>(std::max<long>(w[i], need[i]));
  }
}

// Only paragraphs are measured. A table, a foreign block, a table of contents or an index past the
// end gives 0. A negative indent does not widen the line.
int Document::blockHeight(std::size_t index) const {
  const Paragraph* p = index < body.size() ? std::get_if<Paragraph>(&body[index]) : nullptr;
  if (!p) return 0;
  return paragraphHeight(*this, *p, page.textWidth() - std::max(0, p->leftIndent.value_or(0)));
}

// How far the header reaches below the top margin and so pushes the body down. A header that
// starts at 850 and is 720 high passes a margin of 1440 by 130 twips.
int Document::headerOverrun() const {
  int height = 0;
  for (const Paragraph& p : header) height += paragraphHeight(*this, p, page.textWidth());
  return std::max(0, page.header + height - page.top);
}

// Shrinks the pictures of the paragraph at `at` so that the blocks from `first` to `last`, both
// included, fit on one page. It never enlarges a picture, and it does nothing if that block is not
// a paragraph.
void Document::fitOnOnePage(std::size_t first, std::size_t last, std::size_t at) {
  Paragraph* p = at < body.size() ? std::get_if<Paragraph>(&body[at]) : nullptr;
  if (!p) return;
  long used = headerOverrun();
  // Blocks that blockHeight cannot measure count as 0 here.
  for (std::size_t i = first; i <= last && i < body.size(); ++i)
    if (i != at) used += blockHeight(i);
  // The picture stands on the line of its paragraph, whose text reaches
  // below the baseline.
  double size = 0;
  for (const Run& r : p->runs)
    if (r.kind == Run::Kind::Text) size = std::max(size, r.format.size);
  // The style's size is used only when no text run names one of its own.
  if (size == 0) size = style(p->style) ? style(p->style)->size : 12;
  const long room = page.textHeight() - used - static_cast<long>(std::ceil(kDescentEm * size * 20));
  if (room <= 0) return;  // the text alone fills the page: nothing a picture could give back
  const double maxCy = static_cast<double>(room) * kEmuPerTwip;
  for (Run& r : p->runs)
    if (r.kind == Run::Kind::Picture && static_cast<double>(r.cy) > maxCy) {
      // The width is scaled while the old height is still there to divide by. Each picture is held
      // to the limit by itself, not the sum of several.
      r.cx = static_cast<std::int64_t>(static_cast<double>(r.cx) * maxCy / static_cast<double>(r.cy));
      r.cy = static_cast<std::int64_t>(maxCy);
    }
}

// Gives the first style with this id, or null. The pointer holds as long as `styles` is not
// changed.
const Style* Document::style(std::string_view id) const {
  for (const Style& s : styles)
    if (s.id == id) return &s;
  return nullptr;
}

namespace {
// Heading level of a paragraph style: Heading1..9 by their number.
int headingLevel(std::string_view style) {
  // The length test rules out names such as Heading10, and the comparison heeds upper and lower
  // case.
  if (style.size() == 8 && style.substr(0, 7) == "Heading" && style[7] >= '1' && style[7] <= '9') return style[7] - '0';
  return 0;
}
}  // namespace

namespace {
// The paragraph style of a block ("" for a table) and its text.
const std::string& blockStyle(const Block& b, std::string* text = nullptr) {
  // Static, so that a reference to it can be returned for blocks without a paragraph style. For
  // those, `text` is left as it was.
  static const std::string none;
  if (const auto* p = std::get_if<Paragraph>(&b)) {
    if (text) *text = p->text();
    return p->style;
  }
  if (const auto* f = std::get_if<ForeignBlock>(&b); f && f->paragraph) {
    if (text) *text = f->text;
    return f->style;
  }
  return none;
}
}  // namespace

// Numbers the headings in body order and replaces whatever bookmark they had. The third heading
// becomes _Toc000003.
void Document::assignBookmarks() {
  int n = 0;
  for (Block& b : body) {
    if (headingLevel(blockStyle(b)) == 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "_Toc%06d", ++n);
    if (auto* p = std::get_if<Paragraph>(&b)) p->bookmark = name;
    if (auto* f = std::get_if<ForeignBlock>(&b)) f->bookmark = name;
  }
}

// The bookmark names are counted out, not read from the blocks. They match the real ones only if
// assignBookmarks ran and no heading was added or removed since; the two loops have to skip the
// same blocks.
std::vector<TocEntry> Document::headings() const {
  std::vector<TocEntry> out;
  int n = 0;
  for (const Block& b : body) {
    std::string text;
    const int level = headingLevel(blockStyle(b, &text));
    if (level == 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "_Toc%06d", ++n);
    out.push_back(TocEntry{level, text, name, {}});
  }
  return out;
}

// `pages` has one entry per heading of the whole document, including levels that a table of
// contents leaves out. Headings beyond its end get an empty page, which makes tocNeedsUpdate true.
void Document::refreshTableOfContents(const std::vector<std::string>& pages) {
  assignBookmarks();
  std::vector<TocEntry> all = headings();
  for (std::size_t i = 0; i < all.size(); ++i) all[i].page = i < pages.size() ? pages[i] : std::string();
  for (Block& b : body)
    if (auto* t = std::get_if<TableOfContents>(&b)) {
      // Rebuilt from nothing, so repeated calls do not pile up entries.
      t->entries.clear();
      for (const TocEntry& e : all)
        if (e.level >= t->upper && e.level <= t->lower) t->entries.push_back(e);
    }
}

bool Document::hasTableOfContents() const {
  return std::any_of(body.begin(), body.end(), [](const Block& b) { return std::holds_alternative<TableOfContents>(b); });
}

// One entry without a page is enough. The field is then written as dirty, and the settings ask for
// an update on opening.
bool Document::tocNeedsUpdate() const {
  for (const Block& b : body)
    if (const auto* t = std::get_if<TableOfContents>(&b))
      for (const TocEntry& e : t->entries)
        if (e.page.empty()) return true;
  return false;
}

namespace {
// A foreign block that is not a paragraph counts as a table.
bool isTable(const Block& b) {
  const auto* f = std::get_if<ForeignBlock>(&b);
  return std::holds_alternative<Table>(b) || (f && !f->paragraph);
}
}  // namespace

// Tables count from 1. A foreign table takes up a number but gives null, because its cells are not
// modelled; so the numbers agree with tableCount.
Table* Document::table(int index) {
  int n = 0;
  for (Block& b : body)
    if (isTable(b) && ++n == index) return std::get_if<Table>(&b);
  return nullptr;
}

int Document::tableCount() const { return static_cast<int>(std::count_if(body.begin(), body.end(), isTable)); }

// The order of the steps matters. docRels and `overrides` grow while headers, footers, foreign
// relations, body and numbering are handled, so the relationship part and the content types are
// written at the end. An empty text means that the package could not be written.
std::string Document::packageBytes() const {
  std::vector<std::string> targets;
  // Kept parallel to `pictures`: index 0 of a PNG becomes image1.png.
  for (std::size_t i = 0; i < pictures.size(); ++i) targets.push_back("image" + num(static_cast<long>(i) + 1) + "." + pictures[i].extension);
  int drawingId = 0;

  Rels docRels;
  docRels.add("styles", "styles.xml");
  docRels.add("settings", "settings.xml");
  docRels.add("theme", "theme/theme1.xml");
  zip::Package pkg;
  std::string overrides;

  // Writes a header or footer part. It has a Rels of its own because ids in a part are looked up
  // in that part's relationship file, which is added only if there is something in it.
  auto writePart = [&](const char* tag, const std::vector<Paragraph>& paras, const std::string& file) {
    Rels rels;
    std::string out;
    // The writer and the markup below append to the same text, so root element, paragraphs and
    // closing tag fall into place by the order of the calls.
    PartWriter w(*this, rels, targets, drawingId, out);
    Markup x(out);
    partOpen(x, tag);
    for (const Paragraph& p : paras) w.paragraph(p);
    if (paras.empty()) x << "<w:p/>";  // a part holds at least one paragraph
    x << "</w:" << tag << ">";
    pkg.set("word/" + file, std::move(out));
    if (!rels.entries.empty()) pkg.set("word/_rels/" + file + ".rels", rels.xml());
    overrides += "<Override PartName=\"/word/" + file +
                 "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." + tag + "+xml\"/>";
  };
  std::string sectRefs;
  if (!header.empty()) {
    writePart("hdr", header, "header1.xml");
    sectRefs += "<w:headerReference w:type=\"default\" r:id=\"" + docRels.add("header", "header1.xml") + "\"/>";
  }
  if (!footer.empty()) {
    writePart("ftr", footer, "footer1.xml");
    sectRefs += "<w:footerReference w:type=\"default\" r:id=\"" + docRels.add("footer", "footer1.xml") + "\"/>";
  }
  // A first page of its own: the primary header again and its own footer.
  if (firstPageFooter) {
    if (!header.empty()) {
      writePart("hdr", header, "header2.xml");
      sectRefs += "<w:headerReference w:type=\"first\" r:id=\"" + docRels.add("header", "header2.xml") + "\"/>";
    }
    writePart("ftr", *firstPageFooter, "footer2.xml");
    sectRefs += "<w:footerReference w:type=\"first\" r:id=\"" + docRels.add("footer", "footer2.xml") + "\"/>";
  }
  // The content types of header and footer parts are named after the part, not the tag.
  auto fix = [&](const std::string& from, const std::string& to) {
    // The search goes on behind the replacement, so replaced text is not scanned again. This has
    // to follow the last writePart, since it edits what those calls have collected.
    for (std::size_t at = overrides.find(from); at != std::string::npos; at = overrides.find(from, at + to.size()))
      overrides.replace(at, from.size(), to);
  };
  fix("wordprocessingml.hdr+xml", "wordprocessingml.header+xml");
  fix("wordprocessingml.ftr+xml", "wordprocessingml.footer+xml");

  // The relationships of the content taken over from other documents, under the ids it refers to.
  for (const ForeignRelation& r : foreignRelations) {
    // A picture index within range makes an image relationship, a negative one a hyperlink; an
    // index past the last picture makes none.
    if (r.picture >= 0 && r.picture < static_cast<int>(targets.size()))
      docRels.add("image", "media/" + targets[static_cast<std::size_t>(r.picture)], false, r.id);
    else if (r.picture < 0)
      docRels.add("hyperlink", r.hyperlink, true, r.id);
  }
  std::string main;
  // Shares docRels with the references above, so pictures in the body get the next free ids of the
  // same file.
  PartWriter w(*this, docRels, targets, drawingId, main);
  Markup x(main);
  partOpen(x, "document", namespaces);
  x << "<w:body>";
  // A page break alone in its paragraph before another paragraph is
  // written as that paragraph's page break before: when what comes first
  // fills its page, the break's own paragraph would begin the next page
  // and break it again, leaving that page empty.
  bool breakBefore = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const Block& b = body[i];
    if (const auto* p = std::get_if<Paragraph>(&b)) {
      // A bookmarked break keeps its own paragraph, because dropping it would lose the target of a
      // link. The last block cannot qualify either: nothing follows that could carry the break.
      const bool loneBreak = p->runs.size() == 1 && p->runs[0].kind == Run::Kind::PageBreak && p->bookmark.empty() &&
                             i + 1 < body.size() && std::holds_alternative<Paragraph>(body[i + 1]);
      if (!loneBreak) w.paragraph(*p, breakBefore);
      // A lone break is by definition followed by a paragraph, so the flag is used up in the next
      // round and cannot skip over a table.
      breakBefore = loneBreak;
    } else if (const auto* t = std::get_if<Table>(&b)) w.table(*t);
    else if (const auto* f = std::get_if<ForeignBlock>(&b)) w.foreign(*f);
    else w.toc(std::get<TableOfContents>(b));
  }
  // The section's settings close the body, with their children in schema order.
  x << "<w:sectPr>" << sectRefs << "<w:pgSz w:w=\"" << page.width << "\" w:h=\"" << page.height
    << "\"/><w:pgMar w:top=\"" << page.top << "\" w:right=\"" << page.right << "\" w:bottom=\"" << page.bottom
    << "\" w:left=\"" << page.left << "\" w:header=\"" << page.header << "\" w:footer=\"" << page.footer
    << "\" w:gutter=\"0\"/>";
  if (pageNumberStart) x << "<w:pgNumType w:fmt=\"decimal\" w:start=\"" << *pageNumberStart << "\"/>";
  x << "<w:cols w:space=\"425\"/>";
  // Without this element the word processor ignores the references of type "first" collected
  // above.
  if (firstPageFooter) x << "<w:titlePg/>";
  x << "</w:sectPr></w:body></w:document>";
  pkg.set("word/document.xml", std::move(main));
  pkg.set("word/styles.xml", stylesXml(*this));
  if (!abstractNumbers.empty() || !numbers.empty()) {
    std::string n = std::string(kHead) + "<w:numbering xmlns:w=\"" + kW + "\">";
    // The schema wants all abstract definitions before the numbers that refer to them.
    for (const std::string& a : abstractNumbers) n += a;
    for (const std::string& m : numbers) n += m;
    pkg.set("word/numbering.xml", n + "</w:numbering>");
    docRels.add("numbering", "numbering.xml");
    overrides += "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                 "wordprocessingml.numbering+xml\"/>";
  }
  pkg.set("word/theme/theme1.xml", themeXml());
  // The request to update fields is written only while page numbers are missing, so a finished
  // document opens without it.
  pkg.set("word/settings.xml",
          std::string(kHead) + "<w:settings xmlns:w=\"" + kW + "\">" +
              (tocNeedsUpdate() ? "<w:updateFields w:val=\"true\"/>" : "") +
              "<w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>"
              "<w:compat><w:ulTrailSpace/><w:compatSetting w:name=\"compatibilityMode\" "
              "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat></w:settings>");
  // Each picture is stored once, however many runs refer to it.
  for (std::size_t i = 0; i < pictures.size(); ++i) pkg.set("word/media/" + targets[i], pictures[i].bytes);
  // The numbering part was the last to add a relationship; one added after this point would not
  // reach the file.
  pkg.set("word/_rels/document.xml.rels", docRels.xml());
  pkg.set("_rels/.rels", std::string(kHead) + "<Relationships xmlns=\"" + kRelNs + "\"><Relationship Id=\"rId1\" Type=\"" +
                             kRelType + "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  const std::string ct = "application/vnd.openxmlformats-officedocument.";
  // Put at the front of the package although it is made last, when `overrides` is complete. The
  // defaults go by file ending, and the overrides name the XML parts that need a more specific
  // type.
  pkg.parts.insert(pkg.parts.begin(),
                   {"[Content_Types].xml",
                    std::string(kHead) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
                    "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/><Default Extension=\"gif\" ContentType=\"image/gif\"/>"
                    "<Default Extension=\"bmp\" ContentType=\"image/bmp\"/><Default Extension=\"tiff\" ContentType=\"image/tiff\"/>"
                    "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/><Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"" + ct + "wordprocessingml.document.main+xml\"/>"
                    "<Override PartName=\"/word/styles.xml\" ContentType=\"" + ct + "wordprocessingml.styles+xml\"/>"
                    "<Override PartName=\"/word/settings.xml\" ContentType=\"" + ct + "wordprocessingml.settings+xml\"/>"
                    "<Override PartName=\"/word/theme/theme1.xml\" ContentType=\"" + ct + "theme+xml\"/>" +
                    overrides + "</Types>"});
  auto bytes = zip::writePackage(pkg);
  return bytes ? *bytes : std::string();
}

// The package is complete in memory before the file is touched, so a failure to build it leaves an
// existing file as it was.
bool Document::save(const std::filesystem::path& file, std::string* error) const {
  const std::string bytes = packageBytes();
  if (bytes.empty()) {
    if (error) *error = "无法生成文件";
    return false;
  }
  return writeFileAtomic(file, bytes, error);
}

// ---------------------------------------------------------------------------

Writer::Writer(Document& doc) : doc_(doc) {
  // The insertion point is the body's last paragraph, so there has to be one before the first
  // call.
  if (doc_.body.empty() || !std::holds_alternative<Paragraph>(doc_.body.back())) doc_.body.emplace_back(Paragraph{});
}

// Adds a paragraph if the body ends in another kind of block. The reference points into the body
// and is void once a block is added, so callers fetch it anew. The body must not be empty.
Paragraph& Writer::current() {
  if (!std::holds_alternative<Paragraph>(doc_.body.back())) doc_.body.emplace_back(Paragraph{});
  return std::get<Paragraph>(doc_.body.back());
}

void Writer::setAlignment(Align a) { current().align = a; }

void Writer::setLeftIndent(int twips) {
  // The indent is passed on to the paragraphs that follow, as is the spacing setting.
  current().leftIndent = twips;
  current().autoSpacingOff = true;
}

// Changes the whole current paragraph, text already typed included. Its left indent and spacing
// setting stay.
void Writer::applyStyle(std::string_view styleId) {
  Paragraph& p = current();
  p.style = std::string(styleId);
  // A paragraph style replaces the paragraph's own alignment and the
  // direct formatting of its text, and what is typed next takes the
  // style's formatting, as the word processor does for a whole paragraph.
  p.align.reset();
  for (Run& r : p.runs) r.format = RunFormat{};
  format_ = RunFormat{};
}

// Splits at carriage returns as Table::appendText does: "a", return, "b" leaves the insertion
// point in a second paragraph after "b".
void Writer::typeText(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t cr = text.find('\r', start);
    const std::string_view piece = text.substr(start, cr == std::string_view::npos ? text.npos : cr - start);
    if (!piece.empty()) {
      Paragraph& p = current();
      if (!p.runs.empty() && p.runs.back().kind == Run::Kind::Text && p.runs.back().format == format_)
        p.runs.back().text += piece;
      else
        p.runs.push_back(Run{Run::Kind::Text, std::string(piece), format_});
    }
    if (cr == std::string_view::npos) break;
    // A new paragraph continues with the paragraph settings; the next
    // paragraph style follows the style's own rule (all ours continue in Normal).
    Paragraph next;
    // Valid until the new block is added below, so everything needed from it is copied into `next`
    // first.
    const Paragraph& cur = current();
    const Style* s = doc_.style(cur.style);
    // After a heading whose successor is Normal the text goes on in Normal. If the style is
    // unknown or names no successor, it stays the same.
    next.style = s && !s->next.empty() ? s->next : cur.style;
    // An alignment set by hand belongs with its style, so it is dropped when the style changes.
    if (next.style == cur.style) next.align = cur.align;
    next.leftIndent = cur.leftIndent;
    next.autoSpacingOff = cur.autoSpacingOff;
    doc_.body.emplace_back(std::move(next));
    start = cr + 1;
  }
}

// The size is worked out now from the page's text width, so the page has to be set up before
// pictures are inserted.
void Writer::insertPicture(int picture) { current().runs.push_back(doc_.pictureRun(picture)); }

void Writer::insertPageBreak() {
  Run r;
  r.kind = Run::Kind::PageBreak;
  current().runs.push_back(r);
  // The text after a page break starts a new paragraph, as the word processor splits it.
  typeText("\r");
}

void Writer::insertTableOfContents(int upper, int lower) {
  Paragraph settings = current();
  settings.runs.clear();
  // An empty paragraph gives up its place; one with content stays in front.
  if (current().runs.empty()) doc_.body.pop_back();
  // The entries stay empty until refreshTableOfContents fills them.
  doc_.body.emplace_back(TableOfContents{upper, lower, {}});
  // Ends the body in a paragraph again, with the settings from before, so typing can go on.
  doc_.body.emplace_back(std::move(settings));
}

// Counts below 1 are raised to 1. The returned reference points into the body and holds only until
// another block is added, so the table should be filled before writing goes on.
Table& Writer::insertTable(int rows, int cols) {
  Paragraph settings = current();
  settings.runs.clear();
  settings.bookmark.clear();
  Table t;
  // The paragraph's indent moves to the table as a whole and is taken out of the cells, where it
  // would apply a second time.
  t.indent = settings.leftIndent.value_or(0);
  t.cellFormat = settings;
  t.cellFormat.leftIndent.reset();
  // An empty run that carries the current format for appendText to pick up; it is not part of any
  // cell.
  t.cellFormat.runs = {Run{Run::Kind::Text, {}, format_}};
  Paragraph cellPara = t.cellFormat;
  cellPara.runs.clear();
  cellPara.autoSpacingOff = false;
  // Equal widths in whole twips: 9000 over 7 columns gives 1285 each, and the 5 left over are not
  // handed out.
  t.widths.assign(static_cast<std::size_t>(std::max(cols, 1)), doc_.page.textWidth() / std::max(cols, 1));
  Cell blank;
  blank.paragraphs = {cellPara};
  t.rows.assign(static_cast<std::size_t>(std::max(rows, 1)), std::vector<Cell>(static_cast<std::size_t>(std::max(cols, 1)), blank));
  // The table takes the place of the empty paragraph at the insertion point.
  if (current().runs.empty()) doc_.body.pop_back();
  doc_.body.emplace_back(std::move(t));
  // The place is kept as an index because adding the next block may move the table in memory.
  const std::size_t at = doc_.body.size() - 1;
  doc_.body.emplace_back(std::move(settings));
  return std::get<Table>(doc_.body[at]);
}

void Writer::removeTrailingPageBreak() {
  std::vector<Block>& body = doc_.body;
  // An empty paragraph after the break goes first, then the break itself.
  if (body.size() >= 2) {
    auto* last = std::get_if<Paragraph>(&body.back());
    auto* prev = std::get_if<Paragraph>(&body[body.size() - 2]);
    if (last && prev && last->runs.empty() && !prev->runs.empty() && prev->runs.back().kind == Run::Kind::PageBreak) {
      // Only the last block goes, so `prev` still points to a valid paragraph. If the break was
      // all it held, it is now empty and the loop below can remove it as well.
      body.pop_back();
      prev->runs.pop_back();
    }
  }
  // Then the empty paragraphs the last chapter ended with: each would
  // start a page of its own when the chapter fills its last page. A table
  // keeps the paragraph that follows it.
  auto isTable = [](const Block& b) {
    // Wider than the function of the same name above: a table of contents counts too, since it
    // also keeps the paragraph behind it.
    const auto* f = std::get_if<ForeignBlock>(&b);
    return std::holds_alternative<Table>(b) || std::holds_alternative<TableOfContents>(b) || (f && !f->paragraph);
  };
  // Stops at one block, so the body never becomes empty and Writer::current still has a last block
  // to look at.
  while (body.size() >= 2) {
    const auto* last = std::get_if<Paragraph>(&body.back());
    // A bookmarked paragraph stays even if empty, as a link may point to it.
    if (!last || !last->runs.empty() || !last->bookmark.empty() || isTable(body[body.size() - 2])) break;
    body.pop_back();
  }
}

}  // namespace platform::docx
