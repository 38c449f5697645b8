#!/usr/bin/env bash
# screenshot.sh: the real client on a virtual X screen, logged in to the demo server,
# and a screenshot of the whole screen once the demo program's window has been shown.
#
#   tests/support/screenshot.sh [--check] OUTDIR
#
# Starts Xvfb on a free display (1600 x 1000 x 24), the demo server on a free port and
# build/r4dwo with the xcb platform; waits at most 60 s for the client's log line of
# the first shown program window; writes OUTDIR/demo-window.png (ImageMagick's import).
# With --check it also looks at the pixels where the demo window must be: its place
# from the window record's millimetres and the screen's millimetres per pixel, the top
# layout's background, the frame line and three solid rectangles. It ends exactly the
# processes it started. Exit codes: 0 done, 1 failed, 77 skipped (no Xvfb or import).
set -u

check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    shift
fi
if [ $# -ne 1 ]; then
    echo "usage: $0 [--check] OUTDIR" >&2
    exit 2
fi
outdir=$1
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/../.." && pwd)
build=${R4DWO_BUILD_DIR:-$top/build}
deadline=60   # seconds for each wait: a slow, loaded machine still gets there

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (Debian package xvfb)"
command -v import >/dev/null 2>&1 || skip "ImageMagick's import is not installed (Debian package imagemagick)"
if [ $check -eq 1 ]; then
    command -v stream >/dev/null 2>&1 || skip "ImageMagick's stream is not installed (Debian package imagemagick)"
    command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"
fi
[ -x "$build/r4dwo" ] || fail "$build/r4dwo is not built"
[ -x "$build/tests/r4testserver" ] || fail "$build/tests/r4testserver is not built"
mkdir -p "$outdir" || fail "cannot make $outdir"

work=$(mktemp -d) || fail "no temporary folder"
pids=()

# Ends what this script started, newest first, each by its own id.
cleanup() {
    local i pid n
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[$i]}
        kill -TERM "$pid" 2>/dev/null || continue
        for ((n = 0; n < 100; n++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits until the command succeeds, at most $deadline seconds.
wait_for() {
    local n
    for ((n = 0; n < deadline * 10; n++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# --- the X server: it writes its display number to the descriptor it is given
Xvfb -displayfd 3 -screen 0 1600x1000x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
pids+=($!)
display_ready() { [ -s "$work/display" ] && grep -q '^[0-9][0-9]*$' "$work/display"; }
wait_for display_ready || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
display=":$(head -n 1 "$work/display")"

# --- the demo server on a free port
"$build/tests/r4testserver" --port 0 --password demo >"$work/server.txt" 2>&1 &
pids+=($!)
server_port() { sed -n 's/.*listening on 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p' "$work/server.txt"; }
has_port() { [ -n "$(server_port)" ]; }
wait_for has_port || fail "the demo server did not start: $(cat "$work/server.txt")"
port=$(server_port)

# --- the client, with a home of its own: its log and settings stay in the work folder
home="$work/home"
mkdir -p "$home/.config" "$work/run" && chmod 700 "$work/run"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/run" DISPLAY="$display" \
    QT_QPA_PLATFORM=xcb env -u KW -u KWK -u KK \
    "$build/r4dwo" -l -b demo/demo/demo -r 127.0.0.1 -v "$port" >"$work/client.txt" 2>&1 &
client=$!
pids+=($client)
client_log() { ls "$home"/Documents/r4dwo/prt/dwo*.txt 2>/dev/null | head -n 1; }
shown() {
    local log
    log=$(client_log)
    [ -n "$log" ] && grep -q 'Programmfenster [0-9]* angezeigt' "$log" && return 0
    kill -0 "$client" 2>/dev/null || return 0   # ended: no use waiting
    return 1
}
wait_for shown || true
log=$(client_log)
if [ -z "$log" ] || ! grep -q 'Programmfenster [0-9]* angezeigt' "$log"; then
    echo "--- client log" >&2
    [ -n "$log" ] && cat "$log" >&2
    cat "$work/client.txt" >&2
    echo "--- server" >&2
    cat "$work/server.txt" >&2
    fail "no program window was shown within ${deadline} s"
fi

shot="$outdir/demo-window.png"
take_shot() { DISPLAY="$display" import -window root "$shot" 2>"$work/import.txt"; }

if [ $check -eq 0 ]; then
    # the log line comes with the first paint; the screen has it a moment later
    sleep 1
    take_shot || fail "import failed: $(cat "$work/import.txt")"
    echo "$shot"
    exit 0
fi

# --- the checks: the screen's millimetres per pixel, the demo's description, pixels
screen_mm() {
    if command -v xdpyinfo >/dev/null 2>&1; then
        DISPLAY="$display" xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels (\([0-9]*\)x\([0-9]*\) millimeters).*/\1 \2 \3 \4/p'
    else
        echo "1600 1000 423 265"   # what -dpi 96 gives the screen
    fi
}
"$build/tests/r4testserver" --describe >"$work/describe.txt" || fail "the demo server cannot describe its window"
read -r pxw pxh mmw mmh <<<"$(screen_mm)"

check_pixels() {
    take_shot || return 1
    python3 - "$shot" "$work/describe.txt" "$pxw" "$pxh" "$mmw" "$mmh" "$work" <<'EOF'
import subprocess, sys

shot, describe, pxw, pxh, mmw, mmh, work = sys.argv[1:]
mm_x = float(mmw) / float(pxw)
mm_y = float(mmh) / float(pxh)
window = None
colours = {}
for line in open(describe):
    f = line.split()
    if f[0] == "window":
        window = [float(v) for v in f[1:5]]
    elif f[0] == "colour":
        colours.setdefault(f[1], []).append(tuple(int(v) for v in f[2:5]))
x0, y0 = int(window[0] / mm_x), int(window[1] / mm_y)
w, h = int(window[2] / mm_x), int(window[3] / mm_y)
raw = work + "/window.rgb"
subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", "-extract",
                "%dx%d+%d+%d" % (w, h, x0, y0), shot, raw], check=True)
data = open(raw, "rb").read()
if len(data) != w * h * 3:
    sys.exit("window area of %d bytes, not %d" % (len(data), w * h * 3))

def at(x, y):
    i = 3 * (y * w + x)
    return tuple(data[i:i + 3])

def near(c, e, tol=3):
    return all(abs(a - b) <= tol for a, b in zip(c, e))

failures = []
print("window at %d,%d size %dx%d (%.4f x %.4f mm per pixel)" % (x0, y0, w, h, mm_x, mm_y))

# the top layout's background: most of a band above the window's bottom edge
bg = colours["background"][0]
band = [(x, y) for y in range(int(h * 0.90), int(h * 0.95)) for x in range(int(w * 0.2), int(w * 0.8))]
share = sum(1 for p in band if near(at(*p), bg)) / len(band)
print("background %s: %.0f%% of the band" % (bg, 100 * share))
if share < 0.5:
    failures.append("background %s covers only %.0f%% of the band near the bottom" % (bg, 100 * share))

# the frame: within the left 30 pixels, on a line through that band (children cover
# the frame higher up)
frame = colours["frame"][0]
row = int(h * 0.92)
if not any(near(at(x, row), frame) for x in range(0, min(30, w))):
    failures.append("no frame colour %s near the left edge: %s" % (frame, [at(x, row) for x in range(0, 12)]))

# three solid rectangles: found by their exact colour, their centres in that colour
for c in colours.get("rectangle", []):
    xs, ys = [], []
    needle = bytes(c)
    i = data.find(needle)
    while i >= 0:
        if i % 3 == 0:
            xs.append((i // 3) % w)
            ys.append((i // 3) // w)
        i = data.find(needle, i + 1)
    if len(xs) < 100:
        failures.append("rectangle %s: %d pixels" % (c, len(xs)))
        continue
    cx, cy = (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    print("rectangle %s: %d pixels, centre %d,%d" % (c, len(xs), x0 + cx, y0 + cy))
    if not near(at(cx, cy), c, 2):
        failures.append("rectangle %s: centre %d,%d is %s" % (c, cx, cy, at(cx, cy)))
if failures:
    print("\n".join(failures))
    sys.exit(1)
EOF
}

last=""
for ((n = 0; n < deadline; n++)); do
    # the log line comes with the first paint; the screen may have it a moment later
    if last=$(check_pixels 2>&1); then
        echo "$last"
        echo "$shot"
        exit 0
    fi
    sleep 1
done
echo "$last" >&2
fail "the screenshot $shot does not show the demo window as described"
