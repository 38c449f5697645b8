#!/usr/bin/python3
"""diff_reference.py: the diff engine against the reference diff-match-patch, each diff in a
fresh process.

What it measures: the first diff of a process, as the compare view makes it when a comparison
version arrives: an engine with the default settings, diff_main(other, current, True) in line
mode, timed around that one call. The engine runs in the driver "diffpruefung" (built beside
bench_editor), the reference (the Python module of the Debian package python3-diff-match-patch,
imported by Debian's /usr/bin/python3) in `python3 -c`; both read the same two UTF-8 files
first and time only the diff. The two runs alternate, their order changing from round to round.

The texts are 10,000-line Wyra sources shaped as users have them: bodies of mixed statements
whose lines repeat (braces, returns, the same assignments), comments and quoted texts with
characters outside Latin-1 (all in the Basic Multilingual Plane, so UTF-16 units and Python's
characters count alike), changed at 0.1, 1, 5 and 50 % of their lines: most changed in a few
words, some deleted, some with a line inserted.

Equal work: the reference gets a time budget long enough to finish every case (with the compare
view's one second it would give up on the large changes and return a coarser answer); the
engine keeps the view's default, which it never reaches here. Every measurement is checked:
each side's edit script must give the current version from the comparison version (forward)
and the comparison version from the current one (backward), and each side must give the same
answer in every run. The runs of both are shown: they agree up to the engine's own boundary
scores (a tab counts as a line break, the blank-line pattern's "$" anchors at the very end only).

Prints min/median/max per side in ms, and the ratio reference/engine: min (the reference's
fastest against the engine's slowest), median, max. Installs nothing; run by hand, not by CI:

    /usr/bin/python3 bench/editor/diff_reference.py build/bench/diffpruefung [rounds]
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile

# Seconds the reference may spend on one diff: enough to finish every case.
TIMEOUT = 600.0

# The reference, one diff in a fresh interpreter: the same steps and prints as diffpruefung.
PYTHON_RUN = r"""
import resource, sys, time
import diff_match_patch

def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()

def rebuilds(diffs, source, from_op, target, to_op):
    pos = 0
    built = []
    for op, text in diffs:
        if op in (0, from_op):
            if source[pos:pos + len(text)] != text:
                return False
            pos += len(text)
        if op in (0, to_op):
            built.append(text)
    return pos == len(source) and "".join(built) == target

other = read(sys.argv[1])
current = read(sys.argv[2])
dmp = diff_match_patch.diff_match_patch()
dmp.Diff_Timeout = float(sys.argv[3])
faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
t0 = time.perf_counter()
diffs = dmp.diff_main(other, current, True)
t1 = time.perf_counter()
faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt - faults
DELETE, INSERT = -1, 1
print("first_ms=%.4f" % ((t1 - t0) * 1e3))
print("faults=%d" % faults)
print("runs=%d" % len(diffs))
print("deleted=%d" % sum(len(t) for op, t in diffs if op == DELETE))
print("inserted=%d" % sum(len(t) for op, t in diffs if op == INSERT))
print("forward=%d" % rebuilds(diffs, other, DELETE, current, INSERT))
print("backward=%d" % rebuilds(diffs, current, INSERT, other, DELETE))
"""

NAMES = ["summe", "betrag", "kunde", "konto", "zeile", "feld", "wert", "menge", "preis",
         "rabatt", "datum", "liste", "satz", "name", "ort", "status"]
# Comments and texts as users write them: German, but also names and words outside Latin-1.
TEXTS = ["Größe in €", "Übertrag – Œuvre", "Šimon Dvořák", "Łódź, ulica Żółta", "Σύνολο",
         "Сумма к оплате", "Preis ≥ 0", "naïve Prüfung", "Straße № 5", "‚Zitat‘ … Ende",
         "Kunde – Rückfrage", "Ångström ŧest"]


def statement(rng, k):
    """One line of a body, from the shapes real bodies repeat."""
    n = lambda: rng.choice(NAMES)
    t = lambda: rng.choice(TEXTS)
    shape = rng.randrange(16)
    if shape == 0:
        return "    }\n"
    if shape == 1:
        return "\n"
    if shape == 2:
        return "        return;\n"
    if shape == 3:
        return "    if (%s > %d && %s != 0) {\n" % (n(), rng.randrange(10), n())
    if shape == 4:
        return "        %s = %s + 1;\n" % (n(), n())
    if shape == 5:
        return "    // %s: %s\n" % (t(), n())
    if shape == 6:
        return "    %s = '%s' /& %s /+ %s;\n" % (n(), t(), n(), n())
    if shape == 7:
        return "    for (i, 1, %d) { %s = %s + i; }\n" % (rng.randrange(1, 50), n(), n())
    if shape == 8:
        return "    while (%s < %d || %s > 1) { %s = %s + 1; }\n" % (n(), rng.randrange(100), n(), n(), n())
    if shape == 9:
        return "    %s = sqrt(%s) + round(%s, 2) - %s;\n" % (n(), n(), n(), n())
    if shape == 10:
        return "    meldung%d('%s', %s);\n" % (k % 40, t(), n())
    return "    %s = %s(%d, %s) * %s;\n" % (n(), n(), rng.randrange(8), n(), n())


def source(rng, count):
    """A source of about count lines: bodies with a comment, a header, a declaration,
    statements and the closing brace."""
    lines = ["header() {\n", "    name = 'Auftragsprüfung';\n", "}\n"]
    body = 0
    while len(lines) < count:
        lines += ["/** %s %d */\n" % (rng.choice(TEXTS), body),
                  "r%d(a (N, 10, 2), *b (A, 20)) {\n" % body,
                  "    var i (N, 5), x (N, 10, 2), t (A, 40);\n"]
        lines += [statement(rng, body) for _ in range(rng.randrange(4, 40))]
        lines += ["    return;\n", "}\n", "\n"]
        body += 1
    return lines[:count]


def changed_line(rng, line, k):
    """A line as an editor changes it: a few words replaced, or the line rewritten."""
    words = line.rstrip("\n").split(" ")
    if rng.randrange(10) < 4 or len(words) < 3:
        return statement(rng, k)
    for _ in range(1 + rng.randrange(3)):
        i = rng.randrange(len(words))
        words[i] = rng.choice(NAMES + TEXTS)
    return " ".join(words) + "\n"


def changed_source(seed, count, fraction):
    """A source of count lines (the comparison version) and a copy with that fraction of its
    lines edited at random places (the current version)."""
    rng = random.Random(seed)
    lines = source(rng, count)
    other = "".join(lines)
    for _ in range(max(1, round(count * fraction))):
        i = rng.randrange(len(lines))
        kind = rng.randrange(10)
        if kind < 7:
            lines[i] = changed_line(rng, lines[i], i)
        elif kind < 9:
            del lines[i]
        else:
            lines.insert(i, statement(rng, i))
    return other, "".join(lines)


CASES = [("0.1%", 0.001), ("1%", 0.01), ("5%", 0.05), ("50%", 0.5)]


def run(command):
    """One fresh process: its key=value lines."""
    out = subprocess.run(command, check=False, capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)
    if out.returncode != 0 or values.get("forward") != "1" or values.get("backward") != "1":
        sys.exit("a run failed or its edit script does not rebuild the texts: %s\n%s%s"
                 % (command, out.stdout, out.stderr))
    return values


def spread(times):
    return "%.2f/%.2f/%.2f" % (min(times), statistics.median(times), max(times))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: diff_reference.py path/to/diffpruefung [rounds]")
    driver = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 11
    print("%-6s %12s %24s %24s %22s %14s %7s" % ("change", "runs py/cpp", "python ms min/med/max",
                                                "engine ms min/med/max", "ratio min/med/max",
                                                "faults py/cpp", "lines"))
    with tempfile.TemporaryDirectory() as folder:
        for name, fraction in CASES:
            other, current = changed_source(1, 10000, fraction)
            paths = [os.path.join(folder, "other"), os.path.join(folder, "current")]
            for path, text in zip(paths, (other, current)):
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(text)
            engine = [driver] + paths
            reference = ["/usr/bin/python3", "-c", PYTHON_RUN] + paths + [str(TIMEOUT)]
            py, cpp = [], []
            for r in range(rounds):
                order = [(reference, py), (engine, cpp)]
                for command, into in (order if r % 2 == 0 else order[::-1]):
                    into.append(run(command))
            # the engine scores boundaries a little differently from the module (a tab counts
            # as a line break, "$" of the blank-line pattern anchors at the very end only), so
            # with many changes a few runs may differ: shown, not refused
            for key in ("runs", "deleted", "inserted"):
                if len({v[key] for v in py}) != 1 or len({v[key] for v in cpp}) != 1:
                    sys.exit("%s: a side gave different %s in different runs" % (name, key))
            py_ms = [float(v["first_ms"]) for v in py]
            cpp_ms = [float(v["first_ms"]) for v in cpp]
            ratios = (min(py_ms) / max(cpp_ms), statistics.median(py_ms) / statistics.median(cpp_ms),
                      max(py_ms) / min(cpp_ms))
            faults = "%d/%d" % (statistics.median(int(v["faults"]) for v in py),
                                statistics.median(int(v["faults"]) for v in cpp))
            runs = "%s/%s" % (py[0]["runs"], cpp[0]["runs"])
            print("%-6s %12s %24s %24s %22s %14s %7d" % (name, runs, spread(py_ms),
                                                        spread(cpp_ms),
                                                        "%.1f/%.1f/%.1fx" % ratios, faults,
                                                        current.count("\n")), flush=True)


if __name__ == "__main__":
    main()
