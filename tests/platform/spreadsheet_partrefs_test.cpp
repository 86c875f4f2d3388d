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

#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/xlsx.h"

namespace {

using namespace platform::xlsx;
using Strings = std::vector<std::string>;

const std::string kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kCt = "application/vnd.openxmlformats-officedocument.";
const std::string kNs =
    R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
const std::string kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

std::string rels(const std::vector<std::pair<std::string, std::string>>& typeTargets) {
  std::string out = kDecl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  int id = 0;
  for (const auto& [type, target] : typeTargets)
    out += "<Relationship Id=\"rId" + std::to_string(++id) + "\" Type=\"" +
           (type.find("://") == std::string::npos ? kR + "/" + type : type) + "\" Target=\"" + target + "\"/>";
  return out + "</Relationships>";
}

std::string chart(const std::string& title, const std::string& cat, const std::string& val) {
  return kDecl +
         R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><c:chart><c:plotArea><c:barChart><c:barDir val="col"/><c:ser><c:idx val="0"/><c:order val="0"/><c:tx><c:strRef><c:f>)" +
         title + R"(</c:f></c:strRef></c:tx><c:cat><c:strRef><c:f>)" + cat +
         R"(</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>)" + val +
         R"(</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val="4"/><c:pt idx="0"><c:v>10</c:v></c:pt><c:pt idx="1"><c:v>20</c:v></c:pt><c:pt idx="2"><c:v>30</c:v></c:pt><c:pt idx="3"><c:v>40</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>)";
}

std::string chartDrawing(const std::string& more = {}) {
  return kDecl +
         R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><xdr:twoCellAnchor><xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>12</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:graphicFrame macro=""><xdr:nvGraphicFramePr><xdr:cNvPr id="2" name="图表 1"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart r:id="rId1"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>)" +
         more + "</xdr:wsDr>";
}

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
  p.set(
      "xl/workbook.xml",
      kDecl + "<workbook" + kNs +
          R"(><sheets><sheet name="数据" sheetId="1" r:id="rId1"/><sheet name="Lists" sheetId="2" r:id="rId2"/><sheet name="汇总" sheetId="3" r:id="rId3"/><sheet name="图表" sheetId="4" r:id="rId4"/></sheets><pivotCaches><pivotCache cacheId="1" r:id="rId5"/></pivotCaches></workbook>)");
  p.set("xl/_rels/workbook.xml.rels", rels({{"worksheet", "worksheets/sheet1.xml"},
                                            {"worksheet", "worksheets/sheet2.xml"},
                                            {"worksheet", "worksheets/sheet3.xml"},
                                            {"chartsheet", "chartsheets/sheet1.xml"},
                                            {"pivotCacheDefinition", "pivotCache/pivotCacheDefinition1.xml"}}));
  auto text = [](const std::string& at, const std::string& t) {
    return "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
  };
  auto num = [](const std::string& at, const std::string& v) { return "<c r=\"" + at + "\"><v>" + v + "</v></c>"; };
  const std::string data = cells({
      "<row r=\"1\">" + text("A1", "名称") + text("B1", "数值") + "</row>",
      "<row r=\"2\">" + text("A2", "项1") + num("B2", "10") + "</row>",
      "<row r=\"3\">" + text("A3", "项2") + num("B3", "20") + "</row>",
      "<row r=\"4\">" + text("A4", "项3") + num("B4", "30") + "</row>",
      "<row r=\"5\">" + text("A5", "项4") + num("B5", "40") + "</row>",
      "<row r=\"6\">" + text("A6", "合计") + R"(<c r="B6"><f>SUBTOTAL(109,B2:B5)</f><v>100</v></c></row>)",
  });
  p.set(
      "xl/worksheets/sheet1.xml", kDecl + "<worksheet" + kNs +
                                      R"( xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"><dimension ref="A1:B6"/><sheetData>)" +
                                      data +
                                      R"(</sheetData><conditionalFormatting sqref="B2:B5"><cfRule type="expression" dxfId="0" priority="1"><formula>$B2&gt;$B$3</formula></cfRule></conditionalFormatting><dataValidations count="3"><dataValidation type="list" sqref="C2:C5"><formula1>Lists!$A$1:$A$3</formula1></dataValidation><dataValidation type="list" sqref="D8"><formula1>$B$2:$B$5</formula1></dataValidation><dataValidation type="list" sqref="E3"><formula1>$A$2:$A$5</formula1></dataValidation></dataValidations><drawing r:id="rId1"/><legacyDrawing r:id="rId2"/><tableParts count="1"><tablePart r:id="rId4"/></tableParts><extLst><ext uri="{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}"><x14:dataValidations count="1"><x14:dataValidation type="list"><x14:formula1><xm:f>Lists!$A$1:$A$3</xm:f></x14:formula1><xm:sqref>F2:F5</xm:sqref></x14:dataValidation></x14:dataValidations></ext><ext uri="{78C0D931-6437-407d-A8EE-F0AAD7539E65}"><x14:conditionalFormattings><x14:conditionalFormatting><x14:cfRule type="expression" priority="2" id="{00000000-0000-0000-0000-000000000001}"><xm:f>$B2&lt;Lists!$B$1</xm:f></x14:cfRule><xm:sqref>B2:B5</xm:sqref></x14:conditionalFormatting></x14:conditionalFormattings></ext><ext uri="{05C60535-1F16-4fd2-B633-F4F36F0B64E0}"><x14:sparklineGroups><x14:sparklineGroup><x14:colorSeries rgb="FF376092"/><x14:sparklines><x14:sparkline><xm:f>数据!B2:B5</xm:f><xm:sqref>G3</xm:sqref></x14:sparkline></x14:sparklines></x14:sparklineGroup></x14:sparklineGroups></ext></extLst></worksheet>)");
  p.set("xl/worksheets/_rels/sheet1.xml.rels",
        rels({{"drawing", "../drawings/drawing1.xml"},
              {"vmlDrawing", "../drawings/vmlDrawing1.vml"},
              {"comments", "../comments1.xml"},
              {"table", "../tables/table1.xml"},
              {"http://schemas.microsoft.com/office/2017/10/relationships/threadedComment",
               "../threadedComments/threadedComment1.xml"}}));
  p.set(
      "xl/drawings/drawing1.xml",
      chartDrawing(
          R"(<xdr:twoCellAnchor><xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>14</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>16</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp macro="" textlink="$B$3"><xdr:nvSpPr><xdr:cNvPr id="3" name="文本框 2"/><xdr:cNvSpPr txBox="1"/></xdr:nvSpPr><xdr:spPr/><xdr:txBody><a:bodyPr/><a:p><a:fld id="{00000000-0000-0000-0000-000000000002}" type="TxLink"><a:t>20</a:t></a:fld></a:p></xdr:txBody></xdr:sp><xdr:clientData/></xdr:twoCellAnchor>)"));
  p.set("xl/drawings/_rels/drawing1.xml.rels", rels({{"chart", "../charts/chart1.xml"}}));
  p.set("xl/charts/chart1.xml", chart("'数据'!$B$1", "'数据'!$A$2:$A$5", "'数据'!$B$2:$B$5"));
  p.set(
      "xl/comments1.xml",
      kDecl +
          R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:v2="http://schemas.openxmlformats.org/spreadsheetml/2006/main/v2" mc:Ignorable="v2"><authors><author>作者</author></authors><commentList><comment ref="B3" authorId="0"><text><t>二十</t></text><mc:AlternateContent><mc:Choice Requires="v2"><commentPr><anchor moveWithCells="false" sizeWithCells="false"><xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to></anchor></commentPr></mc:Choice><mc:Fallback/></mc:AlternateContent></comment><comment ref="B5" authorId="0"><text><t>四十</t></text></comment></commentList></comments>)");
  p.set(
      "xl/drawings/vmlDrawing1.vml",
      R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel"><o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype><v:shape id="_x0000_s1025" type="#_x0000_t202" style="position:absolute;visibility:hidden" fillcolor="#ffffe1"><v:textbox/><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>2, 15, 1, 10, 4, 15, 5, 4</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>2</x:Row><x:Column>1</x:Column></x:ClientData></v:shape><v:shape id="_x0000_s1026" type="#_x0000_t202" style="position:absolute;visibility:hidden" fillcolor="#ffffe1"><v:textbox/><x:ClientData ObjectType="Note"><x:Anchor>2, 15, 3, 10, 4, 15, 7, 4</x:Anchor><x:Row>4</x:Row><x:Column>1</x:Column></x:ClientData></v:shape><v:shape id="_x0000_s1027" type="#_x0000_t201" style="position:absolute"><x:ClientData ObjectType="Drop"><x:Anchor>9, 0, 2, 0, 11, 0, 3, 0</x:Anchor><x:FmlaLink>$J$2</x:FmlaLink><x:FmlaRange>Lists!$A$1:$A$3</x:FmlaRange></x:ClientData></v:shape></xml>)");
  p.set(
      "xl/threadedComments/threadedComment1.xml",
      kDecl +
          R"(<ThreadedComments xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments"><threadedComment ref="B3" dT="2024-05-01T08:00:00.00" personId="{00000000-0000-0000-0000-00000000000A}" id="{00000000-0000-0000-0000-00000000000B}"><text>二十</text></threadedComment><threadedComment ref="B3" dT="2024-05-01T09:00:00.00" personId="{00000000-0000-0000-0000-00000000000A}" id="{00000000-0000-0000-0000-00000000000C}" parentId="{00000000-0000-0000-0000-00000000000B}"><text>回复</text></threadedComment></ThreadedComments>)");
  p.set(
      "xl/tables/table1.xml",
      kDecl +
          R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" id="1" name="表1" displayName="表1" ref="A1:B6" totalsRowCount="1"><autoFilter ref="A1:B5"/><sortState ref="A2:B5"><sortCondition ref="B2:B5"/></sortState><tableColumns count="2"><tableColumn id="1" name="名称" totalsRowLabel="合计"/><tableColumn id="2" name="数值" totalsRowFunction="sum"/></tableColumns><tableStyleInfo name="TableStyleMedium9" showRowStripes="1"/></table>)");

  p.set("xl/worksheets/sheet2.xml",
        kDecl + "<worksheet" + kNs + "><sheetData>" +
            cells({"<row r=\"1\">" + text("A1", "甲") + num("B1", "25") + "</row>",
                   "<row r=\"2\">" + text("A2", "乙") + "</row>", "<row r=\"3\">" + text("A3", "丙") + "</row>"}) +
            "</sheetData></worksheet>");
  p.set(
      "xl/worksheets/sheet3.xml",
      kDecl + "<worksheet" + kNs + "><sheetData>" + "<row r=\"1\">" + text("A1", "甲") + "</row>" +
          R"(</sheetData><conditionalFormatting sqref="A1"><cfRule type="expression" dxfId="0" priority="1"><formula>数据!$B$3&gt;0</formula></cfRule></conditionalFormatting><dataValidations count="1"><dataValidation type="list" sqref="A1"><formula1>数据!$A$2:$A$5</formula1></dataValidation></dataValidations><drawing r:id="rId1"/></worksheet>)");
  p.set("xl/worksheets/_rels/sheet3.xml.rels",
        rels({{"drawing", "../drawings/drawing2.xml"}, {"pivotTable", "../pivotTables/pivotTable1.xml"}}));
  p.set("xl/drawings/drawing2.xml", chartDrawing());
  p.set("xl/drawings/_rels/drawing2.xml.rels", rels({{"chart", "../charts/chart2.xml"}}));
  p.set("xl/charts/chart2.xml", chart("数据!$B$1", "数据!$A$2:$A$5", "数据!$B$2:$B$5"));
  p.set(
      "xl/pivotTables/pivotTable1.xml",
      kDecl +
          R"(<pivotTableDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" name="数据透视表1" cacheId="1" dataCaption="值"><location ref="A10:B14" firstHeaderRow="1" firstDataRow="1" firstDataCol="1"/></pivotTableDefinition>)");
  p.set("xl/pivotTables/_rels/pivotTable1.xml.rels",
        rels({{"pivotCacheDefinition", "../pivotCache/pivotCacheDefinition1.xml"}}));
  p.set(
      "xl/pivotCache/pivotCacheDefinition1.xml",
      kDecl +
          R"(<pivotCacheDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" refreshOnLoad="1" recordCount="0"><cacheSource type="worksheet"><worksheetSource ref="A1:B5" sheet="数据"/></cacheSource><cacheFields count="2"><cacheField name="名称" numFmtId="0"/><cacheField name="数值" numFmtId="0"/></cacheFields></pivotCacheDefinition>)");
  p.set("xl/chartsheets/sheet1.xml",
        kDecl + "<chartsheet" + kNs +
            R"(><sheetViews><sheetView workbookViewId="0"/></sheetViews><drawing r:id="rId1"/></chartsheet>)");
  p.set("xl/chartsheets/_rels/sheet1.xml.rels", rels({{"drawing", "../drawings/drawing3.xml"}}));
  p.set("xl/drawings/drawing3.xml", chartDrawing());
  p.set("xl/drawings/_rels/drawing3.xml.rels", rels({{"chart", "../charts/chart3.xml"}}));
  p.set("xl/charts/chart3.xml", chart("'数据'!$B$1", "'数据'!$A$2:$A$5", "'数据'!$B$2:$B$5"));
  return *writePackage(p);
}

// The values (attribute values, element texts) that an XPath finds in a part.
Strings found(const Package& p, const std::string& part, const std::string& xpath) {
  const std::string* bytes = p.find(part);
  if (!bytes) return {"(no part)"};
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes->data(), bytes->size())) return {"(no XML)"};
  Strings out;
  for (const pugi::xpath_node& n : doc.select_nodes(xpath.c_str()))
    out.push_back(n.attribute() ? n.attribute().value() : n.node().text().get());
  return out;
}

std::string anyNamed(const std::string& local) { return "//*[local-name()='" + local + "']"; }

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

TEST(PartReferences, FollowRowEditsRenamesAndRemovals) {
  const std::string source = partsWorkbook();
  Package before;
  ASSERT_TRUE(readPackage(source, before));
  struct Case {
    std::string what;
    std::function<Status(Workbook&)> edit;
    std::vector<Look> looks;
    Strings sameParts;  // byte for byte as they were
  };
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
      {"insert above the pivot table",
       [](Workbook& wb) { return wb.worksheet("汇总")->insertRow(5); },
       {{kPivot, kLocation, {"A11:B15"}}},
       {kComments, kVml, kTable, kChart1, kChart2, kChart3, kCache, kDrawing1}},
  };
  // The sheets as the edit finds them: not built, built by reads, or not
  // built but known from a save before to hold no cell formula.
  enum class Before { Unbuilt, Built, Saved };
  for (const Case& c : cases)
    for (Before state : {Before::Unbuilt, Before::Built, Before::Saved}) {
      const std::string label = c.what + (state == Before::Built   ? ", every sheet built"
                                          : state == Before::Saved ? ", saved before"
                                                                   : "");
      Status st;
      auto wb = Workbook::fromBytes(source, {}, st);
      ASSERT_TRUE(wb) << label;
      if (state == Before::Built)
        for (int i = 1; i <= 3; ++i) (void)wb->worksheet(i)->value(1, 1);
      if (state == Before::Saved) {
        ASSERT_FALSE(wb->packageBytes(st).empty()) << label;
      }
      ASSERT_TRUE(c.edit(*wb)) << label;
      const std::string saved = wb->packageBytes(st);
      ASSERT_TRUE(st) << label << ": " << st.reason();
      Package after;
      ASSERT_TRUE(readPackage(saved, after)) << label;
      for (const Look& l : c.looks)
        EXPECT_EQ(found(after, l.part, l.xpath), l.values) << label << ": " << l.part << " " << l.xpath;
      for (const std::string& part : c.sameParts) {
        ASSERT_NE(after.find(part), nullptr) << label << ": " << part;
        EXPECT_EQ(*after.find(part), *before.find(part)) << label << ": " << part;
      }
      // The file reads again, its parts whole.
      auto again = Workbook::fromBytes(saved, {}, st);
      ASSERT_TRUE(again) << label;
      EXPECT_FALSE(again->damaged()) << label;
    }
}

// Parts that hold what no office program writes: a note shape inside
// another, two notes on one cell, a sparkline with two ranges, a range
// straight under the extension list, rows and counts past any sheet. The
// edits move what they can read, take along what lay in a deleted row,
// leave the rest as it was, and the file reads again.
TEST(PartReferences, OddPartsStayReadable) {
  Package p;
  ASSERT_TRUE(readPackage(partsWorkbook(), p));
  auto replace = [&](const std::string& part, const std::string& from, const std::string& to) {
    std::string xml = *p.find(part);
    const auto at = xml.find(from);
    ASSERT_NE(at, std::string::npos) << part << ": " << from;
    xml.replace(at, from.size(), to);
    p.set(part, xml);
  };
  const std::string nested =
      R"(<v:shape id="outer"><x:ClientData ObjectType="Note"><x:Row>2</x:Row><x:Column>3</x:Column><v:shape id="inner"><x:ClientData ObjectType="Note"><x:Row>2</x:Row><x:Row>2</x:Row><x:Column>4</x:Column></x:ClientData></v:shape></x:ClientData></v:shape><v:shape id="far"><x:ClientData ObjectType="Note"><x:Anchor>0, 0, 99999999999, 0, 0, 0, -5, 0</x:Anchor><x:Row>2147483647</x:Row><x:Column>1</x:Column></x:ClientData></v:shape><v:shape id="bad"><x:ClientData ObjectType="Drop"><x:Anchor>1, 2, 3</x:Anchor></x:ClientData></v:shape></xml>)";
  replace(kVml, "</xml>", nested);
  replace(
      kComments, R"(<comment ref="B5")",
      R"(<comment ref="B3" authorId="0"><text><t>又一个</t></text><anchor><from><row>2147483647</row></from></anchor></comment><comment ref="B5")");
  replace(kSheet1, "<xm:sqref>G3</xm:sqref>", "<xm:sqref>G3</xm:sqref><xm:sqref>G3</xm:sqref>");
  replace(kSheet1, "</extLst>", "<xm:sqref>H3</xm:sqref></extLst>");
  replace(kTable, R"(totalsRowCount="1")", R"(headerRowCount="2147483647" totalsRowCount="2147483647")");
  const std::string source = *writePackage(p);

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
    EXPECT_EQ(found(after, kVml, anyNamed("shape") + "/@id"),
              insert ? Strings({"_x0000_s1025", "_x0000_s1026", "_x0000_s1027", "outer", "inner", "far", "bad"})
                     : Strings({"_x0000_s1026", "_x0000_s1027", "far", "bad"}));
    EXPECT_EQ(found(after, kVml, "//*[@id='far']" + kVmlAnchors), Strings{"0, 0, 99999999999, 0, 0, 0, -5, 0"});
    EXPECT_EQ(found(after, kComments, kNotes), insert ? Strings({"B4", "B4", "B6"}) : Strings({"B4"}));
    EXPECT_EQ(found(after, kSheet1, anyNamed("sparklineGroups")).size(), insert ? 1u : 0u);
    auto again = Workbook::fromBytes(saved, {}, st);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->damaged());
  }
}

}  // namespace
