"""Reads .docx files with python-docx and prints what it sees as JSON:
paragraph texts with their style names, the tables (cell texts, merged
cells), the sections, header and footer texts and the inline pictures.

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
    return {"rows": rows, "merged": merged, "sameAsAbove": same,
            "widths": [col.width for col in t.columns]}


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
