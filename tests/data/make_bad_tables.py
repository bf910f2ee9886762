#!/usr/bin/env python3
"""Writes the damaged table fixtures of tests/data, one defect a file, named after the defect.

Run from anywhere: python3 tests/data/make_bad_tables.py. Each file is a small dBase table built
here byte by byte and then broken in one way.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def dbf(fields, records, version=0x03, count=None, header_length=None, record_length=None):
    """A dBase III table: fields are (name, type, width, decimals), records lists of texts."""
    body_length = 1 + sum(f[2] for f in fields)
    head_len = 32 + 32 * len(fields) + 1
    head = struct.pack('<BBBBIHH20x', version, 124, 1, 1,
                       len(records) if count is None else count,
                       head_len if header_length is None else header_length,
                       body_length if record_length is None else record_length)
    head = head[:29] + bytes([0xC9]) + head[30:]
    for name, kind, width, decimals in fields:
        head += struct.pack('<11sc4xBB14x', name.encode(), kind.encode(), width, decimals)
    head += b'\x0d'
    body = b''
    for values in records:
        body += b' '
        for (name, kind, width, decimals), value in zip(fields, values):
            text = value.encode('cp1251')
            body += text.rjust(width) if kind == 'N' else text.ljust(width)
    return head + body + b'\x1a'


FIELDS = [('NAME', 'C', 10, 0), ('N', 'N', 4, 0)]
ROWS = [['first', '1'], ['second', '2'], ['third', '3']]


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


good = dbf(FIELDS, ROWS)
write('dbf_not_a_table.dbf', b'<html><body>This is a page, not a table.</body></html>\n')
write('dbf_empty_file.dbf', b'')
write('dbf_truncated_header.dbf', good[:40])
write('dbf_record_count_beyond_file_end.dbf', dbf(FIELDS, ROWS, count=100000))
write('dbf_record_length_mismatch.dbf', dbf(FIELDS, ROWS, record_length=200))
write('dbf_header_length_beyond_file_end.dbf', dbf(FIELDS, ROWS, header_length=60000))
write('dbf_header_length_too_short.dbf', dbf(FIELDS, ROWS, header_length=40))
write('dbf_truncated_in_last_record.dbf', good[:len(good) - 1 - 6])
write('dbf_field_without_width.dbf', dbf([('NAME', 'C', 0, 0)], []))
# A memo table whose .dbt is missing, and one whose memo points past the end of its .dbt.
memo_fields = [('NAME', 'C', 10, 0), ('NOTE', 'M', 10, 0)]
write('dbf_memo_file_missing.dbf', dbf(memo_fields, [['x', '1']], version=0x83))
write('dbf_memo_block_beyond_file_end.dbf', dbf(memo_fields, [['x', '99999'], ['y', '1']], version=0x83))
write('dbf_memo_block_beyond_file_end.dbt',
      struct.pack('<I', 2) + bytes(508) + b'a memo\x1a\x1a'.ljust(512, b'\0'))
write('db_not_a_table.db', b'Just some text that is long enough to fill a Paradox header. ' * 4)
write('sqlite_header_then_garbage.sqlite', b'SQLite format 3\0' + b'\xff' * 200)
