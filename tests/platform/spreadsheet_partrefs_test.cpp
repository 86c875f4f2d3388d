// References that the package holds outside the cells follow row inserts,
// row deletes, renames and removals of sheets: notes with their VML shapes
// and threaded comments, tables, charts (of a sheet's drawing and of a
// chart sheet), validations and conditional formats with their x14 forms,
// sparklines, pivot caches and pivot tables, form controls and linked
// texts; the sheets that refer to the edited one built or not. Parts an
// edit does not concern keep their bytes.

#include <gtest/gtest.h>

#include <functional>
#include <pugixml.hpp>
#include <sstream>

#include "platform/spreadsheet/partrefs.h"
#include "platform/spreadsheet/refs.h"
#include "platform/spreadsheet/xlsx.h"
#include "platform/zip/package.h"

namespace {

using namespace platform::xlsx;
using namespace platform::zip;
using Strings = std::vector<std::string>;

// rels() puts this and a slash in front of a relationship type that holds no "://", so "worksheet"
// turns into the full type URI.
const std::string kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends in a dot, so what follows is joined on directly: kCt + "vmlDrawing" or kCt +
// "spreadsheetml.worksheet+xml".
const std::string kCt = "application/vnd.openxmlformats-officedocument.";
// Begins with a blank because it is joined straight onto an element name, as in "<worksheet" +
// kNs. It binds r, which the r:id attributes of the sheets and the workbook need.
const std::string kNs =
    R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
// smallWorkbook() puts this before the parts it is given, so a part passed to it must come without
// the declaration; the chart sheet and sheet literals here add it themselves.
const std::string kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Builds a relationships part. The ids are not passed in: they count up from rId1 in list order,
// so the order of the pairs must match the r:id values in the part that owns them. In the first
// sheet the table is fourth in the list and its tablePart therefore says rId4; putting an entry
// before it would make that id point at another part.
std::string rels(const std::vector<std::pair<std::string, std::string>>& typeTargets) {
  std::string out = kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  int id = 0;
  // A type with "://" in it is a full URI already and is written as it stands, which the threaded
  // comments need because their type lies outside the kR namespace.
  for (const auto& [type, target] : typeTargets)
    out += "<Relationship Id=\"rId" + std::to_string(++id) + "\" Type=\"" +
           (type.find("://") == std::string::npos ? kR + "/" + type : type) + "\" Target=\"" + target + "\"/>";
  return out + "</Relationships>";
}

// A bar chart with one series whose three formulas stand in the order title, categories, values;
// kChartRefs finds them in that order, so a look for a chart lists three strings. The arguments go
// into the XML unescaped and with the caller's own quoting of the sheet name. The cached points 10
// to 40 are fixed and do not depend on the ranges.
std::string chart(const std::string& title, const std::string& cat, const std::string& val) {
  return kDecl +
         R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><c:chart><c:plotArea><c:barChart><c:barDir val="col"/><c:ser><c:idx val="0"/><c:order val="0"/><c:tx><c:strRef><c:f>)" +
         title + R"(</c:f></c:strRef></c:tx><c:cat><c:strRef><c:f>)" + cat +
         R"(</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>)" + val +
         R"(</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val="4"/><c:pt idx="0"><c:v>10</c:v></c:pt><c:pt idx="1"><c:v>20</c:v></c:pt><c:pt idx="2"><c:v>30</c:v></c:pt><c:pt idx="3"><c:v>40</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>)";
}

// A drawing whose first anchor holds a chart under rId1, so the drawing's relationships must name
// the chart first. What is passed as more goes in after that anchor, still inside the root
// element, and has to be whole anchors that use the prefixes xdr, a, c and r bound here.
std::string chartDrawing(const std::string& more = {}) {
  return kDecl +
         R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><xdr:twoCellAnchor><xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>12</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:graphicFrame macro=""><xdr:nvGraphicFramePr><xdr:cNvPr id="2" name="图表 1"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart r:id="rId1"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>)" +
         more + "</xdr:wsDr>";
}

// Joins row elements in the order given; nothing sorts them, so the caller lists the rows from the
// top down.
std::string cells(const Strings& rowsXml) {
  std::string out;
  for (const auto& r : rowsXml) out += r;
  return out;
}

// The workbook: 数据 holds a table of four values under a header with a
// totals row, notes on B3 (20) and B5 (40), a thread on B3, a chart of the
// values, a linked text box, a drop-down control, validations, a
// conditional format, their x14 forms and a sparkline on G3; Lists holds
// list items; 汇总 holds no cell formula, only a validation, a conditional
// format and a chart that read 数据, and a pivot table whose cache reads
// 数据; the chart sheet 图表 draws 数据 too.
std::string partsWorkbook() {
  Package p;
  // Parts with the extension xml fall back to plain application/xml, so each one whose kind
  // matters gets an Override here. The case that deletes the table's header row looks into this
  // list again: the Override of the table part must go together with the part.
  const std::string types =
      kDecl +
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="vml" ContentType=")" +
      kCt + R"(vmlDrawing"/><Override PartName="/xl/workbook.xml" ContentType=")" + kCt +
      R"(spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType=")" + kCt +
      R"(spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType=")" + kCt +
      R"(spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet3.xml" ContentType=")" + kCt +
      R"(spreadsheetml.worksheet+xml"/><Override PartName="/xl/chartsheets/sheet1.xml" ContentType=")" + kCt +
      R"(spreadsheetml.chartsheet+xml"/><Override PartName="/xl/drawings/drawing1.xml" ContentType=")" + kCt +
      R"(drawing+xml"/><Override PartName="/xl/drawings/drawing2.xml" ContentType=")" + kCt +
      R"(drawing+xml"/><Override PartName="/xl/drawings/drawing3.xml" ContentType=")" + kCt +
      R"(drawing+xml"/><Override PartName="/xl/charts/chart1.xml" ContentType=")" + kCt +
      R"(drawingml.chart+xml"/><Override PartName="/xl/charts/chart2.xml" ContentType=")" + kCt +
      R"(drawingml.chart+xml"/><Override PartName="/xl/charts/chart3.xml" ContentType=")" + kCt +
      R"(drawingml.chart+xml"/><Override PartName="/xl/comments1.xml" ContentType=")" + kCt +
      R"(spreadsheetml.comments+xml"/><Override PartName="/xl/threadedComments/threadedComment1.xml" ContentType="application/vnd.ms-excel.threadedcomments+xml"/><Override PartName="/xl/tables/table1.xml" ContentType=")" +
      kCt + R"(spreadsheetml.table+xml"/><Override PartName="/xl/pivotTables/pivotTable1.xml" ContentType=")" + kCt +
      R"(spreadsheetml.pivotTable+xml"/><Override PartName="/xl/pivotCache/pivotCacheDefinition1.xml" ContentType=")" +
      kCt + R"(spreadsheetml.pivotCacheDefinition+xml"/></Types>)";
  p.set("[Content_Types].xml", types);
  p.set("_rels/.rels", rels({{"officeDocument", "xl/workbook.xml"}}));
  // The ids rId1 to rId5 are those that the next part hands out by its order: three worksheets,
  // the chart sheet, then the pivot cache. The chart sheet is a tab like the others but has no
  // cells.
  p.set(
      "xl/workbook.xml",
      kDecl + "<workbook" + kNs +
          R"(><sheets><sheet name="数据" sheetId="1" r:id="rId1"/><sheet name="Lists" sheetId="2" r:id="rId2"/><sheet name="汇总" sheetId="3" r:id="rId3"/><sheet name="图表" sheetId="4" r:id="rId4"/></sheets><pivotCaches><pivotCache cacheId="1" r:id="rId5"/></pivotCaches></workbook>)");
  p.set("xl/_rels/workbook.xml.rels", rels({{"worksheet", "worksheets/sheet1.xml"},
                                            {"worksheet", "worksheets/sheet2.xml"},
                                            {"worksheet", "worksheets/sheet3.xml"},
                                            {"chartsheet", "chartsheets/sheet1.xml"},
                                            {"pivotCacheDefinition", "pivotCache/pivotCacheDefinition1.xml"}}));
  // Texts are written inline, so the package needs no shared strings part. The text is not
  // escaped.
  auto text = [](const std::string& at, const std::string& t) {
    return "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
  };
  auto num = [](const std::string& at, const std::string& v) { return "<c r=\"" + at + "\"><v>" + v + "</v></c>"; };
  // The totals formula carries its cached value, 10 + 20 + 30 + 40 = 100. Its range B2:B5 ends one
  // row above the formula, as do the ranges of the charts, the sort and the pivot cache.
  const std::string data = cells({
      "<row r=\"1\">" + text("A1", "名称") + text("B1", "数值") + "</row>",
      "<row r=\"2\">" + text("A2", "项1") + num("B2", "10") + "</row>",
      "<row r=\"3\">" + text("A3", "项2") + num("B3", "20") + "</row>",
      "<row r=\"4\">" + text("A4", "项3") + num("B4", "30") + "</row>",
      "<row r=\"5\">" + text("A5", "项4") + num("B5", "40") + "</row>",
      "<row r=\"6\">" + text("A6", "合计") + R"(<c r="B6"><f>SUBTOTAL(109,B2:B5)</f><v>100</v></c></row>)",
  });
  // The three validations differ in how a row edit meets them. C2:C5 reads another sheet, so only
  // its own area moves. D8 lies below the data and moves even when row 7 is inserted. E3 is a
  // single cell in row 3 and goes when that row is deleted, taking the count from 3 to 2. The
  // condition mixes $B2, which is relative in its row, with $B$3, which turns into $B$4 on an
  // insert at row 3 and into #REF! when row 3 is deleted.
  p.set(
      "xl/worksheets/sheet1.xml", kDecl + "<worksheet" + kNs +
                                      R"( xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"><dimension ref="A1:B6"/><sheetData>)" +
                                      data +
                                      R"(</sheetData><conditionalFormatting sqref="B2:B5"><cfRule type="expression" dxfId="0" priority="1"><formula>$B2&gt;$B$3</formula></cfRule></conditionalFormatting><dataValidations count="3"><dataValidation type="list" sqref="C2:C5"><formula1>Lists!$A$1:$A$3</formula1></dataValidation><dataValidation type="list" sqref="D8"><formula1>$B$2:$B$5</formula1></dataValidation><dataValidation type="list" sqref="E3"><formula1>$A$2:$A$5</formula1></dataValidation></dataValidations><drawing r:id="rId1"/><legacyDrawing r:id="rId2"/><tableParts count="1"><tablePart r:id="rId4"/></tableParts><extLst><ext uri="{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}"><x14:dataValidations count="1"><x14:dataValidation type="list"><x14:formula1><xm:f>Lists!$A$1:$A$3</xm:f></x14:formula1><xm:sqref>F2:F5</xm:sqref></x14:dataValidation></x14:dataValidations></ext><ext uri="{78C0D931-6437-407d-A8EE-F0AAD7539E65}"><x14:conditionalFormattings><x14:conditionalFormatting><x14:cfRule type="expression" priority="2" id="{00000000-0000-0000-0000-000000000001}"><xm:f>$B2&lt;Lists!$B$1</xm:f></x14:cfRule><xm:sqref>B2:B5</xm:sqref></x14:conditionalFormatting></x14:conditionalFormattings></ext><ext uri="{05C60535-1F16-4fd2-B633-F4F36F0B64E0}"><x14:sparklineGroups><x14:sparklineGroup><x14:colorSeries rgb="FF376092"/><x14:sparklines><x14:sparkline><xm:f>数据!B2:B5</xm:f><xm:sqref>G3</xm:sqref></x14:sparkline></x14:sparklines></x14:sparklineGroup></x14:sparklineGroups></ext></extLst></worksheet>)");
  // The ids rId1, rId2 and rId4 are used in the sheet's XML. The notes, third, and the thread,
  // fifth, are not mentioned there, so the relationship is the one link from the sheet to them.
  p.set("xl/worksheets/_rels/sheet1.xml.rels",
        rels({{"drawing", "../drawings/drawing1.xml"},
              {"vmlDrawing", "../drawings/vmlDrawing1.vml"},
              {"comments", "../comments1.xml"},
              {"table", "../tables/table1.xml"},
              {"http://schemas.microsoft.com/office/2017/10/relationships/threadedComment",
               "../threadedComments/threadedComment1.xml"}}));
  // The text box reads $B$3 without a sheet name and so means the sheet that the drawing lies on.
  // An insert at row 3 turns it into $B$4 and deleting row 3 into #REF!, while a rename of the
  // sheet has nothing to change here and the part keeps its bytes.
  p.set(
      "xl/drawings/drawing1.xml",
      chartDrawing(
          R"(<xdr:twoCellAnchor><xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>14</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>16</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp macro="" textlink="$B$3"><xdr:nvSpPr><xdr:cNvPr id="3" name="文本框 2"/><xdr:cNvSpPr txBox="1"/></xdr:nvSpPr><xdr:spPr/><xdr:txBody><a:bodyPr/><a:p><a:fld id="{00000000-0000-0000-0000-000000000002}" type="TxLink"><a:t>20</a:t></a:fld></a:p></xdr:txBody></xdr:sp><xdr:clientData/></xdr:twoCellAnchor>)"));
  p.set("xl/drawings/_rels/drawing1.xml.rels", rels({{"chart", "../charts/chart1.xml"}}));
  // The sheet name is quoted here and in the third chart, but bare in the second. Row edits must
  // keep the spelling each chart has, while a rename writes the new name in quotes in all three.
  p.set("xl/charts/chart1.xml", chart("'数据'!$B$1", "'数据'!$A$2:$A$5", "'数据'!$B$2:$B$5"));
  // Only the note on B3 carries a box of its own, with rows 1 and 5 counted from zero; the one on
  // B5 has none. kNoteBoxRows therefore finds two values at first, 2 and 6 after an insert at row
  // 3, and nothing once the row of the first note is deleted.
  p.set(
      "xl/comments1.xml",
      kDecl +
          R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:v2="http://schemas.openxmlformats.org/spreadsheetml/2006/main/v2" mc:Ignorable="v2"><authors><author>作者</author></authors><commentList><comment ref="B3" authorId="0"><text><t>二十</t></text><mc:AlternateContent><mc:Choice Requires="v2"><commentPr><anchor moveWithCells="false" sizeWithCells="false"><xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to></anchor></commentPr></mc:Choice><mc:Fallback/></mc:AlternateContent></comment><comment ref="B5" authorId="0"><text><t>四十</t></text></comment></commentList></comments>)");
  // VML counts rows and columns from zero: B3 is Row 2 and Column 1, B5 is Row 4. In an Anchor the
  // third and seventh numbers are the top and bottom rows. An insert at row 3 turns the first box
  // from rows 1 to 5 into 2 to 6: it moves along with its note although its top lies above the new
  // row. The drop-down spans rows 2 to 3; deleting sheet row 3, index 2, leaves its top at 2 and
  // brings its bottom to 2 as well.
  p.set(
      "xl/drawings/vmlDrawing1.vml",
      R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel"><o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype><v:shape id="_x0000_s1025" type="#_x0000_t202" style="position:absolute;visibility:hidden" fillcolor="#ffffe1"><v:textbox/><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>2, 15, 1, 10, 4, 15, 5, 4</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>2</x:Row><x:Column>1</x:Column></x:ClientData></v:shape><v:shape id="_x0000_s1026" type="#_x0000_t202" style="position:absolute;visibility:hidden" fillcolor="#ffffe1"><v:textbox/><x:ClientData ObjectType="Note"><x:Anchor>2, 15, 3, 10, 4, 15, 7, 4</x:Anchor><x:Row>4</x:Row><x:Column>1</x:Column></x:ClientData></v:shape><v:shape id="_x0000_s1027" type="#_x0000_t201" style="position:absolute"><x:ClientData ObjectType="Drop"><x:Anchor>9, 0, 2, 0, 11, 0, 3, 0</x:Anchor><x:FmlaLink>$J$2</x:FmlaLink><x:FmlaRange>Lists!$A$1:$A$3</x:FmlaRange></x:ClientData></v:shape></xml>)");
  // The thread is a first entry and a reply tied to it by parentId, both with the ref B3. The two
  // have to move together, and both go when row 3 is deleted.
  p.set(
      "xl/threadedComments/threadedComment1.xml",
      kDecl +
          R"(<ThreadedComments xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments"><threadedComment ref="B3" dT="2024-05-01T08:00:00.00" personId="{00000000-0000-0000-0000-00000000000A}" id="{00000000-0000-0000-0000-00000000000B}"><text>二十</text></threadedComment><threadedComment ref="B3" dT="2024-05-01T09:00:00.00" personId="{00000000-0000-0000-0000-00000000000A}" id="{00000000-0000-0000-0000-00000000000C}" parentId="{00000000-0000-0000-0000-00000000000B}"><text>回复</text></threadedComment></ThreadedComments>)");
  // Four areas that kTableRefs finds in this order: the table A1:B6 with its totals row, the
  // filter A1:B5 without it, the sort A2:B5 without the header, and the sort key B2:B5. Deleting
  // row 6 shortens only the first and sets totalsRowCount to 0; the other three end at row 5
  // already.
  p.set(
      "xl/tables/table1.xml",
      kDecl +
          R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" id="1" name="表1" displayName="表1" ref="A1:B6" totalsRowCount="1"><autoFilter ref="A1:B5"/><sortState ref="A2:B5"><sortCondition ref="B2:B5"/></sortState><tableColumns count="2"><tableColumn id="1" name="名称" totalsRowLabel="合计"/><tableColumn id="2" name="数值" totalsRowFunction="sum"/></tableColumns><tableStyleInfo name="TableStyleMedium9" showRowStripes="1"/></table>)");

  // Holds plain values and no reference at all, so edits on the other sheets have to leave this
  // part byte for byte as it is.
  p.set("xl/worksheets/sheet2.xml",
        kDecl + "<worksheet" + kNs + "><sheetData>" +
            cells({"<row r=\"1\">" + text("A1", "甲") + num("B1", "25") + "</row>",
                   "<row r=\"2\">" + text("A2", "乙") + "</row>", "<row r=\"3\">" + text("A3", "丙") + "</row>"}) +
            "</sheetData></worksheet>");
  // With no formula in its cells, this sheet shows whether an edit of 数据 also reaches the
  // references that lie in a condition, a validation and a chart. Code that looked only for sheets
  // with formulas would pass it by.
  p.set(
      "xl/worksheets/sheet3.xml",
      kDecl + "<worksheet" + kNs + "><sheetData>" + "<row r=\"1\">" + text("A1", "甲") + "</row>" +
          R"(</sheetData><conditionalFormatting sqref="A1"><cfRule type="expression" dxfId="0" priority="1"><formula>数据!$B$3&gt;0</formula></cfRule></conditionalFormatting><dataValidations count="1"><dataValidation type="list" sqref="A1"><formula1>数据!$A$2:$A$5</formula1></dataValidation></dataValidations><drawing r:id="rId1"/></worksheet>)");
  // The sheet's XML has no element for the pivot table, so it can be found only through this
  // relationship.
  p.set("xl/worksheets/_rels/sheet3.xml.rels",
        rels({{"drawing", "../drawings/drawing2.xml"}, {"pivotTable", "../pivotTables/pivotTable1.xml"}}));
  p.set("xl/drawings/drawing2.xml", chartDrawing());
  p.set("xl/drawings/_rels/drawing2.xml.rels", rels({{"chart", "../charts/chart2.xml"}}));
  p.set("xl/charts/chart2.xml", chart("数据!$B$1", "数据!$A$2:$A$5", "数据!$B$2:$B$5"));
  // The location is an area on the sheet that shows the pivot table, not on its source: an insert
  // at row 5 of 汇总 moves A10:B14 to A11:B15, and row edits on 数据 leave this part alone.
  p.set(
      "xl/pivotTables/pivotTable1.xml",
      kDecl +
          R"(<pivotTableDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" name="数据透视表1" cacheId="1" dataCaption="值"><location ref="A10:B14" firstHeaderRow="1" firstDataRow="1" firstDataCol="1"/></pivotTableDefinition>)");
  p.set("xl/pivotTables/_rels/pivotTable1.xml.rels",
        rels({{"pivotCacheDefinition", "../pivotCache/pivotCacheDefinition1.xml"}}));
  // The source names its sheet in an attribute apart from the range, so a rename changes sheet and
  // leaves ref. The range stops at row 5, before the totals, which is why deleting row 6 leaves
  // this part untouched.
  p.set(
      "xl/pivotCache/pivotCacheDefinition1.xml",
      kDecl +
          R"(<pivotCacheDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" refreshOnLoad="1" recordCount="0"><cacheSource type="worksheet"><worksheetSource ref="A1:B5" sheet="数据"/></cacheSource><cacheFields count="2"><cacheField name="名称" numFmtId="0"/><cacheField name="数值" numFmtId="0"/></cacheFields></pivotCacheDefinition>)");
  p.set("xl/chartsheets/sheet1.xml",
        kDecl + "<chartsheet" + kNs +
            R"(><sheetViews><sheetView workbookViewId="0"/></sheetViews><drawing r:id="rId1"/></chartsheet>)");
  // The chart sheet reaches its chart as a worksheet does, by way of a drawing, but has no rows of
  // its own; its chart changes only through edits of 数据.
  p.set("xl/chartsheets/_rels/sheet1.xml.rels", rels({{"drawing", "../drawings/drawing3.xml"}}));
  p.set("xl/drawings/drawing3.xml", chartDrawing());
  p.set("xl/drawings/_rels/drawing3.xml.rels", rels({{"chart", "../charts/chart3.xml"}}));
  p.set("xl/charts/chart3.xml", chart("'数据'!$B$1", "'数据'!$A$2:$A$5", "'数据'!$B$2:$B$5"));
  return *writePackage(p);
}

// The values (attribute values, element texts) that an XPath finds in a part.
Strings found(const Package& p, const std::string& part, const std::string& xpath) {
  const std::string* bytes = p.find(part);
  // A missing part is told by a value instead of an error, so that a look can expect it: the table
  // that goes with its header row is checked by { "(no part)" }. Where other values are expected,
  // the comparison fails and shows the reason.
  if (!bytes) return {"(no part)"};
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes->data(), bytes->size())) return {"(no XML)"};
  Strings out;
  // An XPath node is either an attribute or an element. For an element only its own text counts,
  // not that of its children. The parser has resolved the entities, so expected values are written
  // plain: $B2>$B$3 where the part holds &gt;.
  for (const pugi::xpath_node& n : doc.select_nodes(xpath.c_str()))
    out.push_back(n.attribute() ? n.attribute().value() : n.node().text().get());
  return out;
}

// Matches an element by its name without the prefix, since the parts use xm:, x14:, x: or none.
// Case counts: Row finds the VML shapes and row the box of a note. Two of these joined, as comment
// and row in kNoteBoxRows, find the second at any depth under the first.
std::string anyNamed(const std::string& local) { return "//*[local-name()='" + local + "']"; }

// One check on a saved part: the XPath must find exactly these values, in this order. An empty
// list demands that nothing is found, which is how the cases state that something has gone.
struct Look {
  std::string part, xpath;
  Strings values;
};

// What the parts hold before any edit, for the looks a case leaves out.
const std::string kSheet1 = "xl/worksheets/sheet1.xml", kSheet3 = "xl/worksheets/sheet3.xml",
                  kComments = "xl/comments1.xml", kVml = "xl/drawings/vmlDrawing1.vml",
                  kThreads = "xl/threadedComments/threadedComment1.xml", kTable = "xl/tables/table1.xml",
                  kChart1 = "xl/charts/chart1.xml", kChart2 = "xl/charts/chart2.xml", kChart3 = "xl/charts/chart3.xml",
                  kCache = "xl/pivotCache/pivotCacheDefinition1.xml", kPivot = "xl/pivotTables/pivotTable1.xml",
                  kDrawing1 = "xl/drawings/drawing1.xml";
const std::string kNotes = anyNamed("comment") + "/@ref", kNoteBoxRows = anyNamed("comment") + anyNamed("row"),
                  kVmlRows = anyNamed("Row"), kVmlAnchors = anyNamed("Anchor"),
                  kVmlFormulas = "//*[starts-with(local-name(),'Fmla')]", kThreadRefs = "//@ref", kTableRefs = "//@ref",
                  kChartRefs = anyNamed("f"), kValidated = "/*/*[local-name()='dataValidations']/*/@sqref",
                  kLists = "/*/*[local-name()='dataValidations']/*/*[local-name()='formula1']",
                  kCondition = anyNamed("conditionalFormatting") + anyNamed("formula"),
                  kExtensions = anyNamed("extLst") + "//*[local-name()='f' or local-name()='sqref']",
                  kSummary = "//*[local-name()='formula' or local-name()='formula1']",
                  kSource = anyNamed("worksheetSource") + "/@*", kLocation = anyNamed("location") + "/@ref",
                  kTextLink = "//@textlink";

// Each case makes one edit on a fresh workbook, saves it and reads the saved package as plain
// parts. Two things are checked: the looks, for what had to change, and the list of parts whose
// bytes must not have changed.
TEST(PartReferences, FollowRowEditsRenamesAndRemovals) {
  // Built once and loaded anew for each run, so no case sees the edit of another. The package read
  // from it is the yardstick for the parts that must stay the same.
  const std::string source = partsWorkbook();
  Package before;
  ASSERT_TRUE(readPackage(source, before));
  // A case is an edit and what it leaves behind. A part that belongs in neither list, because it
  // may be written anew without a change that matters, is simply not checked.
  struct Case {
    std::string what;
    std::function<Status(Workbook&)> edit;
    std::vector<Look> looks;
    Strings sameParts;  // byte for byte as they were
  };
  // Rows count from 1, and an insert at row 3 puts the new row before the old one. A range with
  // ends on both sides grows, B2:B5 to B2:B6; one below moves, D8 to D9; a single cell in a
  // deleted row becomes #REF!, or its entry goes. Inserting row 7 lies below the data, so only D8
  // moves and the other parts keep their bytes. Deleting row 1 takes the table's header and with
  // it the table: its part, its relationship, its content type and the sheet's tableParts.
  const Case cases[] = {
      {"insert above the second note",
       [](Workbook& wb) { return wb.worksheet("数据")->insertRow(3); },
       {{kComments, kNotes, {"B4", "B6"}},
        {kComments, kNoteBoxRows, {"2", "6"}},
        {kVml, kVmlRows, {"3", "5"}},
        {kVml, kVmlAnchors, {"2, 15, 2, 10, 4, 15, 6, 4", "2, 15, 4, 10, 4, 15, 8, 4", "9, 0, 3, 0, 11, 0, 4, 0"}},
        {kVml, kVmlFormulas, {"$J$2", "Lists!$A$1:$A$3"}},
        {kThreads, kThreadRefs, {"B4", "B4"}},
        {kTable, kTableRefs, {"A1:B7", "A1:B6", "A2:B6", "B2:B6"}},
        {kChart1, kChartRefs, {"'数据'!$B$1", "'数据'!$A$2:$A$6", "'数据'!$B$2:$B$6"}},
        {kChart2, kChartRefs, {"数据!$B$1", "数据!$A$2:$A$6", "数据!$B$2:$B$6"}},
        {kChart3, kChartRefs, {"'数据'!$B$1", "'数据'!$A$2:$A$6", "'数据'!$B$2:$B$6"}},
        {kSheet1, kValidated, {"C2:C6", "D9", "E4"}},
        {kSheet1, kLists, {"Lists!$A$1:$A$3", "$B$2:$B$6", "$A$2:$A$6"}},
        {kSheet1, kCondition, {"$B2>$B$4"}},
        {kSheet1, kExtensions, {"Lists!$A$1:$A$3", "F2:F6", "$B2<Lists!$B$1", "B2:B6", "数据!B2:B6", "G4"}},
        {kSheet3, kSummary, {"数据!$B$4>0", "数据!$A$2:$A$6"}},
        {kCache, kSource, {"A1:B6", "数据"}},
        {kDrawing1, kTextLink, {"$B$4"}}},
       {"xl/worksheets/sheet2.xml", kPivot}},
      {"insert below everything they hold",
       [](Workbook& wb) { return wb.worksheet("数据")->insertRow(7); },
       {{kSheet1, kValidated, {"C2:C5", "D9", "E3"}}, {kSheet1, kLists, {"Lists!$A$1:$A$3", "$B$2:$B$5", "$A$2:$A$5"}}},
       {kComments, kVml, kThreads, kTable, kChart1, kChart2, kChart3, kSheet3, kCache}},
      {"delete the row of the first note",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(3); },
       {{kComments, kNotes, {"B4"}},
        {kComments, kNoteBoxRows, {}},
        {kComments, anyNamed("comment") + anyNamed("t"), {"四十"}},
        {kVml, kVmlRows, {"3"}},
        {kVml, kVmlAnchors, {"2, 15, 2, 10, 4, 15, 6, 4", "9, 0, 2, 0, 11, 0, 2, 0"}},
        {kVml, anyNamed("shape") + "/@id", {"_x0000_s1026", "_x0000_s1027"}},
        {kThreads, kThreadRefs, {}},
        {kTable, kTableRefs, {"A1:B5", "A1:B4", "A2:B4", "B2:B4"}},
        {kChart1, kChartRefs, {"'数据'!$B$1", "'数据'!$A$2:$A$4", "'数据'!$B$2:$B$4"}},
        {kChart2, kChartRefs, {"数据!$B$1", "数据!$A$2:$A$4", "数据!$B$2:$B$4"}},
        {kSheet1, kValidated, {"C2:C4", "D7"}},
        {kSheet1, kLists, {"Lists!$A$1:$A$3", "$B$2:$B$4"}},
        {kSheet1, "/*/*[local-name()='dataValidations']/@count", {"2"}},
        {kSheet1, kCondition, {"$B2>#REF!"}},
        {kSheet1, kExtensions, {"Lists!$A$1:$A$3", "F2:F4", "$B2<Lists!$B$1", "B2:B4"}},
        {kSheet1, anyNamed("sparklineGroups"), {}},
        {kSheet3, kSummary, {"#REF!>0", "数据!$A$2:$A$4"}},
        {kCache, kSource, {"A1:B4", "数据"}},
        {kDrawing1, kTextLink, {"#REF!"}}},
       {"xl/worksheets/sheet2.xml", kPivot}},
      {"delete the totals row",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(6); },
       {{kComments, kNotes, {"B3", "B5"}},
        {kTable, kTableRefs, {"A1:B5", "A1:B5", "A2:B5", "B2:B5"}},
        {kTable, anyNamed("table") + "/@totalsRowCount", {"0"}}},
       {kVml, kThreads, kChart1, kChart2, kChart3, kCache}},
      {"delete the table's header row",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(1); },
       {{kTable, "/", {"(no part)"}},
        {kSheet1, anyNamed("tableParts"), {}},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         "//@Target",
         {"../drawings/drawing1.xml", "../drawings/vmlDrawing1.vml", "../comments1.xml",
          "../threadedComments/threadedComment1.xml"}},
        {"[Content_Types].xml", "//@PartName[contains(.,'/tables/')]", {}},
        {kComments, kNotes, {"B2", "B4"}},
        {kChart1, kChartRefs, {"#REF!", "'数据'!$A$1:$A$4", "'数据'!$B$1:$B$4"}}},
       {}},
      {"rename the sheet the charts draw",
       [](Workbook& wb) { return wb.worksheet("数据")->rename("新 数据"); },
       {{kChart1, kChartRefs, {"'新 数据'!$B$1", "'新 数据'!$A$2:$A$5", "'新 数据'!$B$2:$B$5"}},
        {kChart2, kChartRefs, {"'新 数据'!$B$1", "'新 数据'!$A$2:$A$5", "'新 数据'!$B$2:$B$5"}},
        {kChart3, kChartRefs, {"'新 数据'!$B$1", "'新 数据'!$A$2:$A$5", "'新 数据'!$B$2:$B$5"}},
        {kSheet3, kSummary, {"'新 数据'!$B$3>0", "'新 数据'!$A$2:$A$5"}},
        {kSheet3, kCondition, {"'新 数据'!$B$3>0"}},
        {kCache, kSource, {"A1:B5", "新 数据"}},
        {kSheet1, kExtensions, {"Lists!$A$1:$A$3", "F2:F5", "$B2<Lists!$B$1", "B2:B5", "'新 数据'!B2:B5", "G3"}}},
       {kComments, kVml, kThreads, kTable, kDrawing1, "xl/worksheets/sheet2.xml", kPivot}},
      {"rename the sheet of the list items",
       [](Workbook& wb) { return wb.worksheet("Lists")->rename("清单"); },
       {{kSheet1, kValidated, {"C2:C5", "D8", "E3"}},
        {kSheet1, kLists, {"'清单'!$A$1:$A$3", "$B$2:$B$5", "$A$2:$A$5"}},
        {kSheet1, kExtensions, {"'清单'!$A$1:$A$3", "F2:F5", "$B2<'清单'!$B$1", "B2:B5", "数据!B2:B5", "G3"}},
        {kVml, kVmlFormulas, {"$J$2", "'清单'!$A$1:$A$3"}}},
       {kComments, kThreads, kTable, kChart1, kChart2, kChart3, kSheet3, kCache, kDrawing1}},
      {"remove the sheet of the list items",
       [](Workbook& wb) { return wb.worksheet("Lists")->remove(); },
       {{kSheet1, kValidated, {"C2:C5", "D8", "E3"}},
        {kSheet1, kLists, {"#REF!", "$B$2:$B$5", "$A$2:$A$5"}},
        {kSheet1, kExtensions, {"#REF!", "F2:F5", "$B2<#REF!", "B2:B5", "数据!B2:B5", "G3"}},
        {kVml, kVmlFormulas, {"$J$2", "#REF!"}}},
       {kComments, kThreads, kTable, kChart1, kChart2, kChart3, kSheet3, kCache}},
      {"copy the sheet the charts draw: the copy's chart draws the copy",
       [](Workbook& wb) { return wb.worksheet("数据")->copyBefore(*wb.worksheet(1)) ? Status() : Failure::Closed; },
       {{"xl/charts/chart4.xml", kChartRefs, {"'数据 (2)'!$B$1", "'数据 (2)'!$A$2:$A$5", "'数据 (2)'!$B$2:$B$5"}},
        {"xl/drawings/_rels/drawing4.xml.rels", "//@Target", {"../charts/chart4.xml"}}},
       {kChart1, kChart2, kChart3, kCache, kDrawing1, kSheet3}},
      {"insert above the pivot table",
       [](Workbook& wb) { return wb.worksheet("汇总")->insertRow(5); },
       {{kPivot, kLocation, {"A11:B15"}}},
       {kComments, kVml, kTable, kChart1, kChart2, kChart3, kCache, kDrawing1}},
  };
  // The sheets as the edit finds them: not built, built by reads, or not
  // built but known from a save before to hold no cell formula.
  enum class Before { Unbuilt, Built, Saved };
  // Ten cases in three starting states make thirty runs. The expected result is the same for all
  // three states, so an edit must not depend on whether a sheet has been built from its XML.
  for (const Case& c : cases)
    for (Before state : {Before::Unbuilt, Before::Built, Before::Saved}) {
      // The label goes into each message below, since a failure would otherwise not tell which
      // case or which starting state it came from.
      const std::string label = c.what + (state == Before::Built   ? ", every sheet built"
                                          : state == Before::Saved ? ", saved before"
                                                                   : "");
      Status st;
      auto wb = Workbook::fromBytes(source, {}, st);
      ASSERT_TRUE(wb) << label;
      // Reading one cell is enough to have a sheet built. The loop ends at 3 because the fourth
      // tab is the chart sheet, which has no cells to read.
      if (state == Before::Built)
        for (int i = 1; i <= 3; ++i) (void)wb->worksheet(i)->value(1, 1);
      // The bytes are only checked to be there. What matters is the state that this first save
      // leaves in the workbook, on which the edit and the second save then work.
      if (state == Before::Saved) {
        ASSERT_FALSE(wb->packageBytes(st).empty()) << label;
      }
      // The copy case turns its pointer into a Status: a null copy becomes Failure::Closed and
      // stops the run here, before the looks are tried on a workbook that was not edited.
      ASSERT_TRUE(c.edit(*wb)) << label;
      const std::string saved = wb->packageBytes(st);
      // Checked before the bytes are read, so that a save that failed shows its own reason and not
      // just a package that cannot be read.
      ASSERT_TRUE(st) << label << ": " << st.reason();
      Package after;
      ASSERT_TRUE(readPackage(saved, after)) << label;
      for (const Look& l : c.looks)
        EXPECT_EQ(found(after, l.part, l.xpath), l.values) << label << ": " << l.part << " " << l.xpath;
      // The part has to be found first: the ASSERT ends the test if it is gone, where the next
      // line would go through a null pointer.
      for (const std::string& part : c.sameParts) {
        ASSERT_NE(after.find(part), nullptr) << label << ": " << part;
        EXPECT_EQ(*after.find(part), *before.find(part)) << label << ": " << part;
      }
      // The file reads again, its parts whole.
      auto again = Workbook::fromBytes(saved, {}, st);
      ASSERT_TRUE(again) << label;
      // A file can open and still be reported as damaged, so opening it is not enough to show that
      // the edit kept its parts in order.
      EXPECT_FALSE(again->damaged()) << label;
    }
}

// Parts that hold what no office program writes: a note shape inside
// another, two notes on one cell, a sparkline with two ranges, a range
// straight under the extension list, rows and counts past any sheet. The
// edits move what they can read, take along what lay in a deleted row,
// leave the rest as it was, and the file reads again.
TEST(PartReferences, OddPartsStayReadable) {
  // Starts from the full workbook and puts the odd content in by text replacement, so that
  // ordinary notes, tables and sparklines stand right beside it and must still follow the edits.
  Package p;
  ASSERT_TRUE(readPackage(partsWorkbook(), p));
  // Replaces the first place where the text stands. The ASSERT leaves only this lambda: if the
  // text is missing, the test is marked as failed and goes on with the part unchanged.
  auto replace = [&](const std::string& part, const std::string& from, const std::string& to) {
    std::string xml = *p.find(part);
    const auto at = xml.find(from);
    ASSERT_NE(at, std::string::npos) << part << ": " << from;
    xml.replace(at, from.size(), to);
    p.set(part, xml);
  };
  // The shapes outer and inner both claim Row 2, which is sheet row 3, and inner does so twice;
  // deleting the row takes outer away with inner inside it, and the second removal must cope with
  // a shape that has gone already. The shape far has the largest 32-bit int as its row, so adding
  // one would overflow, and bad has three anchor numbers where eight belong. The string ends in
  // the closing tag that it replaces.
  const std::string nested =
      R"(<v:shape id="outer"><x:ClientData ObjectType="Note"><x:Row>2</x:Row><x:Column>3</x:Column><v:shape id="inner"><x:ClientData ObjectType="Note"><x:Row>2</x:Row><x:Row>2</x:Row><x:Column>4</x:Column></x:ClientData></v:shape></x:ClientData></v:shape><v:shape id="far"><x:ClientData ObjectType="Note"><x:Anchor>0, 0, 99999999999, 0, 0, 0, -5, 0</x:Anchor><x:Row>2147483647</x:Row><x:Column>1</x:Column></x:ClientData></v:shape><v:shape id="bad"><x:ClientData ObjectType="Drop"><x:Anchor>1, 2, 3</x:Anchor></x:ClientData></v:shape></xml>)";
  replace(kVml, "</xml>", nested);
  // Puts a second note on B3 before the one on B5, so two entries share a cell and both must move
  // or go. The row of its box is the largest 32-bit int, which cannot be raised by one in that
  // type. The replaced start of the B5 note is written back at the end.
  replace(
      kComments, R"(<comment ref="B5")",
      R"(<comment ref="B3" authorId="0"><text><t>又一个</t></text><anchor><from><row>2147483647</row></from></anchor></comment><comment ref="B5")");
  // Two areas in one sparkline, both in row 3: deleting the row hits the same sparkline twice,
  // though it can be removed only once.
  replace(kSheet1, "<xm:sqref>G3</xm:sqref>", "<xm:sqref>G3</xm:sqref><xm:sqref>G3</xm:sqref>");
  // An area with no ext or sparkline around it, so code that climbs from an area to the entry that
  // owns it finds none here.
  replace(kSheet1, "</extLst>", "<xm:sqref>H3</xm:sqref></extLst>");
  // Each count alone exceeds the rows of a sheet, and their sum does not fit a 32-bit int. A table
  // that claims this has no usable header, data or totals rows.
  replace(kTable, R"(totalsRowCount="1")", R"(headerRowCount="2147483647" totalsRowCount="2147483647")");
  const std::string source = *writePackage(p);

  // Both edits work at row 3, where the doubled and nested entries lie, so one run moves them and
  // the other removes them.
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "delete");
    Status st;
    auto wb = Workbook::fromBytes(source, {}, st);
    ASSERT_TRUE(wb);
    ASSERT_TRUE(insert ? wb->worksheet("数据")->insertRow(3) : wb->worksheet("数据")->deleteRow(3));
    const std::string saved = wb->packageBytes(st);
    ASSERT_TRUE(st) << st.reason();
    Package after;
    ASSERT_TRUE(readPackage(saved, after));
    EXPECT_EQ(*after.find(kTable), *p.find(kTable));  // counts no table can hold: left as it was
    // After the insert all seven shapes are still there. The delete takes the first note of the
    // workbook, outer and inner, three in row 3; far and bad name no row that is deleted and stay.
    EXPECT_EQ(found(after, kVml, anyNamed("shape") + "/@id"),
              insert ? Strings({"_x0000_s1025", "_x0000_s1026", "_x0000_s1027", "outer", "inner", "far", "bad"})
                     : Strings({"_x0000_s1026", "_x0000_s1027", "far", "bad"}));
    // Numbers outside a sheet's range are neither moved nor cut to fit: the text of this anchor
    // comes back just as it went in, blanks included.
    EXPECT_EQ(found(after, kVml, "//*[@id='far']" + kVmlAnchors), Strings{"0, 0, 99999999999, 0, 0, 0, -5, 0"});
    // Before the edit the notes lie on B3, B3 and B5. The insert moves all three down by one; the
    // delete removes both of B3 and brings B5 up to B4.
    EXPECT_EQ(found(after, kComments, kNotes), insert ? Strings({"B4", "B4", "B6"}) : Strings({"B4"}));
    // The workbook has a single sparkline, so when it goes with its row its groups element has to
    // go as well instead of staying behind empty.
    EXPECT_EQ(found(after, kSheet1, anyNamed("sparklineGroups")).size(), insert ? 1u : 0u);
    auto again = Workbook::fromBytes(saved, {}, st);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->damaged());
  }
}

// ---------------------------------------------------------------- small workbooks

// A part a sheet or the workbook relates to: its relationship type (as
// rels takes it), its name and its bytes.
struct Related {
  // The part name is relative to xl/, as in "tables/table1.xml". smallWorkbook() adds the folder
  // and the XML declaration, so xml must begin with the root element.
  std::string type, part, xml;
};
// The name goes into an attribute as it is. The body has to hold sheetData and what follows it, in
// the order the worksheet schema wants, because nothing is sorted or added around it.
struct SheetXml {
  std::string name, body;  // the worksheet's children; its parts are rId1, rId2, … in order
  std::vector<Related> parts;
};

// A workbook of the sheets, the workbook part's elements after its sheets
// (`tail`, whose parts are rId<sheets + 1>, …) and the parts the workbook
// relates to.
std::string smallWorkbook(const std::vector<SheetXml>& sheets, const std::string& tail = {},
                          const std::vector<Related>& bookParts = {}) {
  Package p;
  // Only the workbook and the sheets get a content type of their own here. Tables, notes, pivot
  // tables and the like fall under the default for xml, so they can be told apart only by their
  // relationship type.
  std::string types =
      kDecl +
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType=")" +
      kCt + R"(spreadsheetml.sheet.main+xml"/>)";
  std::string list;
  std::vector<std::pair<std::string, std::string>> bookRels;
  // The file number, the sheetId and the relationship id all come from the same index, i + 1.
  // Since the sheets are entered in bookRels first and in this order, the rId in the sheet list is
  // the one that rels() will give out.
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string part = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
    types += R"(<Override PartName="/xl/)" + part + R"(" ContentType=")" + kCt + R"(spreadsheetml.worksheet+xml"/>)";
    list += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" +
            std::to_string(i + 1) + "\"/>";
    bookRels.emplace_back("worksheet", part);
    p.set("xl/" + part, kDecl + "<worksheet" + kNs + ">" + sheets[i].body + "</worksheet>");
    std::vector<std::pair<std::string, std::string>> own;
    for (const Related& r : sheets[i].parts) {
      // A relationship target is relative to the part that owns it, here in xl/worksheets/, hence
      // the step up; the part itself is stored under xl/.
      own.emplace_back(r.type, "../" + r.part);
      p.set("xl/" + r.part, kDecl + r.xml);
    }
    // A sheet with no related parts gets no relationships part at all, in place of an empty one.
    if (!own.empty()) p.set("xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels", rels(own));
  }
  // These follow the sheets in the same list, so with two sheets the first of them is rId3, which
  // is the id the tails of the tests below use for their pivot cache. Their targets need no step
  // up, as the workbook lies in xl/ itself.
  for (const Related& r : bookParts) {
    bookRels.emplace_back(r.type, r.part);
    p.set("xl/" + r.part, kDecl + r.xml);
  }
  p.set("[Content_Types].xml", types + "</Types>");
  p.set("_rels/.rels", rels({{"officeDocument", "xl/workbook.xml"}}));
  p.set("xl/workbook.xml", kDecl + "<workbook" + kNs + "><sheets>" + list + "</sheets>" + tail + "</workbook>");
  p.set("xl/_rels/workbook.xml.rels", rels(bookRels));
  return *writePackage(p);
}

std::string row(int r, const std::string& cellsXml) {
  return "<row r=\"" + std::to_string(r) + "\">" + cellsXml + "</row>";
}
// A stream prints six significant digits by default: 2.5 comes out as 2.5, but 1048576 would
// become 1.04858e+06. That is enough for the small values used here; row numbers are therefore
// passed as text in the address.
std::string num(const std::string& at, double v) {
  std::ostringstream s;
  s << v;
  return "<c r=\"" + at + "\"><v>" + s.str() + "</v></c>";
}
// The text goes in unescaped, so it must not hold & or <.
std::string txt(const std::string& at, const std::string& t) {
  return "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
}
// Writes the formula without a cached value. A value that a test sees for such a cell was
// therefore calculated after loading, not carried over from the file.
std::string fml(const std::string& at, const std::string& f) {
  std::string escaped;
  // Goes byte by byte, which does no harm to UTF-8: the bytes of a longer character are never
  // equal to &, < or >.
  for (char c : f) escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return "<c r=\"" + at + "\"><f>" + escaped + "</f></c>";
}
// A table with a header row and no totals row, whose filter covers the full area. The columns are
// numbered from 1 in the order given, and their number should match the width of ref. What is
// passed as more lands inside the start tag, so it has to be attributes with a blank in front.
std::string tableXml(const std::string& name, const std::string& ref, const Strings& columns,
                     const std::string& more = {}) {
  std::string cols;
  int id = 0;
  for (const std::string& c : columns) cols += "<tableColumn id=\"" + std::to_string(++id) + "\" name=\"" + c + "\"/>";
  return R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" id="1" name=")" + name +
         "\" displayName=\"" + name + "\" ref=\"" + ref + "\"" + more + "><autoFilter ref=\"" + ref +
         "\"/><tableColumns count=\"" + std::to_string(columns.size()) + "\">" + cols + "</tableColumns></table>";
}

// The formula and the value of a cell of a saved workbook ("=<formula> <value>").
std::string shown(Workbook& wb, const std::string& sheet, const std::string& cell) {
  // A missing sheet is told in the text, so that the comparison fails with a readable value
  // instead of a null pointer.
  Worksheet* ws = wb.worksheet(sheet);
  if (!ws) return "(no sheet)";
  const std::string f = ws->range(cell).formula();
  // A cell without a formula gives just its text. A formula with no value gives "=" and the
  // formula with a blank at the end, and the expected strings have to keep that blank.
  return (f.empty() ? "" : "=" + f + " ") + ws->range(cell).text();
}

// ---------------------------------------------------------------- tables that go

// Table1 on 数据 (A1:B4, header a b; a = 2 3 4, b = a of its row * 2), and
// on 汇总 cells, a table Table2 whose column, a defined name and a pivot
// cache read Table1: when the table goes with its header row, or with its
// sheet, every structured reference to it names the cells it stood for,
// and the edit moves those cells or makes them #REF!; while the table
// stays, its references stay as they are.
TEST(PartReferences, ReferencesToATableThatGoesNameItsCells) {
  // The column formula that a table keeps for new rows lies in the table part, not in a cell, so
  // it has to be rewritten apart from the cells C2 and C3 that hold the same formula.
  const std::string table2Column =
      R"(<tableColumn id="1" name="x"><calculatedColumnFormula>SUM(Table1[a])</calculatedColumnFormula></tableColumn>)";
  std::string table2 = tableXml("Table2", "C1:C3", {"x"});
  // The 30 is the length of the self-closed column element that is searched for. It is replaced as
  // a whole by one that has a child, so this line depends on the exact form in which tableXml()
  // writes a column.
  table2.replace(table2.find(R"(<tableColumn id="1" name="x"/>)"), 30, table2Column);
  // The numbers to expect: column a sums to 2 + 3 + 4 = 9 and column b, twice that in each row, to
  // 4 + 6 + 8 = 18. D2 lies outside the table but on its sheet, so its reference can become plain
  // cells without a sheet name, while those on 汇总 need one.
  const std::string source = smallWorkbook(
      {{"数据",
        "<sheetData>" + row(1, txt("A1", "a") + txt("B1", "b")) +
            row(2, num("A2", 2) + fml("B2", "Table1[[#This Row],[a]]*2") + fml("D2", "SUM(Table1[b])")) +
            row(3, num("A3", 3) + fml("B3", "Table1[[#This Row],[a]]*2")) +
            row(4, num("A4", 4) + fml("B4", "Table1[[#This Row],[a]]*2")) +
            R"(</sheetData><tableParts count="1"><tablePart r:id="rId1"/></tableParts>)",
        {{"table", "tables/table1.xml", tableXml("Table1", "A1:B4", {"a", "b"})}}},
       {"汇总",
        "<sheetData>" + row(1, fml("A1", "SUM(Table1[a])") + txt("C1", "x")) +
            row(2, fml("A2", "Table1[[#Headers],[a]]") + fml("C2", "SUM(Table1[a])")) +
            row(3, fml("A3", "COUNT(Table1[#All])") + fml("C3", "SUM(Table1[a])")) +
            R"(</sheetData><tableParts count="1"><tablePart r:id="rId1"/></tableParts>)",
        {{"table", "tables/table2.xml", table2}}}},
      R"(<definedNames><definedName name="合计">SUM(Table1[b])</definedName></definedNames><pivotCaches><pivotCache cacheId="1" r:id="rId3"/></pivotCaches>)",
      {{"pivotCacheDefinition", "pivotCache/pivotCacheDefinition1.xml",
        R"(<pivotCacheDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" refreshOnLoad="1"><cacheSource type="worksheet"><worksheetSource name="Table1"/></cacheSource><cacheFields count="2"><cacheField name="a"/><cacheField name="b"/></cacheFields></pivotCacheDefinition>)"}});
  const std::string kTable2 = "xl/tables/table2.xml", kName = "//*[local-name()='definedName']",
                    kColumn = anyNamed("calculatedColumnFormula");
  struct Case {
    std::string what;
    std::function<Status(Workbook&)> edit;
    std::vector<std::pair<std::string, std::string>> cells;  // sheet!cell, shown()
    std::vector<Look> looks;
  };
  // Without the header row the data moves from rows 2 to 4 up to rows 1 to 3, so Table1[a] becomes
  // $A$1:$A$3 and a row's own reference in the new row 1 becomes $A1. Headers has no cells left
  // and gives #REF!; All shrinks to the three data rows, so COUNT finds 6 numbers. The pivot cache
  // trades its table name for a range and a sheet. When the whole sheet goes, SUM passes the error
  // on, whereas COUNT skips it and gives 0.
  const Case cases[] = {
      {"delete the header row",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(1); },
       {{"数据!B1", "=$A1*2 4"},
        {"数据!B3", "=$A3*2 8"},
        {"数据!D1", "=SUM($B$1:$B$3) 18"},
        {"汇总!A1", "=SUM('数据'!$A$1:$A$3) 9"},
        {"汇总!A2", "=#REF! #REF!"},
        {"汇总!A3", "=COUNT('数据'!$A$1:$B$3) 6"},
        {"汇总!C2", "=SUM('数据'!$A$1:$A$3) 9"}},
       {{"xl/tables/table1.xml", "/", {"(no part)"}},
        {"xl/workbook.xml", kName, {"SUM('数据'!$B$1:$B$3)"}},
        {kTable2, kColumn, {"SUM('数据'!$A$1:$A$3)"}},
        {"xl/pivotCache/pivotCacheDefinition1.xml", anyNamed("worksheetSource") + "/@*", {"A1:B3", "数据"}}}},
      {"remove the table's sheet",
       [](Workbook& wb) { return wb.worksheet("数据")->remove(); },
       {{"汇总!A1", "=SUM(#REF!) #REF!"}, {"汇总!A2", "=#REF! #REF!"}, {"汇总!A3", "=COUNT(#REF!) 0"}},
       {{"xl/workbook.xml", kName, {"#REF!"}}, {kTable2, kColumn, {"SUM(#REF!)"}}}},
      {"delete a data row: the table stays",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(3); },
       {{"数据!B3", "=Table1[[#This Row],[a]]*2 "}, {"汇总!A2", "=Table1[[#Headers],[a]] "}},
       {{"xl/tables/table1.xml", "/*/@ref", {"A1:B3"}},
        {"xl/workbook.xml", kName, {"SUM(Table1[b])"}},
        {kTable2, kColumn, {"SUM(Table1[a])"}},
        {"xl/pivotCache/pivotCacheDefinition1.xml", anyNamed("worksheetSource") + "/@*", {"Table1"}}}},
  };
  // The edit is made on 数据, and in the second run only 汇总 has been built before. References there
  // must come out the same whether they are rewritten in built cells or while still in the XML.
  for (const Case& c : cases)
    for (bool built : {false, true}) {
      const std::string label = c.what + (built ? ", the sheets built" : "");
      Status st;
      auto wb = Workbook::fromBytes(source, {}, st);
      ASSERT_TRUE(wb) << label << ": " << st.reason();
      if (built) (void)wb->worksheet("汇总")->value(1, 1);
      ASSERT_TRUE(c.edit(*wb)) << label;
      const std::string saved = wb->packageBytes(st);
      ASSERT_TRUE(st) << label << ": " << st.reason();
      // The cells are read from the saved file and not from the edited workbook, so the check
      // covers what was written as well as the edit.
      auto back = Workbook::fromBytes(saved, {}, st);
      ASSERT_TRUE(back) << label;
      for (const auto& [at, want] : c.cells) {
        // The key is split at its first exclamation mark into sheet and address; the sheet names
        // used here contain none.
        const auto bang = at.find('!');
        EXPECT_EQ(shown(*back, at.substr(0, bang), at.substr(bang + 1)), want) << label << ": " << at;
      }
      Package after;
      ASSERT_TRUE(readPackage(saved, after));
      for (const Look& l : c.looks) EXPECT_EQ(found(after, l.part, l.xpath), l.values) << label << ": " << l.part;
    }
}

// The forms a structured reference takes, each as the cells it stands
// for; what names no cells of the table is #REF!, and what is not a
// reference to the table stays as it is. Table1 lies on 数据 A1:C5: a
// header row, data rows 2 to 4 and a totals row.
TEST(TableReferences, EachFormStandsForItsCells) {
  TableShape t;
  t.name = "Table1";
  t.sheet = "数据";
  // Corners count from 1 and are both inside the table: rows 1 to 5, columns A to C. With one
  // header and one totals row, that leaves rows 2 to 4 as data.
  t.r1 = 1, t.c1 = 1, t.r2 = 5, t.c2 = 3;
  t.headerRows = 1, t.totalsRows = 1;
  // The position gives the column: a is A, "b c" is B and "it's" is C. The last one needs its
  // apostrophe doubled inside a reference, as in Table1[[it''s]], and matching ignores case, so
  // table1[A] finds column a.
  t.columns = {"a", "b c", "it's"};
  // With no header and no totals row, all five rows are data, so Table1[a] runs from row 1 to 5,
  // while Headers and Totals name nothing and give #REF!. The blank in the sheet name makes the
  // quotes necessary.
  TableShape bare = t;  // no header or totals row
  bare.headerRows = bare.totalsRows = 0;
  bare.sheet = "其 他";
  // The formula and what it must turn into. Items that adjoin are joined into one range: Headers
  // with Data gives rows 1 to 4, Data with Totals rows 2 to 5. An unknown column or item, or two
  // columns listed without a colon, gives #REF!. Text in quotes, Table12, another workbook's
  // Table1, a sheet called Table1 and a call Table1(1) only look like the table and stay, as does
  // a reference whose bracket is never closed.
  struct Case {
    std::string formula, cells;
    // Null stands for the table t above, which most cases use.
    const TableShape* table = nullptr;
    // Asks for cells with their sheet name in front, as a formula on another sheet or a defined
    // name needs them.
    bool qualified = false;
  } cases[] = {
      {"SUM(Table1[a])", "SUM($A$2:$A$4)"},
      {"SUM(Table1[])+SUM(Table1)", "SUM($A$2:$C$4)+SUM($A$2:$C$4)"},
      {"COUNT(Table1[#All])", "COUNT($A$1:$C$5)"},
      {"Table1[[#Headers],[a]]&Table1[#Headers]", "$A$1&$A$1:$C$1"},
      {"Table1[[#Totals],[b c]]", "$B$5"},
      {"SUM(Table1[[#Headers],[#Data],[a]:[b c]])", "SUM($A$1:$B$4)"},
      {"SUM(Table1[[#Data],[#Totals],[a]])", "SUM($A$2:$A$5)"},
      {"Table1[[#This Row],[a]]*2", "$A3*2"},
      {"Table1[@a]+Table1[@[b c]]+SUM(Table1[@])", "$A3+$B3+SUM($A3:$C3)"},
      {"SUM(table1[A], Table1[[it''s]])", "SUM($A$2:$A$4, $C$2:$C$4)"},
      {"Table1[x]+Table1[#Bogus]+Table1[[a],[b c]]", "#REF!+#REF!+#REF!"},
      {"SUM(Table1[a])", "SUM('数据'!$A$2:$A$4)", nullptr, true},
      {"Table1[[#This Row],[a]]", "#REF!", nullptr, true},  // a defined name has no row of its own
      {"Table1[#Headers]+Table1[#Totals]+SUM(Table1[a])", "#REF!+#REF!+SUM('其 他'!$A$1:$A$5)", &bare, true},
      {R"("Table1[a]"&Table12[a]&Table2[Table1]&[1]!Table1[a]&'Table1'!A1&Table1!A1&Table1(1))",
       R"("Table1[a]"&Table12[a]&Table2[Table1]&[1]!Table1[a]&'Table1'!A1&Table1!A1&Table1(1))"},
      {"Table2[a']b]+Table1[a]", "Table2[a']b]+$A$2:$A$4"},
      {"Table1[a", "Table1[a"},
  };
  // The last argument is the row that holds the formula. With 3, This Row and the @ form give $A3,
  // fixed in the column but relative in the row; the qualified cases pass 0 for no row, and there
  // This Row has to give #REF!.
  for (const Case& c : cases)
    EXPECT_EQ(tableRefsAsCells(c.formula, c.table ? *c.table : t, c.qualified, c.qualified ? 0 : 3), c.cells)
        << c.formula;
  // A bracket of another table hides what looks like a cell reference.
  RefRewriter down;
  // Moves each cell reference that the rewriter reports down by one row and returns true to keep
  // it. What comes out changed is thus exactly what was taken for a reference.
  down.ref = [](const std::optional<std::string>&, Ref& r) {
    ++r.row;
    return true;
  };
  // Inside the bracket the apostrophe escapes the ], so the column name is x]A1 and the bracket
  // ends only after it. The A1 in there must stay, while the one after the plus becomes A2.
  EXPECT_EQ(rewriteRefs("Table2[x']A1]+A1", down), "Table2[x']A1]+A2");
}

// ---------------------------------------------------------------- the last row

const std::string kLast = "1048576";

// A sheet 数据 with A1 = 1 and on its last row what the case puts there,
// in the sheet's part (`body`, after its cells) and in a part it relates
// to: an insert that would push content off the sheet (a value, a formula,
// a note, a table or a pivot table reaching the last row, a merged area
// from the rows above) is refused and the file stays as it was; what only
// formats the last row (a style, a merged area, validation, conditional
// format or hyperlink lying wholly on it) goes with it, the rest of a list
// moving down.
TEST(PartReferences, InsertsThatWouldPushContentOffTheSheetAreRefused) {
  const std::string noteXml =
      R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author>作者</author></authors><commentList><comment ref="B1048576" authorId="0"><text><t>末行</t></text></comment></commentList></comments>)";
  // Only the bottom edge touches the last row, at 1048576; the cells of the pivot table are not in
  // the sheet's XML, so just its location can reveal that an insert would push it off.
  const std::string pivotXml =
      R"(<pivotTableDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" name="透视表" cacheId="1"><location ref="A1048570:B1048576" firstHeaderRow="1" firstDataRow="1" firstDataCol="1"/></pivotTableDefinition>)";
  // In the accepted case, lists lose only what lay on the last row: "A5:A6 B1048576" becomes
  // "A6:A7" and "G2 G1048576" becomes "G3". An entry whose whole area lay there is dropped and the
  // count follows, 2 to 1 for merged areas and for validations. The only hyperlink goes too, and
  // its container with it. Of the cells just A2 remains, the former A1.
  struct Case {
    std::string what, lastRow, body;
    std::vector<Related> parts;
    bool refused;
    std::vector<Look> looks;  // after an accepted insert
  } cases[] = {
      {"a value", num("A" + kLast, 5), "", {}, true, {}},
      {"a formula", "<c r=\"C" + kLast + "\"><f>A1*2</f><v>2</v></c>", "", {}, true, {}},
      {"a text", txt("D" + kLast, "末行"), "", {}, true, {}},
      {"a note", "", R"(<legacyDrawing r:id="rId2"/>)", {{"comments", "comments1.xml", noteXml}}, true, {}},
      {"a table",
       "",
       R"(<tableParts count="1"><tablePart r:id="rId1"/></tableParts>)",
       {{"table", "tables/table1.xml", tableXml("Table1", "A1048570:B1048576", {"a", "b"})}},
       true,
       {}},
      {"a pivot table", "", "", {{"pivotTable", "pivotTables/pivotTable1.xml", pivotXml}}, true, {}},
      {"a merged area from above",
       "",
       R"(<mergeCells count="1"><mergeCell ref="A1048575:B1048576"/></mergeCells>)",
       {},
       true,
       {}},
      {"formats only",
       R"(<c r="A1048576" s="1"/>)",
       R"(<mergeCells count="2"><mergeCell ref="A1:B1"/><mergeCell ref="D1048576:E1048576"/></mergeCells><conditionalFormatting sqref="C1048576"><cfRule type="expression" dxfId="0" priority="1"><formula>C1048576&gt;0</formula></cfRule></conditionalFormatting><conditionalFormatting sqref="A5:A6 B1048576"><cfRule type="expression" dxfId="0" priority="2"><formula>$A$1&gt;0</formula></cfRule></conditionalFormatting><dataValidations count="2"><dataValidation type="whole" sqref="F1048576"><formula1>1</formula1></dataValidation><dataValidation type="whole" sqref="G2 G1048576"><formula1>1</formula1></dataValidation></dataValidations><hyperlinks><hyperlink ref="H1048576" location="数据!A1"/></hyperlinks>)",
       {},
       false,
       {{"xl/worksheets/sheet1.xml", anyNamed("mergeCell") + "/@ref", {"A2:B2"}},
        {"xl/worksheets/sheet1.xml", anyNamed("mergeCells") + "/@count", {"1"}},
        {"xl/worksheets/sheet1.xml", anyNamed("conditionalFormatting") + "/@sqref", {"A6:A7"}},
        {"xl/worksheets/sheet1.xml", anyNamed("dataValidation") + "/@sqref", {"G3"}},
        {"xl/worksheets/sheet1.xml", anyNamed("dataValidations") + "/@count", {"1"}},
        {"xl/worksheets/sheet1.xml", anyNamed("hyperlinks"), {}},
        {"xl/worksheets/sheet1.xml", anyNamed("c") + "/@r", {"A2"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last row is written only if the case puts a cell there. For a note, a table, a pivot
    // table or a merged area the sheet has no such row, so the insert cannot be judged by the rows
    // alone.
    const std::string source =
        smallWorkbook({{"数据",
                        "<sheetData>" + row(1, num("A1", 1)) + (c.lastRow.empty() ? "" : row(1048576, c.lastRow)) +
                            "</sheetData>" + c.body,
                        c.parts}});
    Package before;
    ASSERT_TRUE(readPackage(source, before));
    Status st;
    auto wb = Workbook::fromBytes(source, {}, st);
    ASSERT_TRUE(wb);
    // An insert at row 1 moves the whole sheet, so whatever is on the last row is affected. The
    // status is kept instead of asserted because most of the cases expect a refusal.
    const Status inserted = wb->worksheet(1)->insertRow(1);
    // Saved after a refusal too: the workbook must stay usable, and its bytes show whether the
    // insert changed anything before it gave up.
    const std::string saved = wb->packageBytes(st);
    ASSERT_TRUE(st) << st.reason();
    Package after;
    ASSERT_TRUE(readPackage(saved, after));
    if (c.refused) {
      EXPECT_EQ(inserted.failure(), Failure::SheetFull);
      EXPECT_EQ(inserted.reason(), "工作表末行有内容，无法插入行");
      // The refusal must come before any cell is moved: the 1 is still in A1 of the open workbook,
      // not only in the saved parts.
      EXPECT_EQ(wb->worksheet(1)->value(1, 1), Value::of(1));
      // The number of parts catches one that was added; the loop below goes over the old parts and
      // would see only those that are missing or changed.
      EXPECT_EQ(after.parts.size(), before.parts.size());
      for (const auto& [part, bytes] : before.parts) {
        ASSERT_NE(after.find(part), nullptr) << part;
        EXPECT_EQ(*after.find(part), bytes) << part;
      }
      continue;
    }
    ASSERT_TRUE(inserted) << inserted.reason();
    for (const Look& l : c.looks) EXPECT_EQ(found(after, l.part, l.xpath), l.values) << l.xpath;
    auto back = Workbook::fromBytes(saved, {}, st);
    ASSERT_TRUE(back);
    // Row 2, column 1: the accepted insert moved the value of A1 down by one.
    EXPECT_EQ(back->worksheet(1)->value(2, 1), Value::of(1));
  }
}

// Ranges that end at the last row (how LibreOffice and others write a
// whole column) in formulas of the sheet and of another, a defined name, a
// chart, a conditional format, a validation, an auto filter and a pivot
// cache: they keep ending there through inserts and deletes, as a whole
// column stays whole, and never become #REF!; a range of one row on the
// last row is pushed off by an insert.
TEST(PartReferences, RangesToTheLastRowKeepEndingThere) {
  // Rows 1 to 5 hold their own numbers, so column A sums to 15 and from row 3 on to 12. Deleting
  // row 3 takes the 3 away and leaves 12 and 9.
  std::string data = "<sheetData>";
  for (int r = 1; r <= 5; ++r) data += row(r, num("A" + std::to_string(r), r));
  // Four ways to meet the last row: a whole column, a range with a relative start and a fixed end,
  // a single row lying on it, and seven rows that end there. For the last one an insert moves the
  // start to 1048571 and a delete above to 1048569, while the end stays.
  data += row(6, fml("B6", "SUM(A1:A1048576)") + fml("C6", "SUM(A3:$A$1048576)") + fml("E6", "SUM(A1048576:B1048576)") +
                     fml("F6", "SUM(A1048570:A1048576)"));
  // H1048576 is one cell on the last row beside a whole column in the same list. It is pushed off
  // by an insert, moves up to H1048575 when a row above is deleted, and goes when the last row
  // itself is deleted; G1:G1048576 outlasts all three.
  data +=
      R"(</sheetData><autoFilter ref="A1:F1048576"/><conditionalFormatting sqref="A1:A1048576"><cfRule type="expression" dxfId="0" priority="1"><formula>A1&gt;3</formula></cfRule></conditionalFormatting><dataValidations count="1"><dataValidation type="whole" sqref="G1:G1048576 H1048576"><formula1>1</formula1></dataValidation></dataValidations><drawing r:id="rId1"/>)";
  // The drawing is passed without its declaration, cut off by the length of kDecl, because
  // smallWorkbook() adds one. The second defined name covers whole rows, $3:$1048576, and must
  // follow the same rule as the column: its start moves to 4 on an insert, its end does not.
  const std::string source = smallWorkbook(
      {{"数据", data, {{"drawing", "drawings/drawing1.xml", chartDrawing().substr(kDecl.size())}}},
       {"汇总",
        "<sheetData>" + row(1, fml("A1", "SUM(数据!A1:A1048576)") + fml("B1", "SUM(全列)")) + "</sheetData>",
        {}}},
      R"(<definedNames><definedName name="全列">数据!$A$1:$A$1048576</definedName><definedName name="全行">数据!$3:$1048576</definedName></definedNames><pivotCaches><pivotCache cacheId="1" r:id="rId3"/></pivotCaches>)",
      {{"pivotCacheDefinition", "pivotCache/pivotCacheDefinition1.xml",
        R"(<pivotCacheDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" refreshOnLoad="1"><cacheSource type="worksheet"><worksheetSource ref="A1:C1048576" sheet="数据"/></cacheSource><cacheFields count="3"><cacheField name="a"/><cacheField name="b"/><cacheField name="c"/></cacheFields></pivotCacheDefinition>)"}});
  // smallWorkbook() gives relationships to sheets and to the workbook, but not to a drawing. So
  // the finished package is opened again to add the chart and the drawing's link to it.
  Package p;
  ASSERT_TRUE(readPackage(source, p));
  p.set("xl/drawings/_rels/drawing1.xml.rels", rels({{"chart", "../charts/chart1.xml"}}));
  p.set("xl/charts/chart1.xml", chart("数据!$A$1", "数据!$A$1:$A$1048576", "数据!$B$3:$B$1048576"));
  const std::string workbook = *writePackage(p);
  const std::string kSheet = "xl/worksheets/sheet1.xml";
  // An insert at row 3 moves starts at or below it, A3 to A4, but not A1. A delete of row 3 leaves
  // a start at 3, since the old row 4 takes its place. The single row in column E turns into #REF!
  // when it is pushed off or deleted, and otherwise moves to 1048575.
  struct Case {
    std::string what;
    std::function<Status(Worksheet&)> edit;
    Strings cells;  // "<sheet>!<cell> =<formula> <value>"
    std::vector<Look> looks;
  } cases[] = {
      {"insert above",
       [](Worksheet& ws) { return ws.insertRow(3); },
       {"数据!B7 =SUM(A1:A1048576) 15", "数据!C7 =SUM(A4:$A$1048576) 12", "数据!E7 =SUM(#REF!) #REF!",
        "数据!F7 =SUM(A1048571:A1048576) 0", "汇总!A1 =SUM(数据!A1:A1048576) 15", "汇总!B1 =SUM(全列) 15"},
       {{"xl/workbook.xml", "//*[local-name()='definedName']", {"数据!$A$1:$A$1048576", "数据!$4:$1048576"}},
        {"xl/charts/chart1.xml", kChartRefs, {"数据!$A$1", "数据!$A$1:$A$1048576", "数据!$B$4:$B$1048576"}},
        {kSheet, anyNamed("conditionalFormatting") + "/@sqref", {"A1:A1048576"}},
        {kSheet, anyNamed("dataValidation") + "/@sqref", {"G1:G1048576"}},
        {kSheet, anyNamed("autoFilter") + "/@ref", {"A1:F1048576"}},
        {"xl/pivotCache/pivotCacheDefinition1.xml", anyNamed("worksheetSource") + "/@ref", {"A1:C1048576"}}}},
      {"delete above",
       [](Worksheet& ws) { return ws.deleteRow(3); },
       {"数据!B5 =SUM(A1:A1048576) 12", "数据!C5 =SUM(A3:$A$1048576) 9", "数据!E5 =SUM(A1048575:B1048575) 0",
        "数据!F5 =SUM(A1048569:A1048576) 0", "汇总!A1 =SUM(数据!A1:A1048576) 12", "汇总!B1 =SUM(全列) 12"},
       {{"xl/workbook.xml", "//*[local-name()='definedName']", {"数据!$A$1:$A$1048576", "数据!$3:$1048576"}},
        {"xl/charts/chart1.xml", kChartRefs, {"数据!$A$1", "数据!$A$1:$A$1048576", "数据!$B$3:$B$1048576"}},
        {kSheet, anyNamed("conditionalFormatting") + "/@sqref", {"A1:A1048576"}},
        {kSheet, anyNamed("dataValidation") + "/@sqref", {"G1:G1048576 H1048575"}},
        {"xl/pivotCache/pivotCacheDefinition1.xml", anyNamed("worksheetSource") + "/@ref", {"A1:C1048576"}}}},
      {"delete the last row",
       [](Worksheet& ws) { return ws.deleteRow(1048576); },
       {"数据!B6 =SUM(A1:A1048576) 15", "数据!E6 =SUM(#REF!) #REF!", "数据!F6 =SUM(A1048570:A1048576) 0"},
       {{kSheet, anyNamed("dataValidation") + "/@sqref", {"G1:G1048576"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status st;
    auto wb = Workbook::fromBytes(workbook, {}, st);
    ASSERT_TRUE(wb);
    ASSERT_TRUE(c.edit(*wb->worksheet("数据")));
    const std::string saved = wb->packageBytes(st);
    ASSERT_TRUE(st) << st.reason();
    auto back = Workbook::fromBytes(saved, {}, st);
    ASSERT_TRUE(back);
    for (const std::string& cell : c.cells) {
      // The first exclamation mark ends the sheet name and the first blank ends the address.
      // Formulas may hold another exclamation mark further on, so only the first counts.
      const auto bang = cell.find('!'), blank = cell.find(' ');
      // Sheet and address are put in front again, so the whole string is compared and a failure
      // names the cell it is about.
      EXPECT_EQ(cell.substr(0, bang) + "!" + cell.substr(bang + 1, blank - bang - 1) + " " +
                    shown(*back, cell.substr(0, bang), cell.substr(bang + 1, blank - bang - 1)),
                cell);
    }
    Package after;
    ASSERT_TRUE(readPackage(saved, after));
    for (const Look& l : c.looks) EXPECT_EQ(found(after, l.part, l.xpath), l.values) << l.part << " " << l.xpath;
  }
}

// Whether a part may name a sheet is judged on its text as a reader reads
// it: references resolved, ASCII letters in lower case, and anything that
// only looks like a reference taken as it is.
TEST(PartReferences, APartMayNameASheetAsItsTextReads) {
  // The part's XML, the text searched for in it, and the answer. The mention has to be given in
  // lower case already: "data!" is found in "DATA!A1", but "Data!" is not found even in "data!A1".
  struct Case {
    const char* xml;
    const char* mention;
    bool may;
  };
  // The answer may be yes too often but should not miss a mention: "data!" is also found in
  // "dadata!", and an empty mention is found everywhere. &#x44; is D, so "&#x44;ata!" reads as
  // "data!", and R&amp;D reads as "r&d", which is why the mention "r&amp;d" is not there.
  // &#x110000; is one past the last Unicode code point, 10FFFF, so it is no character and stays as
  // written, as do unknown names and a lone ampersand.
  const Case cases[] = {
      {"<f>'R&amp;D'!A1</f>", "'r&d'!", true},
      {"<f>'R&#38;D'!A1</f>", "'r&d'!", true},
      {"<f>&#x44;ata!A1</f>", "data!", true},
      {"<f>&#X64;ATA!A1</f>", "data!", true},
      {"<f>'数&#25454;'!A1</f>", "'数据'!", true},
      {"<f>&bogus;Data!A1</f>", "&bogus;data!", true},
      {"<f>&#;Data</f>", "&#;data", true},
      {"<f>&#x110000;Data</f>", "&#x110000;data", true},
      {"<f>&#x110000;Data</f>", "data", true},
      {"<f>&Data&</f>", "&data&", true},
      {"<f>R&amp;D!A1</f>", "r&amp;d", false},
      {"<f>Sheet1!A1</f>", "data!", false},
      {"", "data", false},
      {"&averyveryverylongname;x", "&averyveryverylongname;x", true},
      // Without references: the XML itself, its letters in either case.
      {"<f>SUM(DATA!A1)</f>", "data!", true},
      {"Data!", "data!", true},
      {"<f>x+daTa!", "data!", true},
      {"<f>dadata!A1</f>", "data!", true},
      {"<f>Data</f>", "data!", false},
      {"<f>data!A1</f>", "Data!", false},
      {"<f>'数据'!A1</f>", "'数据'!", true},
      {"<f>'数据'!A1</f>", "'数'!", false},
      {"data", "", true},
      {"", "", true},
      {"ata!", "data!", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::xlsx::detail::xmlMayName(c.xml, c.mention), c.may) << c.xml << " / " << c.mention;
}

}  // namespace
