// Another document's main text taken into ours.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>

#include "docgen/Form38.h"
#include "platform/document/docx.h"
#include "platform/spreadsheet/package.h"
#include "scrivex_fixture.h"

namespace {

namespace docx = platform::docx;

std::string part(const docx::Document& d, const std::string& name) {
  platform::xlsx::Package p;
  EXPECT_TRUE(platform::xlsx::readPackage(d.packageBytes(), p));
  const std::string* b = p.find(name);
  return b ? *b : std::string();
}

TEST(DocxMerge, TextStylesNumberingPicturesAndTheChapterNumber) {
  docx::Document doc;
  scrivex::defineDocumentStyles(doc);
  ASSERT_TRUE(doc.appendDocument(scrivexfixture::instructionDocument("安装说明"), "###", "3"));
  ASSERT_TRUE(doc.appendDocument(scrivexfixture::instructionDocument("维护说明"), "###", "4"));
  // Headings: a style named as ours takes ours; the other keeps its own id, renamed.
  std::vector<std::string> heads;
  for (const docx::TocEntry& e : doc.headings()) heads.push_back(e.text);
  EXPECT_EQ(heads, (std::vector<std::string>{"第3章、安装说明", "第4章、维护说明"}));
  const std::string body = part(doc, "word/document.xml");
  pugi::xml_document x;
  ASSERT_TRUE(x.load_string(body.c_str())) << "the merged document is well-formed XML";
  std::vector<std::string> texts, styles;
  for (pugi::xpath_node p : x.select_nodes("//w:body/w:p")) {
    std::string t;
    for (pugi::xpath_node r : p.node().select_nodes(".//w:t")) t += r.node().text().get();
    texts.push_back(t);
    styles.push_back(p.node().child("w:pPr").child("w:pStyle").attribute("w:val").value());
  }
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[0], "第3章、安装说明");
  EXPECT_EQ(styles[0], "Heading1");
  EXPECT_EQ(texts[1], "3.1、概述");
  EXPECT_NE(styles[1], "Heading2");  // its own style, not our heading 2
  EXPECT_NE(styles[1], "");
  EXPECT_EQ(std::string(x.select_node("//w:tc//w:t").node().text().get()), "见第3章");
  // The chart is left out with its drawing; the picture comes with its bytes.
  EXPECT_EQ(body.find("drawingml/2006/chart"), std::string::npos);
  EXPECT_EQ(doc.pictures.size(), 2u);
  EXPECT_EQ(doc.pictures[0].extension, "jpeg");
  const std::string rid = x.select_node("//a:blip").node().attribute("r:embed").value();
  const std::string rels = part(doc, "word/_rels/document.xml.rels");
  EXPECT_NE(rels.find("Id=\"" + rid + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""),
            std::string::npos);
  EXPECT_NE(rels.find("TargetMode=\"External\""), std::string::npos);
  // Numbering: the second document's lists get their own numbers.
  pugi::xml_document n;
  ASSERT_TRUE(n.load_string(part(doc, "word/numbering.xml").c_str()));
  std::vector<std::string> nums;
  for (pugi::xpath_node m : n.select_nodes("//w:num")) nums.push_back(m.node().attribute("w:numId").value());
  EXPECT_EQ(nums, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(std::string(x.select_nodes("//w:numPr/w:numId")[1].node().attribute("w:val").value()), "2");
  // Bookmark ids of the two documents differ; headers and sections stay behind.
  std::set<std::string> marks;
  for (pugi::xpath_node b : x.select_nodes("//w:bookmarkStart")) marks.insert(b.node().attribute("w:id").value());
  EXPECT_EQ(marks.size(), x.select_nodes("//w:bookmarkStart").size());
  EXPECT_EQ(body.find("页眉"), std::string::npos);
  EXPECT_EQ(x.select_nodes("//w:sectPr").size(), 1u);
  // The namespaces its XML uses are declared.
  EXPECT_NE(body.find("xmlns:w14="), std::string::npos);
  // Our Normal style wins over its own.
  EXPECT_EQ(part(doc, "word/styles.xml").find("w:val=\"40\""), std::string::npos);
}

TEST(DocxMerge, NotADocumentIsRefusedAndChangesNothing) {
  docx::Document doc;
  std::string error;
  EXPECT_FALSE(doc.appendDocument("PK not really", "###", "2", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(doc.body.empty());
  EXPECT_FALSE(doc.appendDocument(*platform::xlsx::writePackage(platform::xlsx::Package{}), "###", "2", &error));
}

}  // namespace
