"""Writes, into the file given, a workbook as openpyxl makes it with the parts
that hold references outside the cells: on 数据 a table 表1 (A1:B5, header
名称/数值, the values 10 20 30 40), notes on B3 ("二十") and B5 ("四十"), a
bar chart of B2:B5 (title B1, categories A2:A5), drop-down lists from Lists
(C2:C5) and from its own column A (E2), and a conditional format on B2:B5;
on Lists the list items 甲 乙 丙.

parts-libreoffice.xlsx beside this script is the same workbook as
LibreOffice 7.4 writes it (soffice --headless --convert-to xlsx).
Usage: make_parts.py <file>
"""
import sys

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import FormulaRule
from openpyxl.styles import PatternFill
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table, TableStyleInfo


def main():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "数据"
    ws.append(["名称", "数值"])
    for i, v in enumerate([10, 20, 30, 40], 1):
        ws.append([f"项{i}", v])
    ws["B3"].comment = Comment("二十", "作者")
    ws["B5"].comment = Comment("四十", "作者")
    table = Table(displayName="表1", ref="A1:B5")
    table.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
    ws.add_table(table)
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=5), titles_from_data=True)
    chart.set_categories(Reference(ws, min_col=1, min_row=2, max_row=5))
    ws.add_chart(chart, "G2")
    lists = wb.create_sheet("Lists")
    for i, v in enumerate(["甲", "乙", "丙"], 1):
        lists.cell(i, 1, v)
    items = DataValidation(type="list", formula1="Lists!$A$1:$A$3", allow_blank=True)
    ws.add_data_validation(items)
    items.add("C2:C5")
    names = DataValidation(type="list", formula1="$A$2:$A$5", allow_blank=True)
    ws.add_data_validation(names)
    names.add("E2")
    ws.conditional_formatting.add("B2:B5", FormulaRule(formula=["$B2>$B$3"], fill=PatternFill("solid", bgColor="FFFF00")))
    wb.save(sys.argv[1])


main()
