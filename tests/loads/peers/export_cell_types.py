#!/usr/bin/python3
# Prints every filled cell of "负荷计算" in a load export workbook as openpyxl
# reads it: "<address>|<data type>|<number format>|<value>".
import sys

import openpyxl

ws = openpyxl.load_workbook(sys.argv[1])["负荷计算"]
for row in ws.iter_rows():
    for cell in row:
        if cell.value is not None:
            print(f"{cell.coordinate}|{cell.data_type}|{cell.number_format}|{cell.value}")
