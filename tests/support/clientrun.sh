# clientrun.sh: sourced by the scripts that run the real client against the demo server
# (randomstream.sh, clientscenario.sh, messageflood.sh). Expects build (the build folder)
# and keep (the name of the variable that keeps the logs) to be set. Gives fail, end PID, a work folder
# that goes at the exit with every process in pids, start_server ARGS..., which starts
# the demo server on a free port with ARGS and sets server and port, and start_client,
# sanitizer_reported and show_client (below).

fail() { echo "FAILED: $*" >&2; exit 1; }
client_dir=${R4DWO_CLIENT_DIR:-$build}
[ -x "$client_dir/r4dwo" ] || fail "$client_dir/r4dwo is not built"
[ -x "$build/tests/r4testserver" ] || fail "$build/tests/r4testserver is not built"

work=$(mktemp -d) || fail "no temporary folder"
pids=()
# end PID: SIGTERM, at most 30 s to end, then SIGKILL; status 0 when it ended by itself
end() {
    local pid=$1 n
    kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    for ((n = 0; n < 300; n++)); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        end "${pids[$i]}"
    done
    [ -n "${!keep:-}" ] && { echo "logs kept in $work"; return; }
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_server() {
    "$build/tests/r4testserver" --port 0 --password demo "$@" >"$work/server.txt" 2>&1 &
    server=$!
    pids+=($server)
    port=
    local n
    for ((n = 0; n < 600; n++)); do
        port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p' "$work/server.txt")
        [ -n "$port" ] && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$port" ] || fail "the demo server did not start: $(cat "$work/server.txt")"
}

# start_client: build's client (offscreen unless a display is set, a home of its own in
# $work/home), logged in to the server at port, its output in $work/client.txt; sets
# client and home. A sanitizer build reads the libraries' own leaks to leave alone, as
# in the test runs. R4DWO_CLIENT_PRELOAD is the client's LD_PRELOAD (only the client's).
start_client() {
    home="$work/home"
    mkdir -p "$home/.config" "$work/run" && chmod 700 "$work/run"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/run" \
        QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$top/tests/support/lsan.supp:print_suppressions=0}" \
        env -u KW -u KWK -u KK ${R4DWO_CLIENT_PRELOAD:+LD_PRELOAD="$R4DWO_CLIENT_PRELOAD"} \
        "$client_dir/r4dwo" -l -b demo/demo/demo -r 127.0.0.1 -v "$port" \
        >"$work/client.txt" 2>&1 &
    client=$!
    pids+=($client)
}

# sanitizer_reported: whether a sanitizer report is in the client's output or under its home
sanitizer_reported() {
    grep -q -r -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/client.txt" "$home"
}

# show_client LINES: the last LINES lines of the client's output and of its logs, on stderr
show_client() {
    local f
    echo "--- client output (last $1 lines)" >&2
    tail -n "$1" "$work/client.txt" >&2
    for f in "$home"/Documents/r4dwo/prt/*.txt; do
        [ -f "$f" ] && { echo "--- $f (last $1 lines)" >&2; tail -n "$1" "$f" >&2; }
    done
}
