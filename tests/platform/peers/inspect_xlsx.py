"""Prints what openpyxl reads from a workbook, one fact a line:
    sheets: <names separated by |>
    <sheet>!<cell> = <value type>:<value> fmt=<number format> bold=<0|1> fill=<rgb>
    <sheet> merge <range>
    <sheet> width <column>=<width>
    <sheet> height <row>=<height>
Usage: inspect_xlsx.py <file>; with XLSX_PASSWORD set in the environment the file is
decrypted with msoffcrypto first.
"""
import io
import os
import sys

import openpyxl


def load(path, password):
    if password is None:
        return openpyxl.load_workbook(path)
    import msoffcrypto

    with open(path, "rb") as f:
        office = msoffcrypto.OfficeFile(f)
        office.load_key(password=password)
        out = io.BytesIO()
        office.decrypt(out)
    out.seek(0)
    return openpyxl.load_workbook(out)


def main():
    wb = load(sys.argv[1], os.environ.get("XLSX_PASSWORD"))
    print("sheets: " + "|".join(wb.sheetnames))
    for ws in wb.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                v = c.value
                kind = "n" if isinstance(v, (int, float)) and not isinstance(v, bool) else "s"
                if kind == "n":
                    v = repr(float(v))
                fill = c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type == "solid" else "-"
                print(f"{ws.title}!{c.coordinate} = {kind}:{v} fmt={c.number_format} bold={int(bool(c.font.b))} fill={fill}")
        for m in ws.merged_cells.ranges:
            print(f"{ws.title} merge {m.coord}")
        for key, dim in ws.column_dimensions.items():
            if dim.width and dim.customWidth:
                print(f"{ws.title} width {key}={dim.width:g}")
        for key, dim in ws.row_dimensions.items():
            if dim.ht and dim.customHeight:
                print(f"{ws.title} height {key}={dim.ht:g}")


main()
