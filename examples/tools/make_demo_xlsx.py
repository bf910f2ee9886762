#!/usr/bin/python3
"""Writes examples/clients.xlsx from examples/clients.csv: one sheet, Clients, with the demo's
rows as a spreadsheet holds them (dates as dates, numbers as numbers, true/false as booleans).

Run after make_demo with Debian's Python and python3-openpyxl: /usr/bin/python3 examples/tools/make_demo_xlsx.py
"""
import csv
import datetime
import os

import openpyxl

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def typed(name, text):
    if text == '':
        return None
    if name == 'BIRTH':
        return datetime.date.fromisoformat(text)
    if name == 'BALANCE':
        return float(text)
    if name == 'ORDERS':
        return int(text)
    if name == 'VIP':
        return text == 'true'
    return text


def main():
    with open(os.path.join(HERE, 'clients.csv'), encoding='utf-8-sig', newline='') as f:
        rows = list(csv.reader(f, delimiter=';'))
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = 'Clients'
    sheet.append(rows[0])
    for row in rows[1:]:
        sheet.append([typed(name, text) for name, text in zip(rows[0], row)])
    for cell in sheet['C'][1:]:
        cell.number_format = 'yyyy-mm-dd'
    book.save(os.path.join(HERE, 'clients.xlsx'))


if __name__ == '__main__':
    main()
