#!/usr/bin/python3
# Prints what a load export workbook holds, as openpyxl reads it: its sheet
# names, then every filled cell of "负荷计算" as "<address> = <value>".
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
print("sheets: " + "|".join(wb.sheetnames))
ws = wb["负荷计算"]
for row in ws.iter_rows():
    for cell in row:
        if cell.value is not None:
            print(f"{cell.coordinate} = {cell.value}")
