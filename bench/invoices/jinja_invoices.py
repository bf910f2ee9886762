#!/usr/bin/python3
"""The peer of the invoice benchmark: reads the clients and orders .dbf files with python3-dbf,
groups the orders by client once, and renders a Jinja2 template equivalent to the benchmark's
invoice template into one file per client, in code page 1251.

usage: jinja_invoices.py CLIENTS.dbf ORDERS.dbf OUT_DIR
"""
import os
import sys

import dbf
import jinja2

TEMPLATE = """<html><body>
<p>{% if c.sex == 'M' %}Dear Mr {{ c.name }},{% else %}Dear Ms {{ c.name }},{% endif %}</p>
<table>
{% for o in rows %}<tr><td>{{ loop.index }}</td><td>{{ o.item }}</td><td>{{ money(o.price) }}</td></tr>
{% endfor %}</table>
<p>{{ rows|length }} items, {{ money(total) }} in all.</p>
{% if c.vip %}<p>5% off your next order.</p>
{% endif %}</body></html>
"""


def money(x):
    return "{:,.2f}".format(x)


def main():
    clients_path, orders_path, out = sys.argv[1:4]
    env = jinja2.Environment(autoescape=False)
    env.globals["money"] = money
    template = env.from_string(TEMPLATE)
    rows = {}
    with dbf.Table(orders_path, codepage="cp1251") as orders:
        for r in orders:
            rows.setdefault(int(r.client_id), []).append(
                {"pos": int(r.pos), "item": r.item.strip(), "price": float(r.price)})
    for group in rows.values():
        group.sort(key=lambda o: o["pos"])
    with dbf.Table(clients_path, codepage="cp1251") as clients:
        for n, c in enumerate(clients, 1):
            mine = rows.get(int(c.id), [])
            text = template.render(c={"name": c.name.strip(), "sex": c.sex.strip(), "vip": c.vip},
                                   rows=mine, total=sum(o["price"] for o in mine))
            with open(os.path.join(out, "%d.htm" % n), "w", encoding="cp1251",
                      errors="replace") as f:
                f.write(text)


if __name__ == "__main__":
    main()
