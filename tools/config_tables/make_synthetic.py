#!/usr/bin/env python3
"""Writes a large synthetic set of all config tables for the benchmark: every table declared under
config/tables/ with every column, rows of plausible cells, about 80 MB in all, with the boot file and the
table index. Usage: make_synthetic.py <source root> <output folder> [total megabytes]"""
import json
import os
import random
import re
import sys

root, out = sys.argv[1], sys.argv[2]
total = float(sys.argv[3]) if len(sys.argv) > 3 else 80.0
random.seed(7)

tables = {}
for name in sorted(os.listdir(os.path.join(root, 'config', 'tables'))):
    if not name.endswith('.h'):
        continue
    text = open(os.path.join(root, 'config', 'tables', name), encoding='utf-8').read()
    for m in re.finditer(r'#define VAREL_COLS_(\w+)\(C\)((?:\s*\\\s*C\(\w+, \w+\))+)', text):
        tables[m.group(1)] = re.findall(r'C\((\w+), (\w+)\)', m.group(2))

words = ['星', '月', 'Item', 'Role', 'Sky', '海', 'Blue', 'Dream', 'Gate', '花']


def cell(kind, column):
    if kind == 'int':
        return random.randint(0, 99999)
    if kind == 'float':
        return round(random.uniform(0, 100), 2)
    # Structured text cells as the tables write them: ids joined by "|", fields by "_".
    if column in ('Icon', 'Image', 'Bg', 'Path') or random.random() < 0.3:
        return ''.join(random.choice(words) for _ in range(random.randint(1, 4)))
    return '|'.join('_'.join(str(random.randint(1, 30000)) for _ in range(3)) for _ in range(random.randint(1, 4)))


def row(columns, rid):
    r = {}
    for column, kind in ((c, k) for k, c in columns):
        r[column] = rid if column == 'Id' and kind == 'int' else (f'Key{rid}' if column == 'Id' else cell(kind, column))
    return r


os.makedirs(os.path.join(out, 'Config'), exist_ok=True)
budget = total * 1024 * 1024 / len(tables)
index = []
written = 0
for name, columns in sorted(tables.items()):
    sample = json.dumps(row(columns, 1), ensure_ascii=False, separators=(',', ':'))
    count = max(1, int(budget / (len(sample.encode('utf-8')) + 1)))
    rows = [row(columns, i + 1) for i in range(count)]
    text = json.dumps({name: rows}, ensure_ascii=False, separators=(',', ':'))
    path = f'Config/{name}.json'
    with open(os.path.join(out, path), 'w', encoding='utf-8') as f:
        f.write(text)
    written += len(text.encode('utf-8'))
    index.append({'name': name, 'url': path})
with open(os.path.join(out, 'Config', 'DataConfig.json'), 'w', encoding='utf-8') as f:
    json.dump({'config': index}, f)
with open(os.path.join(out, 'Config', 'Base.json'), 'w', encoding='utf-8') as f:
    json.dump({'load': {'config': [{'name': 'DataConfig', 'url': 'Config/DataConfig.json'}]}}, f)
print(f'{len(tables)} tables, {written / 1024 / 1024:.1f} MB in {out}')
