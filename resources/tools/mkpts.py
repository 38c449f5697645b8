#!/usr/bin/env python3
"""mkpts.py: turn a master text table (TSV) into the client's .pts files.

The master has one row per text number:
    nr <TAB> de_short <TAB> de_long <TAB> en_short <TAB> en_long <TAB> es_short <TAB> es_long
Lines starting with '#' and blank lines are skipped. Texts are stored exactly as
shown (HTML and entities included); a text cannot hold a tab or a line feed.

For every language 1 (German), 4 (English), 5 (Spanish) with count N it writes
<outdir>/<base>.pts<digit>: a comment line, the count, then short and long text of
texts 0 .. N-1, one line each. Every number below N must have a row.
"""
import argparse
import os
import sys

LANG_COLUMNS = {"1": 1, "4": 3, "5": 5}


def read_master(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 7:
                sys.exit(f"{path}:{lineno}: expected 7 columns, found {len(cols)}")
            try:
                nr = int(cols[0])
            except ValueError:
                sys.exit(f"{path}:{lineno}: bad text number {cols[0]!r}")
            if nr < 0 or nr in rows:
                sys.exit(f"{path}:{lineno}: text number {nr} negative or repeated")
            rows[nr] = cols
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--master", required=True)
    ap.add_argument("--base", required=True, help="table name, e.g. r4dwo")
    ap.add_argument("--counts", required=True, help="e.g. 1:962,4:962,5:800")
    ap.add_argument("--outdir", required=True)
    args = ap.parse_args()

    rows = read_master(args.master)
    os.makedirs(args.outdir, exist_ok=True)
    for spec in args.counts.split(","):
        lang, count = spec.split(":")
        count = int(count)
        col = LANG_COLUMNS[lang]
        missing = [n for n in range(count) if n not in rows]
        if missing:
            sys.exit(f"{args.master}: texts missing for language {lang}: {missing[:10]}")
        out = os.path.join(args.outdir, f"{args.base}.pts{lang}")
        with open(out + ".tmp", "w", encoding="utf-8", newline="\n") as f:
            f.write(f"# {args.base} text table, language {lang}, generated from "
                    f"{os.path.basename(args.master)}\n")
            f.write(f"{count}\n")
            for n in range(count):
                f.write(rows[n][col] + "\n")
                f.write(rows[n][col + 1] + "\n")
        os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
