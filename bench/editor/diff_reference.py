#!/usr/bin/python3
"""diff_reference.py: the diff engine against the reference diff-match-patch in one run.

Generates the inputs, times the Python module (Debian package python3-diff-match-patch, imported
by Debian's /usr/bin/python3) and the engine (bench_editor reading the same inputs from files)
and prints both times and their ratio. Both run with default settings: a one-second budget,
line mode as the compare view calls it, or character mode where the case says so.
Installs nothing; run by hand, not by CI:

    /usr/bin/python3 bench/editor/diff_reference.py build/bench/bench_editor
"""

import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import diff_match_patch

WORDS = ["int", "var", "count", "result", "buffer", "index", "return", "if", "while", "for",
         "name", "value", "list", "table", "record", "open", "close", "read", "write", "field"]


def source_line(rng, n):
    w = lambda: rng.choice(WORDS)
    return "%s%s %s%d = %s(%d, %s);\n" % (" " * (4 * rng.randrange(4)), w(), w(), n, w(),
                                          n * 7 % 1000, w())


def changed_source(seed, count, changed):
    """A source of count lines and a copy with `changed` of its lines replaced."""
    rng = random.Random(seed)
    lines = [source_line(rng, i) for i in range(count)]
    text1 = "".join(lines)
    for _ in range(changed):
        i = rng.randrange(count)
        lines[i] = source_line(rng, i + 2 * count)
    return text1, "".join(lines)


def edited_line(seed, length, edits):
    """One line of words of about `length` characters and a copy with `edits` words replaced."""
    rng = random.Random(seed)
    words = []
    size = 0
    while size < length:
        words.append(rng.choice(WORDS))
        size += len(words[-1]) + 1
    text1 = " ".join(words)
    for i in rng.sample(range(len(words)), edits):
        words[i] = rng.choice(WORDS).upper()
    return text1, " ".join(words)


# name, (text1, text2), line mode
CASES = [
    ("lines_10000_0.1pc", changed_source(1, 10000, 10), True),
    ("lines_10000_1pc", changed_source(1, 10000, 100), True),
    ("lines_2000_10pc", changed_source(1, 2000, 200), True),
    ("chars_20000_150words", edited_line(3, 20000, 150), False),
]


def time_python(text1, text2, checklines, seconds=3.0):
    dmp = diff_match_patch.diff_match_patch()
    times = []
    runs = 0
    start = time.perf_counter()
    while len(times) < 5 or (time.perf_counter() - start < seconds and len(times) < 200):
        t0 = time.perf_counter()
        runs = len(dmp.diff_main(text1, text2, checklines))
        times.append(time.perf_counter() - t0)
    return statistics.median(times), runs


def time_engine(bench, folder):
    env = dict(os.environ, R4DWO_DIFF_INPUTS=folder)
    out = subprocess.run([bench, "--benchmark_filter=^DiffFile/", "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         env=env, check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            result[b["run_name"].split("/", 1)[1]] = (b["real_time"] * scale, int(b["runs"]))
    return result


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: diff_reference.py path/to/bench_editor")
    bench = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for name, (text1, text2), lines in CASES:
            for part, text in (("1", text1), ("2", text2)):
                with open(os.path.join(folder, name + "." + part), "w", encoding="utf-8",
                          newline="") as f:
                    f.write(text)
            names.append("%s %d" % (name, 1 if lines else 0))
        with open(os.path.join(folder, "cases"), "w", encoding="utf-8") as f:
            f.write("\n".join(names) + "\n")
        engine = time_engine(bench, folder)

    print("%-22s %12s %12s %8s %12s" % ("case", "python ms", "engine ms", "ratio", "runs py/cpp"))
    for name, (text1, text2), lines in CASES:
        py_time, py_runs = time_python(text1, text2, lines)
        cpp_time, cpp_runs = engine[name]
        print("%-22s %12.2f %12.2f %7.1fx %6d/%d" % (name, py_time * 1e3, cpp_time * 1e3,
                                                     py_time / cpp_time, py_runs, cpp_runs))


if __name__ == "__main__":
    main()
