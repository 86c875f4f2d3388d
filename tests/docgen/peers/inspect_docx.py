"""Reads .docx files with python-docx and prints what it sees as JSON:
paragraph texts with their style names, the tables (cell texts, merged
cells, repeated heading rows, rows kept whole), the sections, header and
footer texts (those of the first page too) and the inline pictures.

    /usr/bin/python3 inspect_docx.py a.docx b.docx ...
"""
import json
import sys

import docx
from docx.oxml.ns import qn


def table_info(t):
    rows = []
    merged = []
    for r, row in enumerate(t.rows):
        texts = []
        for c, cell in enumerate(row.cells):
            texts.append(cell.text)
            tc = cell._tc
            vm = tc.tcPr.find(qn("w:vMerge")) if tc.tcPr is not None else None
            if vm is not None:
                merged.append([r + 1, c + 1, vm.get(qn("w:val")) or "continue"])
        rows.append(texts)
    # python-docx hands out one cell object for all rows of a vertical merge.
    same = []
    for c in range(len(t.columns)):
        for r in range(1, len(t.rows)):
            if t.cell(r, c)._tc is t.cell(r - 1, c)._tc:
                same.append([r + 1, c + 1])
    # Rows that repeat at the top of each page, and rows never split.
    def flag(row, name):
        trPr = row._tr.trPr
        return trPr is not None and trPr.find(qn(name)) is not None
    return {"rows": rows, "merged": merged, "sameAsAbove": same,
            "widths": [col.width for col in t.columns],
            "headerRows": sum(1 for row in t.rows if flag(row, "w:tblHeader")),
            "wholeRows": all(flag(row, "w:cantSplit") for row in t.rows)}


def inspect(path):
    d = docx.Document(path)
    sec = d.sections[0]
    out = {
        "paragraphs": [[p.style.name, p.text] for p in d.paragraphs],
        "tables": [table_info(t) for t in d.tables],
        "styles": {},
        "pictures": [[s.width, s.height] for s in d.inline_shapes],
        "page": [sec.page_width, sec.page_height, sec.left_margin, sec.right_margin],
        "header": [p.text for p in sec.header.paragraphs] if not sec.header.is_linked_to_previous else None,
        "headerPictures": len(sec.header._element.findall(".//" + qn("wp:inline"))),
        "footer": [p.text for p in sec.footer.paragraphs],
        "firstPage": {
            "different": sec.different_first_page_header_footer,
            "header": [p.text for p in sec.first_page_header.paragraphs],
            "headerPictures": len(sec.first_page_header._element.findall(".//" + qn("wp:inline"))),
            "footer": [p.text for p in sec.first_page_footer.paragraphs],
        },
    }
    for name in ["Normal", "Heading 1", "Heading 2", "Heading 3", "Heading 4"]:
        s = d.styles[name]
        f, pf = s.font, s.paragraph_format
        out["styles"][name] = {
            "size": f.size.pt if f.size else None, "bold": f.bold,
            "eastAsia": s.element.rPr.rFonts.get(qn("w:eastAsia")),
            "align": str(pf.alignment), "keep": pf.keep_with_next,
            "before": pf.space_before, "after": pf.space_after,
            "base": s.base_style.name if s.base_style else None,
            "next": s.next_paragraph_style.name,
        }
    return out


print(json.dumps({p: inspect(p) for p in sys.argv[1:]}, ensure_ascii=False))
