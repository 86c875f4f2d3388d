"""Reads .docx files with python-docx and prints the text of every body
paragraph (all its text elements, those of links too), one paragraph a
line as hexadecimal UTF-8, each file after a line "== <path>"; then
"pictures <n>" for its inline pictures.

    /usr/bin/python3 paragraph_texts.py a.docx b.docx ...
"""
import sys

import docx
from docx.oxml.ns import qn

for path in sys.argv[1:]:
    d = docx.Document(path)
    print("== " + path)
    for p in d.paragraphs:
        text = "".join(t.text or "" for t in p._p.iter(qn("w:t")))
        print(text.encode("utf-8").hex())
    print("pictures %d" % len(d.inline_shapes))
