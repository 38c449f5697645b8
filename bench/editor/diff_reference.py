#!/usr/bin/python3
"""diff_reference.py: the diff engine against the reference diff-match-patch in one run.

Generates the inputs, times the Python module (Debian package python3-diff-match-patch, imported
by Debian's /usr/bin/python3) and the engine (bench_editor reading the same inputs from files)
and prints both times (medians) and their ratio. Both run with the same settings: line mode as
the compare view calls it (or character mode where the case says so) and a time budget long
enough for the reference to finish every case. The sources are shaped as real ones: bodies
whose lines repeat (braces, blank lines, returns, the same statements), edited at 0.1, 1, 5
and 50 % of their lines.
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


def statement(rng):
    """One line of a body, drawn from few shapes and a small vocabulary: as in real sources,
    most lines occur many times over (closing braces, blank lines, returns, the same
    assignments), so the lines of the two texts match in many places, not in one."""
    w = lambda: rng.choice(WORDS)
    shape = rng.randrange(10)
    if shape == 0:
        return "    }\n"
    if shape == 1:
        return "\n"
    if shape == 2:
        return "        return;\n"
    if shape == 3:
        return "    if (%s > %d) {\n" % (w(), rng.randrange(4))
    if shape == 4:
        return "        %s = %s + 1;\n" % (w(), w())
    return "    %s = %s(%d, %s);\n" % (w(), w(), rng.randrange(8), w())


def source(rng, count):
    """A source of about count lines: bodies with a documentation block, a header, a local
    declaration, statements and the closing brace."""
    lines = []
    body = 0
    while len(lines) < count:
        name = "%s%d" % (rng.choice(WORDS), body % 40)
        lines += ["/**\n", " * @brief %s\n" % name, " */\n", "%s(x (N, 4)) {\n" % name,
                  "    var a (N, 4);\n"]
        lines += [statement(rng) for _ in range(rng.randrange(3, 25))]
        lines += ["    return;\n", "}\n", "\n"]
        body += 1
    return lines[:count]


def changed_source(seed, count, fraction):
    """A source of count lines and a copy with a fraction of its lines edited at random
    places: most replaced by another statement, some deleted, some with one inserted."""
    rng = random.Random(seed)
    lines = source(rng, count)
    text1 = "".join(lines)
    for _ in range(max(1, round(count * fraction))):
        i = rng.randrange(len(lines))
        kind = rng.randrange(10)
        if kind < 6:
            lines[i] = statement(rng)
        elif kind < 8:
            del lines[i]
        else:
            lines.insert(i, statement(rng))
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


# Seconds both sides may spend on one diff: enough for the reference to finish every case,
# so that both do the whole work (with the compare view's one second the reference gives
# up on the large changes and returns a coarser answer).
TIMEOUT = 600.0

# name, (text1, text2), line mode: the table of changed fractions of a 10,000-line source,
# then one long line edited word by word
CASES = [
    ("lines_10000_0.1pc", changed_source(1, 10000, 0.001), True),
    ("lines_10000_1pc", changed_source(1, 10000, 0.01), True),
    ("lines_10000_5pc", changed_source(1, 10000, 0.05), True),
    ("lines_10000_50pc", changed_source(1, 10000, 0.5), True),
    ("chars_20000_150words", edited_line(3, 20000, 150), False),
]


def time_python(text1, text2, checklines, seconds=3.0):
    """The reference's times of one case (at least three runs, more within `seconds`)."""
    dmp = diff_match_patch.diff_match_patch()
    dmp.Diff_Timeout = TIMEOUT
    times = []
    runs = 0
    start = time.perf_counter()
    while len(times) < 3 or (time.perf_counter() - start < seconds and len(times) < 200):
        t0 = time.perf_counter()
        runs = len(dmp.diff_main(text1, text2, checklines))
        times.append(time.perf_counter() - t0)
    return times, runs


def time_engine(bench, folder):
    """The engine's times of each case: the repetitions of its benchmark."""
    env = dict(os.environ, R4DWO_DIFF_INPUTS=folder)
    out = subprocess.run([bench, "--benchmark_filter=^DiffFile/", "--benchmark_format=json",
                          "--benchmark_repetitions=5"],
                         env=env, check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        name = b["run_name"].split("/", 1)[1]
        times, _ = result.get(name, ([], 0))
        result[name] = (times + [b["real_time"] * scale], int(b["runs"]))
    return result


def spread(times):
    """min/median/max in ms."""
    return "%.2f/%.2f/%.2f" % (min(times) * 1e3, statistics.median(times) * 1e3, max(times) * 1e3)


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
            names.append("%s %d %g" % (name, 1 if lines else 0, TIMEOUT))
        with open(os.path.join(folder, "cases"), "w", encoding="utf-8") as f:
            f.write("\n".join(names) + "\n")
        engine = time_engine(bench, folder)

    print("%-22s %26s %26s %24s %12s" % ("case", "python ms min/med/max", "engine ms min/med/max",
                                         "ratio min/med/max", "runs py/cpp"))
    for name, (text1, text2), lines in CASES:
        py_times, py_runs = time_python(text1, text2, lines)
        cpp_times, cpp_runs = engine[name]
        # the worst ratio pairs the reference's fastest run with the engine's slowest
        ratios = (min(py_times) / max(cpp_times), statistics.median(py_times) / statistics.median(cpp_times),
                  max(py_times) / min(cpp_times))
        print("%-22s %26s %26s %24s %6d/%d" % (name, spread(py_times), spread(cpp_times),
                                              "%.1f/%.1f/%.1fx" % ratios, py_runs, cpp_runs))


if __name__ == "__main__":
    main()
