#!/usr/bin/python3
"""Writes the spreadsheet fixtures of tests/data with Debian's python3-openpyxl and python3-odf.

Run with Debian's Python (the modules are its packages): /usr/bin/python3 tests/data/make_spreadsheets.py.
openpyxl writes no cached values of formulas and no inline strings; both are put into the sheet
afterwards, as a spreadsheet program would have saved them.
"""
import datetime
import os
import re
import zipfile

import openpyxl
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P, S

HERE = os.path.dirname(os.path.abspath(__file__))


def rewrite_part(path, part, change):
    """Rewrites one part of a zip archive through `change`, the others copied as they are."""
    with zipfile.ZipFile(path) as old:
        items = [(info, old.read(info.filename)) for info in old.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as new:
        for info, data in items:
            if info.filename == part:
                data = change(data.decode('utf-8')).encode('utf-8')
            new.writestr(info.filename, data)


def members_workbook(path, epoch=None):
    """A first sheet that is not the members', then Members: every kind of cell, a formula, an
    empty row inside, and a styled but empty cell far right and below."""
    book = openpyxl.Workbook()
    if epoch is not None:
        book.epoch = epoch
    intro = book.active
    intro.title = 'Intro'
    intro['A1'] = 'About'
    intro['A2'] = 'This sheet is not the table'
    sheet = book.create_sheet('Members')
    sheet.append(['NAME', 'BORN', 'SINCE', 'COUNT', 'SHARE', 'PAID', 'TWICE', 'NOTE'])
    sheet.append(['Иванов', datetime.date(1970, 3, 5), datetime.datetime(2001, 12, 31, 10, 30),
                  42, 0.25, True, '=D2*2', 'shared text'])
    sheet.append([])
    sheet.append(['Petrov', datetime.date(1900, 1, 1), datetime.datetime(1999, 1, 2, 0, 0, 30),
                  7, 1.5, False, '=D4*2', None])
    sheet['K30'].number_format = '0.00'  # formatted, but no value: not part of the table
    book.save(path)

    strings = []

    def cached(xml):
        """Formulas get their values; the texts move to the shared strings; the last note is
        an inline string."""
        for cell, value in (('G2', 84), ('G4', 14)):
            xml = re.sub(r'(<c r="%s"[^>]*><f>[^<]*</f>)<v\s*/?>(</v>)?' % cell, r'\g<1><v>%d</v>' % value, xml)

        def share(match):
            strings.append(match.group(2))
            return '<c r="%s" t="s"><v>%d</v></c>' % (match.group(1), len(strings) - 1)
        xml = re.sub(r'<c r="([A-Z]+[0-9]+)" t="inlineStr"><is><t>([^<]*)</t></is></c>', share, xml)
        return re.sub(r'(<c r="G4"[^>]*>.*?</c>)', r'\1<c r="H4" t="inlineStr"><is><t>inline</t></is></c>', xml, count=1)
    rewrite_part(path, 'xl/worksheets/sheet2.xml', cached)
    with zipfile.ZipFile(path, 'a') as book_zip:
        items = ''.join('<si><t>%s</t></si>' % text for text in strings)
        book_zip.writestr('xl/sharedStrings.xml',
                          '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                          'count="%d" uniqueCount="%d">%s</sst>' % (len(strings), len(strings), items))
    rewrite_part(path, '[Content_Types].xml', lambda xml: xml.replace(
        '</Types>', '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>'))
    rewrite_part(path, 'xl/_rels/workbook.xml.rels', lambda xml: xml.replace(
        '</Relationships>', '<Relationship Id="rIdShared" Type="http://schemas.openxmlformats.org/'
        'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>'))


def ods_members(path):
    doc = OpenDocumentSpreadsheet()
    table = Table(name='Members')

    def row(cells, repeat=None):
        r = TableRow(numberrowsrepeated=repeat) if repeat else TableRow()
        for cell in cells:
            r.addElement(cell)
        table.addElement(r)

    def text(value, repeat=None):
        c = TableCell(valuetype='string', numbercolumnsrepeated=repeat) if repeat else TableCell(valuetype='string')
        for k, line in enumerate(value.split('\n')):
            p = P(text=line)
            c.addElement(p)
        return c

    def number(v):
        return TableCell(valuetype='float', value=v)

    row([text('NAME'), text('BORN'), text('COUNT'), text('PAID'), text('NOTE')])
    row([text('Иванов'), TableCell(valuetype='date', datevalue='1970-03-05'), number(42),
         TableCell(valuetype='boolean', booleanvalue='true'), text('two\nlines')])
    row([TableCell(numbercolumnsrepeated=5)], repeat=3)  # empty rows inside
    spaced = TableCell(valuetype='string')
    p = P(text='a')
    p.addElement(S(c=3))
    p.addText('b')
    spaced.addElement(p)
    row([text('Petrov'), TableCell(valuetype='date', datevalue='2001-12-31T00:00:00'), number(7),
         TableCell(valuetype='boolean', booleanvalue='false'), spaced,
         TableCell(numbercolumnsrepeated=1000)])
    row([text('Same'), TableCell(valuetype='date', datevalue='1999-01-02'), number(1),
         TableCell(valuetype='boolean', booleanvalue='true'), text('x')], repeat=2)
    row([TableCell(numbercolumnsrepeated=1024)], repeat=1048000)  # the sheet's empty rest
    doc.spreadsheet.addElement(Table(name='Other'))
    doc.spreadsheet.addElement(table)
    doc.save(path)


def main():
    members_workbook(os.path.join(HERE, 'spreadsheet_members.xlsx'))
    members_workbook(os.path.join(HERE, 'spreadsheet_members_1904.xlsx'),
                     epoch=openpyxl.utils.datetime.CALENDAR_MAC_1904)
    ods_members(os.path.join(HERE, 'spreadsheet_members.ods'))


if __name__ == '__main__':
    main()
