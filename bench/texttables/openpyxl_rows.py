#!/usr/bin/python3
"""The peer of the spreadsheet benchmark: writes an .xlsx of N rows of the demo's columns
(`write PATH N`), or iterates its first sheet in read-only mode, touching every value, and prints
the milliseconds it took (`read PATH`)."""
import datetime
import sys
import time

import openpyxl


def write(path, rows):
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet('Clients')
    sheet.append(['NAME', 'SEX', 'BIRTH', 'CITY', 'ADDRESS', 'ZIP', 'BALANCE', 'ORDERS', 'VIP', 'NOTES'])
    for i in range(rows):
        sheet.append(['Client %07d %s' % (i, chr(65 + i % 26)), 'MF'[i % 2],
                      datetime.date(1950 + i % 60, 1 + i % 12, 1 + i % 28), 'City %d' % (i % 100),
                      '%d Long Street, flat %d' % (i % 1000, i % 50), '%06d' % (i % 999999),
                      (i % 1000000) / 100.0, i % 1000, i % 3 == 0, 'Note for client %d' % i])
    book.save(path)


def read(path):
    start = time.perf_counter()
    book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    count = 0
    for row in sheet.iter_rows(values_only=True):
        for value in row:
            count += value is not None
    book.close()
    print('%.1f %d' % ((time.perf_counter() - start) * 1000.0, count))


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2], int(sys.argv[3]))
    else:
        read(sys.argv[2])
