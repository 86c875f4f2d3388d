"""Prints what programs no one here wrote read from a template file, one fact a line.
    .xlsx (openpyxl; decrypted first by msoffcrypto when XLSX_PASSWORD is set):
        sheets: <names separated by |>
        <sheet>!<cell> = <value or =formula>
    .docx (python-docx):
        paragraphs: <count>
        style <name>: size=<pt> bold=<0|1> align=<left|center> keep=<0|1> based=<name> next=<name> eastAsia=<font>
Usage: inspect_template.py <file>
"""
import io
import os
import sys

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def workbook(path):
    import openpyxl

    password = os.environ.get("XLSX_PASSWORD")
    source = path
    if password is not None:
        import msoffcrypto

        with open(path, "rb") as f:
            office = msoffcrypto.OfficeFile(f)
            office.load_key(password=password)
            source = io.BytesIO()
            office.decrypt(source)
        source.seek(0)
    wb = openpyxl.load_workbook(source)
    print("sheets: " + "|".join(wb.sheetnames))
    for ws in wb.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    print(f"{ws.title}!{c.coordinate} = {c.value}")


def document(path):
    import docx
    from docx.enum.text import WD_ALIGN_PARAGRAPH

    d = docx.Document(path)
    print(f"paragraphs: {len(d.paragraphs)}")
    for s in d.styles:
        if s.type != 1:  # paragraph styles only
            continue
        pf = s.paragraph_format
        align = {WD_ALIGN_PARAGRAPH.LEFT: "left", WD_ALIGN_PARAGRAPH.CENTER: "center"}.get(pf.alignment, "-")
        fonts = s.element.rPr.rFonts if s.element.rPr is not None else None
        east = fonts.get(W + "eastAsia") if fonts is not None else "-"
        size = f"{s.font.size.pt:g}" if s.font.size else "-"
        based = s.base_style.name if s.base_style is not None else "-"
        print(f"style {s.name}: size={size} bold={int(bool(s.font.bold))} align={align} "
              f"keep={int(bool(pf.keep_with_next))} based={based} next={s.next_paragraph_style.name} eastAsia={east}")


(document if sys.argv[1].endswith(".docx") else workbook)(sys.argv[1])
