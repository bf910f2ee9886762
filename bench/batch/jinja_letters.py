#!/usr/bin/python3
"""The peer of batch forming to HTML files: reads a .dbf with python3-dbf and renders a Jinja2
template equivalent to a Tessaform template (its tags turned into Jinja expressions once, before
any record) into one file per record, in code page 1251.

usage: jinja_letters.py TABLE.dbf TEMPLATE.htm OUT_DIR
"""
import datetime
import os
import re
import sys

import dbf
import jinja2

KEYWORDS = {
    "!LONGDATE": "%d %B %Y", "!SHORTDATE": "%d.%m.%Y", "!LONGTIME": "%H:%M:%S",
    "!SHORTTIME": "%H:%M", "!MONTHDAY": "%d", "!DAYOFWEEK": "%A", "!MONTHNUM": "%m",
    "!MONTHNAME": "%B", "!LONGYEAR": "%Y", "!SHORTYEAR": "%y",
}


def jinja_source(text):
    def tag(match):
        name = match.group(1).strip().upper()
        if name in KEYWORDS:
            return "{{ now.strftime('%s') }}" % KEYWORDS[name]
        m = re.fullmatch(r"FIELD_SUBSTR\((\w+),(\d+),(\d+)\)", name)
        if m:
            start = int(m.group(2)) - 1
            return "{{ r.%s[%d:%d] }}" % (m.group(1), start, start + int(m.group(3)))
        m = re.fullmatch(r"DATE2STR\((\w+)\)", name)
        if m:
            return "{{ r.%s and r.%s.strftime('%%d %%B %%Y') or '' }}" % (m.group(1), m.group(1))
        return "{{ r.%s }}" % name
    return re.sub(r"!\[([^\]]*)\]", tag, text)


def main():
    table_path, template_path, out_dir = sys.argv[1:4]
    with open(template_path, encoding="cp1251") as f:
        template = jinja2.Environment(autoescape=False).from_string(jinja_source(f.read()))
    os.makedirs(out_dir, exist_ok=True)
    table = dbf.Table(table_path, codepage="cp1251")
    table.open()
    names = [n.upper() for n in table.field_names]
    now = datetime.datetime.now()
    for number, record in enumerate(table, 1):
        values = {}
        for name, value in zip(names, record):
            if isinstance(value, str):
                value = value.rstrip()
            elif isinstance(value, datetime.date):
                value = value if value else None
            values[name] = value
        text = template.render(r=values, now=now)
        with open(os.path.join(out_dir, "%d-1.htm" % number), "wb") as out:
            out.write(text.encode("cp1251", "replace"))
    table.close()


if __name__ == "__main__":
    main()
