"""Prints the values openpyxl reads from workbooks as a reader that does not
compute formulas sees them (data_only), one cell a line:
    <file name>|<sheet>!<cell>|<f when it holds a formula, - otherwise>|<value>
a number as %.15g, a truth value as TRUE or FALSE, a text in Python's quoting
(a CR shows as \\r), a formula without a cached value as (none). A text is
shown as openpyxl gives it: an escape of the format ("_x000D_" for a CR) is
left as it is written, as openpyxl leaves it.
Usage: read_values.py <file>...
"""
import os
import sys

import openpyxl


def shown(v):
    if v is None:
        return "(none)"
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, (int, float)):
        return "%.15g" % v
    return repr(v)


def main():
    for path in sys.argv[1:]:
        name = os.path.basename(path)
        formulas = openpyxl.load_workbook(path)
        values = openpyxl.load_workbook(path, data_only=True)
        for ws in formulas.worksheets:
            kept = values[ws.title]
            for row in ws.iter_rows():
                for c in row:
                    is_formula = isinstance(c.value, str) and c.value.startswith("=")
                    if c.value is None:
                        continue
                    v = kept[c.coordinate].value
                    print(f"{name}|{ws.title}!{c.coordinate}|{'f' if is_formula else '-'}|{shown(v)}")


main()
