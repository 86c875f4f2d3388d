"""Writes an instruction document with python-docx: a chapter heading
with the placeholder "###" split across two runs, a sub-heading, a
numbered list, a table and a picture.

    /usr/bin/python3 make_instruction.py out.docx picture.jpg
"""
import sys

import docx
from docx.shared import Cm

d = docx.Document()
h = d.add_paragraph(style="Heading 1")
h.add_run("第#")
h.add_run("##章、安装说明")
d.add_paragraph("###.1、安装准备", style="Heading 2")
for step in ["核对设备型号", "检查电源电压"]:
    d.add_paragraph(step, style="List Number")
t = d.add_table(rows=2, cols=2)
t.style = "Table Grid"
t.cell(0, 0).text = "步骤"
t.cell(0, 1).text = "说明"
t.cell(1, 0).text = "1"
t.cell(1, 1).text = "按第###章操作"
d.add_picture(sys.argv[2], width=Cm(4))
d.sections[0].header.paragraphs[0].text = "页眉###"
d.save(sys.argv[1])
