#!/usr/bin/python3
"""gui_stretch.py: how long the running client's GUI thread works in one stretch around the
editor's check, sampled from outside.

Starts Xvfb, the scripted test server with a source editor of a clean program of --lines
lines (default 50,000) and the real client (build/r4dwo, xcb platform) logged in to it, as
tests/support/screenshot.sh does. Once the editor has loaded its file and the GUI thread has
been idle for a while, it clicks into the editor's text and then, per round, types one key
and watches the check that follows: the key itself, the check's start a second later (the
editor's text taken for the request) and the result's hand-over and paint. Then it types
a burst of keys, 150 ms apart, and watches the typing.

The GUI thread (the client's main thread) is watched from outside: every millisecond this
script reads the thread's /proc schedstat (nanoseconds run and waited for a processor). A
sample in which the thread ran or waited to run for at least 3/4 of the time is busy; a
stretch is a run of busy samples, its length the thread's run and wait time in them and in
the two samples around them. A stretch may thus join several short turns of the event loop
that follow each other without a pause: it overstates, never understates, what the user
waits for. The client holds no probe of its own.

Prints each round's stretches over 4 ms with their offsets from the key, and min/median/max
of each round's longest stretch. Needs Xvfb and xdotool. Run by hand, not by CI:

    /usr/bin/python3 bench/editor/gui_stretch.py build [--rounds 5] [--lines 50000]
"""

import argparse
import glob
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PERIOD = 0.001


def schedstat(pid):
    with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
        run, wait, _ = f.read().split()
    return int(run) + int(wait)


def sample(pid, seconds, stop_idle=None):
    """(wall, wall before, busy s) samples for `seconds`; with stop_idle, ends sooner once the
    thread has worked less than 5 % of the last stop_idle seconds (a blinking cursor's
    repaint is no work to wait for), after at least one second."""
    out = []
    start = time.monotonic()
    prev_t, prev_b = start, schedstat(pid)
    first = 0   # the first sample within the last stop_idle seconds
    busy_since = 0.0
    while True:
        time.sleep(PERIOD / 2)
        now = time.monotonic()
        if now - prev_t < PERIOD:
            continue
        b = schedstat(pid)
        out.append((now - start, prev_t - start, (b - prev_b) / 1e9))
        busy_since += out[-1][2]
        prev_t, prev_b = now, b
        if now - start >= seconds:
            break
        if stop_idle:
            while out[first][1] < now - start - stop_idle:
                busy_since -= out[first][2]
                first += 1
            if now - start > max(1.0, stop_idle) and busy_since < 0.05 * stop_idle:
                break
    return out


def stretches(samples):
    """[(offset s, length ms)] of the runs of busy samples."""
    found = []
    i = 0
    n = len(samples)
    while i < n:
        t, t0, busy = samples[i]
        if busy < 0.75 * (t - t0):
            i += 1
            continue
        j = i
        length = 0.0
        while j < n and samples[j][2] >= 0.75 * (samples[j][0] - samples[j][1]):
            length += samples[j][2]
            j += 1
        if i > 0:
            length += samples[i - 1][2]
        if j < n:
            length += samples[j][2]
        found.append((t0, length * 1e3))
        i = j
    return found


def wait_for(what, seconds=120):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r = what()
        if r:
            return r
        time.sleep(0.1)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--lines", type=int, default=50000)
    parser.add_argument("--shot", help="a screenshot of the screen after the first check, then end")
    parser.add_argument("--end-shot", help="a screenshot of the screen at the end")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit("SKIPPED: %s is not installed" % tool)

    work = tempfile.mkdtemp()
    procs = []
    try:
        disp_r, disp_w = os.pipe()
        procs.append(subprocess.Popen(["Xvfb", "-displayfd", str(disp_w), "-screen", "0", "1600x1000x24",
                                       "-dpi", "96", "-nolisten", "tcp"], pass_fds=(disp_w,),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(disp_w)
        display = ":" + os.read(disp_r, 64).decode().strip()
        server_out = open(os.path.join(work, "server.txt"), "w")
        procs.append(subprocess.Popen([build + "/tests/r4testserver", "--port", "0", "--password", "demo",
                                       "--editor", "--editor-lines", str(args.lines)],
                                      stdout=server_out, stderr=subprocess.STDOUT))

        def port():
            m = re.search(r"listening on 127\.0\.0\.1:(\d+)", open(os.path.join(work, "server.txt")).read())
            return m and m.group(1)

        p = wait_for(port)
        if not p:
            sys.exit("the test server did not start")
        home = os.path.join(work, "home")
        os.makedirs(os.path.join(home, ".config"))
        run = os.path.join(work, "run")
        os.makedirs(run, mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_RUNTIME_DIR=run,
                   DISPLAY=display, QT_QPA_PLATFORM="xcb")
        for k in ("KW", "KWK", "KK"):
            env.pop(k, None)
        client = subprocess.Popen([build + "/r4dwo", "-l", "-b", "demo/demo/demo", "-r", "127.0.0.1", "-v", p],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(client)
        xenv = dict(os.environ, DISPLAY=display)

        def editor_window():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Demo-Programm"], env=xenv,
                               capture_output=True, text=True)
            ids = r.stdout.split()
            return ids[0] if ids else None

        win = wait_for(editor_window, 90)
        if not win:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=xenv,
                               capture_output=True, text=True)
            names = [subprocess.run(["xdotool", "getwindowname", w], env=xenv, capture_output=True,
                                    text=True).stdout.strip() for w in r.stdout.split()]
            if args.shot:
                subprocess.run(["import", "-window", "root", args.shot], env=xenv)
            sys.exit("no editor window among %s" % names)
        # the file loaded and checked once: the thread idle for three seconds
        while True:
            s = sample(client.pid, 30, stop_idle=3.0)
            if s[-1][0] < 29:
                break
        if args.shot:
            subprocess.run(["import", "-window", "root", args.shot], env=xenv, check=True)
            return
        geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], env=xenv, capture_output=True,
                             text=True).stdout
        g = dict(line.split("=") for line in geo.split())
        # the editor fills the right part of the demo window
        x, y = int(g["X"]) + int(g["WIDTH"]) * 85 // 100, int(g["Y"]) + int(g["HEIGHT"]) * 35 // 100
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=xenv, check=True)
        sample(client.pid, 10, stop_idle=2.0)

        longest = []
        print("round: stretches over 4 ms as offset s/length ms (key at 0, the check's start about 1 s later)")
        for r in range(args.rounds):
            subprocess.run(["xdotool", "key", "x"], env=xenv, check=True)
            st = stretches(sample(client.pid, 30, stop_idle=2.5))
            big = [(t, ms) for t, ms in st if ms > 4]
            longest.append(max([ms for _, ms in st] or [0]))
            print("%d: %s" % (r, " ".join("%.2f/%.1f" % b for b in big)))
        print("longest stretch per round ms min/median/max: %.1f/%.1f/%.1f"
              % (min(longest), statistics.median(longest), max(longest)))

        typing = []
        for r in range(args.rounds):
            proc = subprocess.Popen(["xdotool", "type", "--delay", "150", "abcdefghijklmnopqrst"], env=xenv)
            st = stretches(sample(client.pid, 2.8))
            proc.wait()
            typing.append(max([ms for _, ms in st] or [0]))
            sample(client.pid, 30, stop_idle=2.5)   # the check after the burst
        print("typing 20 keys, 150 ms apart: longest stretch per burst ms min/median/max: %.1f/%.1f/%.1f"
              % (min(typing), statistics.median(typing), max(typing)))
        if args.end_shot:
            subprocess.run(["import", "-window", "root", args.end_shot], env=xenv, check=True)
    finally:
        for pr in reversed(procs):
            pr.send_signal(signal.SIGTERM)
            try:
                pr.wait(10)
            except subprocess.TimeoutExpired:
                pr.kill()
                pr.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
