#!/usr/bin/python3
# Copies a load export workbook with one formula added: <cell> = SUM(<range>).
# Arguments: source, copy, cell, range. The copy holds no cached value, so
# the program that opens it computes the sum itself.
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
wb["负荷计算"][sys.argv[3]] = "=SUM(" + sys.argv[4] + ")"
wb.save(sys.argv[2])
