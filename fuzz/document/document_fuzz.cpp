// Any bytes as an instruction document, appended to a small technical
// document the way the generator takes in its attachments ("###" becomes
// the chapter number): the append must never crash or hang, a refused one
// changes nothing, and what is saved must read back: a package of
// well-formed parts whose references all resolve and whose main text
// declares every namespace prefix it uses (when the given one did), that
// appends again block for block, and whose appended blocks hold the text
// of the given ones, character for character, whatever it looks like
// (but for what goes with a graphic or a mark of parts not taken over; a
// second append with the chapter number standing for itself keeps the
// text comparable). An input that starts with "<" replaces parts of a known
// instruction document, split at NUL bytes: the main text, its styles, its
// numbering and its relationships, so that the mutations reach the XML
// past the zip checksums.

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../timezone.h"
#include "platform/document/docx.h"
#include "platform/pictures.h"
#include "platform/zip/package.h"
#include "zip_bytes.h"

namespace docx = platform::docx;
namespace zip = platform::zip;

namespace {

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string jpeg() {
  forms::Picture p;
  p.width = 16;
  p.height = 8;
  for (int i = 0; i < 16 * 8; ++i) p.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x010203));
  return platform::encodeJpeg(p).value_or(std::string());
}

// The instruction document the XML inputs go into.
const zip::Package& instructionDocument() {
  static const zip::Package pkg = [] {
    const std::string head = kHead, w = kW, r = kR;
    zip::Package p;
    p.set("[Content_Types].xml", head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>");
    p.set("_rels/.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + r + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    p.set("word/_rels/document.xml.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + r + "/styles\" Target=\"styles.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"" + r + "/numbering\" Target=\"numbering.xml\"/>"
          "<Relationship Id=\"rId5\" Type=\"" + r + "/image\" Target=\"media/photo.jpeg\"/>"
          "<Relationship Id=\"rId7\" Type=\"" + r + "/hyperlink\" Target=\"https://example.com/\" TargetMode=\"External\"/>"
          "</Relationships>");
    p.set("word/styles.xml", head + "<w:styles xmlns:w=\"" + w + "\">"
          "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"a\"/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"Custom Title\"/><w:basedOn w:val=\"a\"/>"
          "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style></w:styles>");
    p.set("word/numbering.xml", head + "<w:numbering xmlns:w=\"" + w + "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
          "<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
          "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>");
    p.set("word/media/photo.jpeg", jpeg());
    p.set("word/document.xml", head + "<w:document xmlns:w=\"" + w + "\" xmlns:r=\"" + r + "\"><w:body>"
          "<w:p><w:pPr><w:pStyle w:val=\"1\"/></w:pPr><w:r><w:t>第###章、说明</w:t></w:r></w:p>"
          "<w:sectPr/></w:body></w:document>");
    return p;
  }();
  return pkg;
}

// The start of a technical document: styles, header and footer, a heading,
// a table of contents, a table and a picture (made once, copied for each input).
docx::Document startOfTechnicalDocument() {
  docx::Document doc;
  auto style = [](const char* id, const char* name, int outline) {
    docx::Style s;
    s.id = id;
    s.name = name;
    s.outlineLevel = outline;
    s.basedOn = outline ? "Normal" : "";
    s.next = "Normal";
    return s;
  };
  doc.styles = {style("Normal", "Normal", 0), style("Heading1", "heading 1", 1), style("Heading2", "heading 2", 2)};
  docx::Paragraph header;
  header.runs.push_back({docx::Run::Kind::Text, "除湿技术文件", {}, -1, 0, 0});
  doc.header = {header};
  docx::Paragraph footer;
  footer.runs.push_back({docx::Run::Kind::Field, "PAGE  \\* Arabic ", {}, -1, 0, 0});
  doc.footer = {footer};
  docx::Writer w(doc);
  w.insertTableOfContents(1, 4);
  w.typeText("第1章、公司简介\r");
  w.applyStyle("Heading1");
  docx::Table& t = w.insertTable(2, 2);
  t.appendText(1, 1, "项目");
  t.appendText(1, 2, "南京");
  if (auto pic = docx::pictureFromBytes(jpeg())) w.insertPicture(doc.addPicture(std::move(*pic)));
  w.insertPageBreak();
  return doc;
}

docx::Document technicalDocument() {
  static const docx::Document start = startOfTechnicalDocument();
  return start;
}

// Whether every prefix of an element or attribute name is declared on it
// or on an element around it, as a reader that knows namespaces requires.
bool namespacesDeclared(pugi::xml_node root) {
  auto prefix = [](std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  };
  // The prefixes declared on the elements around the one at hand, and on
  // it, innermost last (a document declares few).
  std::vector<std::string_view> inScope;
  auto known = [&](std::string_view p) {
    return p.empty() || p == "xmlns" || p == "xml" || std::find(inScope.begin(), inScope.end(), p) != inScope.end();
  };
  // An element to enter, or (with the size of the scope outside it) to leave.
  constexpr std::size_t kEnter = ~std::size_t{0};
  std::vector<std::pair<pugi::xml_node, std::size_t>> stack{{root, kEnter}};
  while (!stack.empty()) {
    const auto [n, outside] = stack.back();
    stack.pop_back();
    if (outside != kEnter) {
      inScope.resize(outside);
      continue;
    }
    if (n.type() != pugi::node_element) continue;
    stack.emplace_back(n, inScope.size());
    for (pugi::xml_attribute a : n.attributes())
      if (std::string_view(a.name()).substr(0, 6) == "xmlns:") inScope.push_back(std::string_view(a.name() + 6));
    if (!known(prefix(n.name()))) return false;
    for (pugi::xml_attribute a : n.attributes())
      if (!known(prefix(a.name()))) return false;
    for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
      if (c.type() == pugi::node_element) stack.emplace_back(c, kEnter);
  }
  return true;
}

// Whether every attribute of the relationships' namespace ("r:") names a
// relationship of the given ids.
bool referencesResolve(const pugi::xml_document& main, const std::set<std::string>& ids) {
  struct Check : pugi::xml_tree_walker {
    const std::set<std::string>& ids;
    bool resolved = true;
    explicit Check(const std::set<std::string>& i) : ids(i) {}
    bool for_each(pugi::xml_node& n) override {
      for (pugi::xml_attribute a = n.first_attribute(); a && resolved; a = a.next_attribute())
        if (std::string_view(a.name()).substr(0, 2) == "r:" && !ids.count(a.value())) resolved = false;
      return resolved;
    }
  } check(ids);
  pugi::xml_node whole = main;  // the document element among what it visits
  whole.traverse(check);
  return check.resolved;
}

// The text of the runs of the body's paragraphs and tables from block
// `from` on, as the append takes them: outside graphics (a graphic that
// cannot be shown is left out with all it holds) and outside what refers
// to parts the append does not take over (section properties, note and
// comment marks, which go with all they hold: text inside one is no text
// of the document's).
std::string blockText(pugi::xml_node body, std::size_t from) {
  auto leftOut = [](std::string_view n) {
    return n == "w:drawing" || n == "w:pict" || n == "w:object" || n == "w:sectPr" || n == "w:footnoteReference" ||
           n == "w:endnoteReference" || n == "w:commentReference" || n == "w:commentRangeStart" ||
           n == "w:commentRangeEnd";
  };
  std::string text;
  std::size_t index = 0;
  for (pugi::xml_node b : body.children()) {
    if (std::string_view(b.name()) != "w:p" && std::string_view(b.name()) != "w:tbl") continue;
    if (index++ < from) continue;
    std::vector<pugi::xml_node> stack{b};
    while (!stack.empty()) {
      const pugi::xml_node n = stack.back();
      stack.pop_back();
      if (leftOut(n.name())) continue;
      if (std::string_view(n.name()) == "w:t") {
        for (pugi::xml_node c : n.children())
          if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
        continue;
      }
      for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
        if (c.type() == pugi::node_element) stack.push_back(c);
    }
  }
  return text;
}

// The given main text when the package names it word/document.xml (the
// append reads it from there), else nothing.
const std::string* givenMainText(const zip::Package& p) {
  if (const std::string* rels = p.find("_rels/.rels")) {
    pugi::xml_document r;
    if (r.load_buffer(rels->data(), rels->size()))
      for (pugi::xml_node rel : r.document_element().children())
        if (std::string_view(rel.attribute("Type").value()).ends_with("/officeDocument")) {
          const std::string_view target = rel.attribute("Target").value();
          if (target != "word/document.xml" && target != "/word/document.xml") return nullptr;
        }
  }
  return p.find("word/document.xml");
}

zip::Package readBack(const std::string& bytes) {
  zip::Package p;
  if (!zip::readPackage(bytes, p)) std::abort();
  return p;
}

pugi::xml_document parse(const zip::Package& p, const std::string& part) {
  pugi::xml_document x;
  const std::string* b = p.find(part);
  if (!b || !x.load_buffer(b->data(), b->size(), pugi::parse_default | pugi::parse_ws_pcdata))
    std::abort();  // a part we wrote that no reader takes
  return x;
}

// The paragraphs and tables of a main text.
std::size_t countBlocks(const pugi::xml_document& main) {
  std::size_t blocks = 0;
  for (pugi::xml_node b : main.document_element().child("w:body").children())
    blocks += std::string_view(b.name()) == "w:p" || std::string_view(b.name()) == "w:tbl";
  return blocks;
}

// Whether a text element (w:t) anywhere in the document holds the character.
bool textHolds(const pugi::xml_document& doc, char c) {
  std::vector<pugi::xml_node> stack{doc.document_element()};
  while (!stack.empty()) {
    const pugi::xml_node n = stack.back();
    stack.pop_back();
    const bool text = std::string_view(n.name()) == "w:t";
    for (pugi::xml_node k : n.children())
      if (k.type() == pugi::node_element) {
        stack.push_back(k);
      } else if (text && (k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata) &&
                 std::string_view(k.value()).find(c) != std::string_view::npos) {
        return true;
      }
  }
  return false;
}

// The blocks a document took from others, as one body.
std::string takenBlocks(const docx::Document& doc) {
  std::string body = "<w:body>";
  for (const docx::Block& b : doc.body)
    if (const auto* f = std::get_if<docx::ForeignBlock>(&b)) body += f->xml;
  return body + "</w:body>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string wrapped;
  std::optional<zip::Package> built;  // the package the parts went into
  bool namespacesSound = false;  // the main text given declares every prefix it uses
  // The main text given, parsed as the checks below read it: here at once
  // when it came as a part (`builtText`), else once it is known.
  constexpr unsigned kRead = pugi::parse_default | pugi::parse_ws_pcdata;
  pugi::xml_document source;
  const std::string* builtText = nullptr;
  bool builtRead = false;
  if (!in.empty() && in[0] == '<') {
    zip::Package& p = built.emplace(instructionDocument());
    const char* parts[] = {"word/document.xml", "word/styles.xml", "word/numbering.xml", "word/_rels/document.xml.rels"};
    std::size_t at = 0;
    for (const char* part : parts) {
      const std::size_t end = std::min(in.find('\0', at), in.size());
      p.set(part, std::string(in.substr(at, end - at)));
      if (end >= in.size()) break;
      at = end + 1;
    }
    builtText = p.find("word/document.xml");
    builtRead = static_cast<bool>(source.load_buffer(builtText->data(), builtText->size(), kRead));
    namespacesSound = builtRead && namespacesDeclared(source.document_element());
    std::vector<std::pair<std::string_view, std::string_view>> stored;
    for (const auto& [name, bytes] : p.parts) stored.emplace_back(name, bytes);
    wrapped = zipbytes::storedZip(stored);
    in = wrapped;
  }

  docx::Document doc = technicalDocument();
  const std::size_t before = doc.body.size(), pictures = doc.pictures.size();
  std::string error;
  if (!doc.appendDocument(in, "###", "2", &error)) {
    if (error.empty() || doc.body.size() != before || doc.pictures.size() != pictures) std::abort();
    return 0;
  }
  // The given main text, read as the append read it, and the blocks taken
  // from it. Where no text element of it holds a "#", no chapter mark was
  // replaced: the blocks are then those an append with the mark standing
  // for itself takes, which the text check below reads.
  zip::Package given;
  if (!built && !zip::readPackage(in, given)) std::abort();  // it was read once
  const std::string* text = givenMainText(built ? *built : given);
  const bool sourceRead =
      text &&
      (text == builtText ? builtRead : static_cast<bool>(source.load_buffer(text->data(), text->size(), kRead)));
  std::optional<std::string> taken;
  if (sourceRead && !textHolds(source, '#')) taken = takenBlocks(doc);
  docx::Writer w(doc);
  w.typeParagraph();
  w.insertPageBreak();
  w.removeTrailingPageBreak();
  doc.refreshTableOfContents();
  const std::string saved = doc.packageBytes();
  if (saved.empty()) std::abort();

  // What was saved: every part well-formed, every reference of the main
  // text to a relationship resolved.
  const zip::Package p = readBack(saved);
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/styles.xml"}) (void)parse(p, part);
  if (p.find("word/numbering.xml")) (void)parse(p, "word/numbering.xml");
  const pugi::xml_document main = parse(p, "word/document.xml");
  if (namespacesSound && !namespacesDeclared(main.document_element())) std::abort();
  const pugi::xml_document rels = parse(p, "word/_rels/document.xml.rels");
  std::set<std::string> ids;
  for (pugi::xml_node r : rels.document_element().children()) ids.insert(r.attribute("Id").value());
  if (!referencesResolve(main, ids)) std::abort();

  // And it reads back as an instruction document, block for block.
  const std::size_t blocks = countBlocks(main);
  docx::Document again;
  if (!again.appendDocument(saved, "", "", &error) || again.body.size() != blocks) std::abort();

  // The text of what was appended, as it was given. An appended block is
  // written as the XML it was taken as (the refreshing of the table of
  // contents, which this copy leaves out, is what adds a bookmark to it),
  // so the blocks taken are read as the saved file holds them.
  if (!sourceRead) return 0;
  if (!taken) {
    docx::Document plain = technicalDocument();
    if (!plain.appendDocument(in, "###", "###", &error)) std::abort();
    taken = takenBlocks(plain);
  }
  const std::string& appended = *taken;
  pugi::xml_document out;
  if (!out.load_buffer(appended.data(), appended.size(), pugi::parse_default | pugi::parse_ws_pcdata)) std::abort();
  if (blockText(out.document_element(), 0) != blockText(source.document_element().child("w:body"), 0)) std::abort();
  return 0;
}

// The fixed documents are made before the first input, and one round is
// run on the instruction document's own main text, so that the first
// input pays neither for them nor for what the layers set up once on
// first use. Else libFuzzer, finding more allocated than freed after
// that input, runs it again and looks for leaks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nameTimeZoneOnce();
  const std::string& main = *instructionDocument().find("word/document.xml");
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(main.data()), main.size());
  return 0;
}
