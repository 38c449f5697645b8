#!/usr/bin/env bash
# count_instructions.sh: the instructions the main thread runs from process start to
# the first shown window, counted by valgrind's callgrind: the real r4dwo (offscreen,
# logged in to the demo server, up to its log line of the first shown program window)
# and the empty Qt program (up to its first paint). Unlike wall times they hardly
# depend on what else the machine does.
#
#   bench/startup/count_instructions.sh [RUNS]
#
# R4DWO_BUILD_DIR names the build (default: build/ of this tree); R4DWO_BENCH_CLIENT
# another client executable to count instead of the build's own (a build before a
# change, say). Prints each run's count and the median of each; the profiles stay in
# a temporary folder that the script names, for callgrind_annotate.
# Exit codes: 0 done, 1 failed, 77 skipped (no valgrind).
set -u

runs=${1:-3}
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/../.." && pwd)
build=${R4DWO_BUILD_DIR:-$top/build}
client=${R4DWO_BENCH_CLIENT:-$build/r4dwo}
deadline=300   # seconds for one counted start: valgrind runs it some 50 times slower

command -v valgrind >/dev/null 2>&1 || { echo "SKIPPED: valgrind is not installed"; exit 77; }
command -v callgrind_annotate >/dev/null 2>&1 || { echo "SKIPPED: callgrind_annotate is not installed"; exit 77; }
for f in "$client" "$build/tests/r4testserver" "$build/bench/bench_emptywindow"; do
    [ -x "$f" ] || { echo "FAILED: $f is not built" >&2; exit 1; }
done

work=$(mktemp -d) || exit 1
pids=()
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
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The main thread's count in the first dump of the profile prefix $1, or nothing.
count() {
    local f
    f=$(ls "$1".*.1-01 2>/dev/null | head -n 1)
    [ -n "$f" ] || return
    callgrind_annotate "$f" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# Waits until the first dump of the profile prefix $1 is written, at most $deadline s.
wait_dump() {
    local n
    for ((n = 0; n < deadline * 5; n++)); do
        ls "$1".*.1-01 >/dev/null 2>&1 && { sleep 1; return 0; }
        sleep 0.2
    done
    return 1
}

# --- the demo server, on a free port
"$build/tests/r4testserver" --port 0 --password demo >"$work/server.txt" 2>&1 &
pids+=($!)
port=
for ((n = 0; n < 100; n++)); do
    port=$(grep -o '[0-9]\{2,5\}' "$work/server.txt" 2>/dev/null | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "FAILED: the demo server does not listen" >&2; exit 1; }

clientCounts=()
emptyCounts=()
for ((run = 1; run <= runs; run++)); do
    home="$work/home$run"
    mkdir -p "$home"
    # the dump is taken as the client logs its first shown program window
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen KW= KWK= KK= \
        valgrind --tool=callgrind --separate-threads=yes --dump-after='R4prog::logWinOnce*' \
        --callgrind-out-file="$work/client$run.%p" \
        "$client" -l -b demo/demo/demo -r 127.0.0.1 -v "$port" >"$work/client$run.txt" 2>&1 &
    pid=$!
    pids+=($pid)
    wait_dump "$work/client$run" || { echo "FAILED: no program window in $deadline s" >&2; exit 1; }
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    clientCounts+=("$(count "$work/client$run")")

    # the empty program prints the time of its first paint with localtime_r
    env QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --separate-threads=yes --dump-before=localtime_r \
        --callgrind-out-file="$work/empty$run.%p" "$build/bench/bench_emptywindow" >"$work/empty$run.txt" 2>&1 &
    pid=$!
    pids+=($pid)
    wait_dump "$work/empty$run" || { echo "FAILED: the empty program painted nothing in $deadline s" >&2; exit 1; }
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    emptyCounts+=("$(count "$work/empty$run")")
    echo "run $run: client ${clientCounts[-1]}, empty ${emptyCounts[-1]}"
done

c=$(printf '%s\n' "${clientCounts[@]}" | median)
e=$(printf '%s\n' "${emptyCounts[@]}" | median)
[ -n "$c" ] && [ -n "$e" ] && [ "$e" -gt 0 ] || { echo "FAILED: no counts" >&2; exit 1; }
awk -v c="$c" -v e="$e" 'BEGIN { printf "median: client %.2f M, empty %.2f M, ratio %.2f\n", c / 1e6, e / 1e6, c / e }'
echo "profiles: $work"
