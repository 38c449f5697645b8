#!/usr/bin/env python3
"""mkmodels.py: turn the readable model tables into the client's built-in model files.

A model table (resources/models/<name>.tsv) has one field per line:
    field <TAB> values
    field[index] <TAB> values
Lines starting with '#' and blank lines are skipped. A text field takes the rest of
the line as UTF-8; a number field takes blank-separated numbers, written from
element 0, or from the given index. Colours are three numbers 0..1 (red, green,
blue); key-table entries are a key name such as "Ctrl+Shift+z".

Each output file is the wire record without its 8-byte header (little-endian),
every byte not named in the table zero. The icon record is padded to 1008 bytes.
"""
import argparse
import os
import re
import struct
import sys

# field: (offset in the record, kind, element count, element size)
HEAD = {
    "name": (8, "text", 1, 16),
    "bezeichnung": (24, "text", 1, 64),
    "kz1": (88, "text", 1, 4),
    "kz2": (92, "text", 1, 4),
    "wert1": (96, "u32", 1, 4),
    "wert2": (100, "u32", 1, 4),
}

MODELS = {
    "des": (648, 0x0273, 640, {
        "schalter": (104, "u8", 40, 1),
        "mass": (144, "f64", 52, 8),
        "mass2": (560, "f64", 1, 8),
        "scroll": (608, "u8", 3, 1),
    }),
    "fab": (1628, 0x0373, 1620, {
        "farbe": (104, "rgb", 127, 12),
    }),
    "fon": (1016, 0x0473, 1008, {
        "stil": (136, "u8x4", 20, 4),
        "hoehe": (216, "f64", 20, 8),
        "familie": (376, "text", 20, 32),
    }),
    "ico": (144, 0x0D73, 1008, {
        "icoFlag": (104, "u8", 2, 1),
        "icoSet": (112, "text", 1, 32),
    }),
    "key": (6512, 0x0C73, 6504, {
        "keyFlag": (104, "u8", 1, 1),
        "anzahl": (111, "u8", 1, 1),
        "taste": (112, "key", 200, 32),
    }),
    "kno": (304, 0x0573, 296, {
        "knoArt": (104, "u8", 1, 1),
        "knoSchalter": (106, "u8", 26, 1),
        "knoMass": (136, "f64", 4, 8),
        "knoMass2": (168, "f64", 1, 8),
        "knoBild": (176, "text", 4, 32),
    }),
}

# Qt key codes (Qt::Key) of the key names the tables use.
KEYS = {
    "Esc": 0x01000000, "Tab": 0x01000001, "Backtab": 0x01000002,
    "Backspace": 0x01000003, "Return": 0x01000004, "Enter": 0x01000005,
    "Ins": 0x01000006, "Del": 0x01000007, "Print": 0x01000009,
    "Home": 0x01000010, "End": 0x01000011, "Left": 0x01000012, "Up": 0x01000013,
    "Right": 0x01000014, "Down": 0x01000015, "PgUp": 0x01000016, "PgDown": 0x01000017,
    "Space": 0x20,
}
for n in range(1, 13):
    KEYS[f"F{n}"] = 0x01000030 + n - 1
MODIFIERS = {"Ctrl": 1, "Shift": 2, "Alt": 4, "Meta": 0x10}


def fail(where, msg):
    sys.exit(f"{where}: {msg}")


def key_entry(where, text):
    parts = text.split("+")
    mods = 0
    for m in parts[:-1]:
        if m not in MODIFIERS:
            fail(where, f"unknown modifier {m!r}")
        mods |= MODIFIERS[m]
    key = parts[-1]
    if key in KEYS:
        code = KEYS[key]
    elif re.fullmatch(r"[a-z0-9]", key):
        code = ord(key.upper())
    else:
        fail(where, f"unknown key {key!r}")
    name = text.encode("utf-8")
    if len(name) > 27:
        fail(where, f"key name longer than 27 bytes: {text!r}")
    return struct.pack("<IB", code, mods) + name.ljust(27, b"\0")


def encode(where, kind, size, value):
    if kind == "text":
        data = value.encode("utf-8")
        if len(data) > size:
            fail(where, f"text longer than {size} bytes")
        return [data.ljust(size, b"\0")]
    if kind == "key":
        return [key_entry(where, value)]
    nums = value.split()
    try:
        if kind == "u8":
            return [struct.pack("<B", int(n, 0)) for n in nums]
        if kind == "u8x4":
            if len(nums) % 4:
                fail(where, "style bytes come in fours")
            vals = [int(n, 0) for n in nums]
            return [struct.pack("<4B", *vals[i:i + 4]) for i in range(0, len(vals), 4)]
        if kind == "u32":
            return [struct.pack("<I", int(n, 0)) for n in nums]
        if kind == "f64":
            return [struct.pack("<d", float(n)) for n in nums]
        if kind == "rgb":
            if len(nums) % 3:
                fail(where, "a colour is three numbers")
            vals = [float(n) for n in nums]
            for v in vals:
                if not 0.0 <= v <= 1.0:
                    fail(where, f"colour part {v} outside 0..1")
            return [struct.pack("<3f", *vals[i:i + 3]) for i in range(0, len(vals), 3)]
    except (ValueError, struct.error) as e:
        fail(where, f"bad value: {e}")
    fail(where, f"unknown kind {kind}")


def build(name, table):
    size, code, file_len, fields = MODELS[name]
    layout = dict(HEAD)
    layout.update(fields)
    rec = bytearray(size)
    struct.pack_into("<IH", rec, 0, size, code)
    with open(table, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{table}:{lineno}"
            if "\t" not in line:
                fail(where, "expected field <TAB> values")
            field, value = line.split("\t", 1)
            m = re.fullmatch(r"(\w+)(?:\[(\d+)\])?", field)
            if not m or m.group(1) not in layout:
                fail(where, f"unknown field {field!r}")
            offset, kind, count, esize = layout[m.group(1)]
            first = int(m.group(2)) if m.group(2) else 0
            elems = encode(where, kind, esize, value)
            if first + len(elems) > count:
                fail(where, f"{m.group(1)} has {count} elements")
            for i, e in enumerate(elems):
                at = offset + (first + i) * esize
                rec[at:at + esize] = e
    body = bytes(rec[8:])
    return body.ljust(file_len, b"\0")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tables", required=True, help="folder of <name>.tsv")
    ap.add_argument("--outdir", required=True)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    for name in MODELS:
        data = build(name, os.path.join(args.tables, f"{name}.tsv"))
        out = os.path.join(args.outdir, name)
        with open(out + ".tmp", "wb") as f:
            f.write(data)
        os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
