"""Writes a project workbook with openpyxl: three combined-unit scheme
sheets with 2, 0 and 4 rooms, the first with a power stored as 2.25 and
displayed with one decimal.

    /usr/bin/python3 make_project.py out.xlsx
"""
import sys

import openpyxl

wb = openpyxl.Workbook()
wb.remove(wb.active)
for name, rooms in [("甲车间", 2), ("乙车间", 0), ("丙车间", 4)]:
    ws = wb.create_sheet(name)
    ws["T4"] = rooms
    ws["T5"] = "组合机"
    for i, (label, value) in enumerate([("夏季干球温度℃", 33.2), ("夏季相对湿度%", 60),
                                        ("冬季干球温度℃", -8), ("冬季相对湿度%", 45)]):
        ws.cell(2 + i, 15, label)
        ws.cell(2 + i, 16, value)
    ws["C30"] = "露点温度℃"
    ws["B31"] = 20
    ws["C31"] = -20
    for r in range(1, rooms + 1):
        row = 30 + r
        ws.cell(row, 1, name + "区" + str(r))
        ws.cell(row, 5, 12)
        ws.cell(row, 6, 6.5)
        ws.cell(row, 7, 3)
        ws.cell(row, 8, 234)
        ws.cell(row, 10, 3)
        ws.cell(row, 12, "万级")
        ws.cell(row, 13, 150)
    ws["T9"] = "ZCR-2000"
    ws["V9"] = "1台"
    ws["T18"] = 40
    ws["T19"] = 2.25
    ws["T19"].number_format = "0.0"
    ws["T20"] = "无"
    ws["H21"] = 18
    ws["E21"] = 2.2
    ws["F21"] = 1.1
    ws["G21"] = 0
wb.save(sys.argv[1])
