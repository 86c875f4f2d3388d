"""Writes a workbook with styles, merged cells, shared strings and formulas,
which the tests then let LibreOffice write anew.  Usage: make_styled.py <file>"""
import sys

import openpyxl
from openpyxl.styles import Font, PatternFill

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "组合机"
ws["A1"] = "技术参数表"
ws["A1"].font = Font(bold=True, size=14)
ws.merge_cells("A1:D1")
ws["A2"] = "风量"
ws["B2"] = 12000
ws["B2"].number_format = "0.00"
ws["A3"] = "风量"
ws["B3"] = 2.5
ws["B3"].fill = PatternFill("solid", fgColor="FFFFFF00")
ws["A5"] = "合计"
ws["B5"] = "=SUM(B2:B4)"
ws.merge_cells("A6:B7")
ws["A6"] = "备注"
ws.column_dimensions["A"].width = 30
ws.row_dimensions[2].height = 25
other = wb.create_sheet("空调箱")
other["A1"] = "=组合机!B3*2"
wb.create_sheet("低露点")["C3"] = "低露点"
wb.save(sys.argv[1])
