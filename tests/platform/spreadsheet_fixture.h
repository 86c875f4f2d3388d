/*
 * Builds a workbook package in memory as named parts, turns it into zip bytes, and drives a
 * workbook through reading, editing, saving and reopening. The sheet functions supply XML that
 * package() joins with the workbook, styles, strings and relationships, and these refer to one
 * another by name, id or index, so a change in one part often needs a matching change in another.
 * bytes() gives the zipped form, while callers that want a variation take package() and replace
 * parts before writing it. packageRound() puts such a variation together from raw input, opens it,
 * reads cells, runs sheetCycle() and reports how far the input got.
 */
#pragma once
// A small workbook package written by hand, with what real workbooks carry:
// styles, shared and inline strings, a rich-text string, merged cells,
// column widths, row heights, formulas (one shared), an error value,
// defined names and a calculation chain.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/xlsx.h"
#include "platform/zip/package.h"
#include "zip_bytes.h"

namespace fixture {

// The cached values agree with the formulas, so a reader that recalculates and one that trusts the
// stored value see the same: E3 is 12.5 + 7.25 = 19.75. E4 holds the text of the shared formula,
// and E5 and E6 carry only its index, so their references shift down with the row: E5 means B5*2 =
// 2 and E6 means B6*2 = 4. Row 2 is left out, which makes a gap between stored rows. Tests compare
// these numbers and cell strings literally.
inline std::string sheet1Xml() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A1:F6"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"><selection activeCell="B3" sqref="B3"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="24.5" customWidth="1"/><col min="7" max="8" width="12" style="2" customWidth="1"/></cols><sheetData><row r="1" ht="30" customHeight="1"><c r="A1" s="1" t="s"><v>0</v></c></row><row r="3"><c r="A3" t="s"><v>1</v></c><c r="B3" s="2"><v>12.5</v></c><c r="C3" t="inlineStr"><is><t>行内文字</t></is></c><c r="D3" t="e"><v>#N/A</v></c><c r="E3"><f>SUM(B3:B4)</f><v>19.75</v></c></row><row r="4"><c r="B4" s="2"><v>7.25</v></c><c r="E4"><f t="shared" ref="E4:E6" si="0">B4*2</f><v>14.5</v></c></row><row r="5"><c r="B5" s="2"><v>1</v></c><c r="E5"><f t="shared" si="0"/><v>2</v></c></row><row r="6"><c r="B6" s="2"><v>2</v></c><c r="E6"><f t="shared" si="0"/><v>4</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><pageSetup paperSize="9" r:id="rId1"/><drawing r:id="rId2"/></worksheet>)";
}

// B2 depends on the first sheet through both spellings of its name, bare and quoted: 7.25 + 12.5 =
// 19.75. A write to B3 or B4 there must therefore change this value too. C2 takes the shared
// string at index 2, the third one.
inline std::string sheet2Xml() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="2"><c r="B2"><f>Sheet1!B4+'Sheet1'!B3</f><v>19.75</v></c><c r="C2" t="s"><v>2</v></c></row></sheetData></worksheet>)";
}

// A sheet without rows. A test searches for the exact text <sheetData/> and replaces its 12
// characters with generated rows, so keep the element in this short form.
inline std::string sheet3Xml() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)";
}

inline platform::zip::Package package() {
  platform::zip::Package p;
  // A part gets its type from an Override with its full name, or else from the Default for its
  // extension. The printer settings and the picture rely on their Defaults; a new part with a type
  // of its own needs an Override here.
  p.set("[Content_Types].xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"/><Default Extension="png" ContentType="image/png"/><Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet3.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)");
  p.set("_rels/.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
  // Sheets are found through r:id, not through sheetId, which jumps from 2 to 5. localSheetId
  // counts positions from zero, so 2 means the third sheet, "Other", whatever its sheetId is. The
  // two print areas share a name and differ only in that scope, while Rate belongs to the whole
  // workbook.
  p.set("xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/><sheet name="数据" sheetId="2" r:id="rId2"/><sheet name="Other" sheetId="5" r:id="rId3"/></sheets><definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">Sheet1!$A$1:$E$6</definedName><definedName name="Rate">Sheet1!$B$4</definedName><definedName name="_xlnm.Print_Area" localSheetId="2">Other!$A$1:$B$2</definedName></definedNames><calcPr calcId="191029"/></workbook>)");
  // Relative targets start from the folder of workbook.xml, so worksheets/sheet1.xml means
  // xl/worksheets/sheet1.xml. The third sheet uses a target from the package root instead, so both
  // forms have to be resolved.
  p.set("xl/_rels/workbook.xml.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet3.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)");
  // A cell's s attribute is a zero-based index into cellXfs: s="1" gives the bold 14 point font of
  // the title, and s="2" gives number format 164, which shows 12.5 as 12.50. Inserting an xf
  // before these would restyle the cells that point past it.
  p.set("xl/styles.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="14"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)");
  // Cells refer to these strings by position, so their order matters. The second reads "风量 m3/h":
  // its two runs are joined, xml:space keeps the leading blank, and the phonetic text in rPh is
  // not part of the value. In the third, _x000D_ is the escape for a carriage return, which stands
  // before the real line feed.
  p.set("xl/sharedStrings.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3"><si><t>技术参数表</t></si><si><r><rPr><b/></rPr><t>风量</t></r><r><t xml:space="preserve"> m3/h</t></r><rPh sb="0" eb="1"><t>ふう</t></rPh></si><si><t>line_x000D_
next</t></si></sst>)");
  // Here i names the sheet: E3 is on the first and B2 on the second, the places of the formulas in
  // the sheet XML.
  p.set("xl/calcChain.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="E3" i="1"/><c r="B2" i="2"/></calcChain>)");
  p.set("xl/worksheets/sheet1.xml", sheet1Xml());
  // rId1 and rId2 are the ids that pageSetup and drawing use in the sheet XML. Ids are local to
  // each relationships part, so they don't clash with those of the workbook.
  p.set("xl/worksheets/_rels/sheet1.xml.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings" Target="../printerSettings/printerSettings1.bin"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/></Relationships>)");
  // The length is given because the data holds a NUL: 7 + 1 + 8 = 16 bytes. Built from the bare
  // literal, the string would end after "printer".
  p.set("xl/printerSettings/printerSettings1.bin", std::string("printer\0settings", 16));
  // Anchor columns and rows count from zero: the first anchor runs from F2 to H6, and the second
  // starts at B8 with a fixed size.
  p.set("xl/drawings/drawing1.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><xdr:twoCellAnchor><xdr:from><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>7</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:clientData/></xdr:twoCellAnchor><xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>7</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="100" cy="100"/><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>)");
  p.set("xl/drawings/_rels/drawing1.xml.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/image1.png"/></Relationships>)");
  p.set("xl/media/image1.png", "\x89PNG picture bytes");
  p.set("xl/worksheets/sheet2.xml", sheet2Xml());
  p.set("xl/worksheets/sheet3.xml", sheet3Xml());
  return p;
}

// Builds and zips the package anew on each call.
inline std::string bytes() { return *platform::zip::writePackage(package()); }

// The package with document properties (docProps/app.xml), as office
// programs save them.
inline void addDocumentProperties(platform::zip::Package& p, const std::string& app) {
  // Works on copies of the two index parts and sets them back. Both parts must be present with
  // their closing tags, since the new entries go just before those. Call it once per package: a
  // second call would add the same Override and the same relationship id again.
  std::string types = *p.find("[Content_Types].xml");
  types.insert(types.find("</Types>"), R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)");
  p.set("[Content_Types].xml", types);
  std::string rels = *p.find("_rels/.rels");
  rels.insert(rels.find("</Relationships>"), R"(<Relationship Id="rIdApp" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)");
  p.set("_rels/.rels", rels);
  p.set("docProps/app.xml", app);
}

// The sheet operations of the package fuzz target (and of the tests of
// what it found): a copy of the first sheet renamed, rows inserted and
// deleted, cells written and formatted, the last sheet removed. Failures
// are allowed.
inline void sheetCycle(platform::xlsx::Workbook& wb) {
  platform::xlsx::Worksheet* first = wb.worksheet(1);
  if (!first) return;
  // The copy goes before the original, and first is used again below, so it must stay valid while
  // a sheet is added.
  if (platform::xlsx::Worksheet* copy = first->copyBefore(*first)) {
    (void)copy->rename("方案");
    (void)copy->insertRow(2);
    (void)copy->deleteRow(4);
    (void)copy->cells(2, 2).setValue("12.5");
    (void)copy->cells(2, 2).setNumberFormat("0.0");
    (void)copy->cells(3, 1).setValue("文字");
    (void)copy->select();
  }
  (void)first->insertRow(1);
  // The count is taken after the copy: the fixture's three sheets have become four, and "Other" is
  // removed. In a workbook of one sheet whose copy succeeded, the last sheet is first itself, so
  // first must not be used after this. A lone sheet is kept.
  if (wb.count() > 1) (void)wb.worksheet(wb.count())->remove();
}

// What the package fuzz target does with one input. An input that starts
// with "<" is a worksheet and one that starts with "!" a workbook part, put
// into the package above; anything else is a package of its own (a
// compound file is the decryptor's). The cells of the first sheets are
// read, the sheet operations run, and what is saved is read again.
enum class Round { NotRead, NotSaved, ReadBack, SavedUnreadable };
inline Round packageRound(std::string_view in) {
  using namespace platform::xlsx;
  using namespace platform::zip;
  if (isCompoundFile(in)) return Round::NotRead;
  // Declared outside the block because in becomes a view of it and is read until the workbook has
  // been opened.
  std::string wrapped;
  if (!in.empty() && (in[0] == '<' || in[0] == '!')) {
    // The package with the part given in its place, every part stored.
    static const Package known = package();
    const std::string_view part = in[0] == '<' ? "xl/worksheets/sheet1.xml" : "xl/workbook.xml";
    // "<" belongs to the XML and stays, while "!" is only a marker and is cut off: "!<workbook/>"
    // gives "<workbook/>".
    const std::string_view given = in[0] == '<' ? in : in.substr(1);
    std::vector<std::pair<std::string_view, std::string_view>> parts;
    // The views point into the static package and the caller's input, so nothing is copied before
    // the zip is built. The loop must bind by reference, or the views would outlive the strings
    // they show.
    for (const auto& [name, bytes] : known.parts) parts.emplace_back(name, name == part ? given : bytes);
    wrapped = zipbytes::storedZip(parts);
    in = wrapped;
  }
  Status st;
  auto wb = Workbook::fromBytes(in, {}, st);
  if (!wb) return Round::NotRead;
  // The limits keep the work on a large workbook bounded: at most 4 sheets of 8 by 6 cells, 192 in
  // all, which covers the fixture's A1:F6. The results are dropped, as only getting through the
  // reads matters.
  for (int i = 1; i <= wb->count() && i <= 4; ++i) {
    Worksheet* ws = wb->worksheet(i);
    for (int r = 1; r <= 8; ++r)
      for (int c = 1; c <= 6; ++c) {
        (void)ws->cells(r, c).value().toText();
        (void)ws->cells(r, c).formula();
      }
  }
  sheetCycle(*wb);
  const std::string bytes = wb->packageBytes(st);
  // A refused save is an accepted outcome, since the input may be damaged in ways that show only
  // now.
  if (!st) return Round::NotSaved;
  Status again;
  // SavedUnreadable is the one result the test over the stored inputs rejects: bytes that were
  // saved without an error must open again.
  return Workbook::fromBytes(bytes, {}, again) ? Round::ReadBack : Round::SavedUnreadable;
}

}  // namespace fixture
