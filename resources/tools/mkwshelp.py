#!/usr/bin/env python3
"""mkwshelp.py: turn the readable language help tables into constant C++ arrays.

Input files (UTF-8), one statement a line; '#' lines and blank lines are skipped.
A text follows the separator " | " and runs to the end of the line.

    table <symbol> <rows> [<default mask>]
        starts a help table of <rows> rows (without its end row).
    row <name> <mask> <min> <cat> [nohandler] | <short text>
        a row; its parameters follow. Rows have the handler wsfkt_dummy unless
        "nohandler" is given.
    kw <name> | <short text>
        a row with the table's default mask, no parameters and no handler.
    free <n> [nohandler]
        n free rows "__FREI__nn" (numbered on through all free rows of the table),
        mask 0, short text "Frei".
    p <kind> <len> <type> <dec> <var> <name> | <text>
        a parameter of the row above; type "_" is a blank (any type).
    r <len> <type> <dec> <name> | <text>
        the row's result record (kind 3), right after its last parameter.
    h <text>
        a line of the row's help text (lines are joined with a line feed).

    badr <symbol> <ordinary rows>
        starts a record-designator table.
    b <short name> <lookup name>
        an ordinary row.
    skip <short name> <lookup name>
        a row that the editor passes over.

Texts are written as Latin-1. Every length, count and name is checked here, so
that a mistake in the source fails the build instead of cutting a text.
"""
import argparse
import os
import sys

SEP = " | "


class Fail(Exception):
    pass


def latin1(text, width, what):
    try:
        raw = text.encode("latin-1")
    except UnicodeEncodeError:
        raise Fail(f"{what} {text!r} is not Latin-1")
    if len(raw) >= width:
        raise Fail(f"{what} {text!r} is {len(raw)} bytes, at most {width - 1} fit")
    return raw


def c_string(raw):
    out = ['"']
    for b in raw:
        if b == 0x22:
            out.append('\\"')
        elif b == 0x5C:
            out.append("\\\\")
        elif b == 0x0A:
            out.append("\\n")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\%03o" % b)
    out.append('"')
    return "".join(out)


def split_text(rest, what):
    if rest.startswith("|"):
        return "", rest[1:].strip()
    pos = rest.find(SEP)
    if pos < 0:
        raise Fail(f"{what}: missing ' | ' before the text")
    return rest[:pos], rest[pos + len(SEP):]


def number(tok, what):
    try:
        return int(tok, 0)
    except ValueError:
        raise Fail(f"{what}: {tok!r} is no number")


class Table:
    def __init__(self, symbol, rows, mask):
        self.symbol = symbol
        self.expected = rows
        self.mask = mask
        self.rows = []
        self.free = 0


class Badr:
    def __init__(self, symbol, rows):
        self.symbol = symbol
        self.expected = rows
        self.rows = []


def parse(paths):
    tables, badrs = [], []
    cur = None
    row = None
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for lineno, line in enumerate(f, 1):
                where = f"{path}:{lineno}"
                line = line.rstrip("\n").rstrip("\r")
                stripped = line.strip()
                if not stripped or stripped.startswith("#"):
                    continue
                tag, _, rest = stripped.partition(" ")
                try:
                    if tag == "table":
                        toks = rest.split()
                        mask = number(toks[2], where) if len(toks) > 2 else 0
                        cur = Table(toks[0], number(toks[1], where), mask)
                        tables.append(cur)
                        row = None
                    elif tag == "badr":
                        toks = rest.split()
                        cur = Badr(toks[0], number(toks[1], where))
                        badrs.append(cur)
                        row = None
                    elif tag in ("b", "skip"):
                        if not isinstance(cur, Badr):
                            raise Fail("a designator row outside a designator table")
                        toks = rest.split()
                        if len(toks) != 2:
                            raise Fail("a designator row needs a short name and a lookup name")
                        cur.rows.append((latin1(toks[0], 20, "short name"), latin1(toks[1], 20, "lookup name"),
                                         tag == "skip"))
                    elif tag in ("row", "kw"):
                        if not isinstance(cur, Table):
                            raise Fail("a row outside a help table")
                        if tag == "kw":
                            # the name may itself be an operator holding '|'
                            name, _, after = rest.partition(" ")
                            if not after.startswith("|"):
                                raise Fail("kw <name> | <short text>")
                            text = after[1:].strip()
                            row = dict(name=name, mask=cur.mask, min=0, cat="B", handler=False)
                        else:
                            head, text = split_text(rest, where)
                            toks = head.split()
                            if len(toks) not in (4, 5) or (len(toks) == 5 and toks[4] != "nohandler"):
                                raise Fail("row <name> <mask> <min> <cat> [nohandler]")
                            row = dict(name=toks[0], mask=number(toks[1], where), min=number(toks[2], where),
                                       cat=toks[3], handler=len(toks) == 4)
                        row.update(kurz=text, parms=[], result=None, help=[])
                        cur.rows.append(row)
                    elif tag == "free":
                        if not isinstance(cur, Table):
                            raise Fail("free rows outside a help table")
                        toks = rest.split()
                        for _ in range(number(toks[0], where)):
                            cur.free += 1
                            cur.rows.append(dict(name="__FREI__%02d" % cur.free, mask=0, min=0, cat="B",
                                                 handler=not (len(toks) > 1 and toks[1] == "nohandler"),
                                                 kurz="Frei", parms=[], result=None, help=[]))
                        row = None
                    elif tag in ("p", "r"):
                        if row is None:
                            raise Fail("a parameter without its row")
                        head, text = split_text(rest, where)
                        toks = head.split()
                        if tag == "p":
                            if len(toks) != 6:
                                raise Fail("p <kind> <len> <type> <dec> <var> <name> | <text>")
                            if row["result"] is not None:
                                raise Fail("a parameter after the result")
                            kind, length, typ, dec, var, name = toks
                            row["parms"].append((number(kind, where), number(length, where), typ,
                                                 number(dec, where), number(var, where), name, text))
                        else:
                            if len(toks) != 4:
                                raise Fail("r <len> <type> <dec> <name> | <text>")
                            length, typ, dec, name = toks
                            row["result"] = (3, number(length, where), typ, number(dec, where), 0, name, text)
                    elif tag == "h":
                        if row is None:
                            raise Fail("a help text without its row")
                        row["help"].append(rest.strip())
                    else:
                        raise Fail(f"unknown statement {tag!r}")
                except Fail as e:
                    sys.exit(f"{where}: {e}")
    return tables, badrs


def parm_init(p, where):
    kind, length, typ, dec, var, name, text = p
    if typ == "_":
        typ = " "
    if len(typ) != 1:
        raise Fail(f"{where}: type {typ!r} is not one letter")
    return "{%d, %d, '%s', %d, %d, 0, %s, %s}" % (
        kind, length, typ, dec, var, c_string(latin1(name, 24, f"{where}: parameter name")),
        c_string(latin1(text, 128, f"{where}: parameter text")))


def emit(tables, badrs, out):
    lines = ["// Generated by resources/tools/mkwshelp.py from resources/wshelp/; do not edit.",
             '#include "net/records/wstables.h"', ""]
    helps = []
    bodies = []
    for t in tables:
        if len(t.rows) != t.expected:
            raise Fail(f"table {t.symbol}: {len(t.rows)} rows, {t.expected} expected")
        body = [f"const wsfktTyp {t.symbol}[{len(t.rows) + 1}] = {{"]
        for i, r in enumerate(t.rows):
            where = f"{t.symbol} row {i} ({r['name']})"
            records = list(r["parms"])
            if len(records) > 19:
                raise Fail(f"{where}: {len(records)} parameters, at most 19")
            if r["min"] > len(records):
                raise Fail(f"{where}: minimum {r['min']} above the count {len(records)}")
            if r["result"] is not None:
                records.append(r["result"])
            if len(r["cat"]) != 1:
                raise Fail(f"{where}: category {r['cat']!r}")
            help_nr = 0
            if r["help"]:
                helps.append(c_string(latin1(chr(10).join(r['help']), 1 << 16, where)))
                help_nr = len(helps)
                if help_nr > 0xffff:
                    raise Fail(f"{where}: more than 65535 help texts")
            parms = ", ".join(parm_init(p, where) for p in records)
            body.append("    {%s, %d, %d, %d, '%s', %s, %s, {%s}, %s}," % (
                1 if r["handler"] else 0, r["mask"], r["min"], len(r["parms"]), r["cat"],
                c_string(latin1(r["name"], 32, f"{where}: name")),
                c_string(latin1(r["kurz"], 128, f"{where}: short text")), parms, help_nr))
        body.append('    {0, -1, 0, 0, 0, "", "", {}, 0},')
        body.append("};")
        bodies.extend(body)
        if t.symbol == "ws_fkt":
            bodies.append(f"const int wsfktAnz = {len(t.rows) + 1};")
        bodies.append("")
    for b in badrs:
        ordinary = sum(1 for r in b.rows if not r[2])
        if ordinary != b.expected:
            raise Fail(f"table {b.symbol}: {ordinary} ordinary rows, {b.expected} expected")
        bodies.append(f"const wsbadrTyp {b.symbol}[{len(b.rows) + 1}] = {{")
        for kurz, name, skip in b.rows:
            bodies.append("    {%s, %s, %s, {}}," % (c_string(kurz), c_string(name),
                                                    "wsbadrSkip" if skip else "wsbadrUsed"))
        bodies.append('    {"", "", wsbadrEnd, {}},')
        bodies.append("};")
        bodies.append("")
    lines.append("const wsfktHandler wsfktHandlers[] = {nullptr, wsfkt_dummy};")
    lines.append("")
    lines.append("const char *const wsfktHelps[] = {")
    lines.append("    nullptr,")
    lines.extend(f"    {h}," for h in helps)
    lines.append("};")
    lines.append("")
    lines.append("int wsfkt_dummy(void *)")
    lines.append("{")
    lines.append("    return 0;")
    lines.append("}")
    lines.append("")
    lines.extend(bodies)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines))
    os.replace(tmp, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cpp", required=True)
    ap.add_argument("sources", nargs="+")
    args = ap.parse_args()
    tables, badrs = parse(args.sources)
    try:
        emit(tables, badrs, args.cpp)
    except Fail as e:
        sys.exit(str(e))


if __name__ == "__main__":
    main()
