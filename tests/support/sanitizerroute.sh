#!/usr/bin/env bash
# sanitizerroute.sh: where the sanitizers' reports of the real client go (sanitizer build).
#
#   tests/support/sanitizerroute.sh TRIGGER_LIBRARY
#
# Starts the demo server and the client of R4DWO_BUILD_DIR logged in to it, with the
# trigger library (tests/support/sanitizertrigger.cpp) preloaded: once the client's log has
# taken over standard error, the library makes UBSan report a signed overflow, ASan's
# runtime print a stack trace after UBSan's runtime has started, and leaves a block
# unfreed for the leak check at the exit. Passes when all three are in the client's own
# standard error and none in its log. Exit codes: 0 passed, 1 failed.
set -u

[ $# -eq 1 ] || { echo "usage: $0 TRIGGER_LIBRARY" >&2; exit 2; }
trigger=$1
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/../.." && pwd)
build=${R4DWO_BUILD_DIR:-$top/build-asan}

keep=R4DWO_KEEP_ROUTE_LOGS
. "$here/clientrun.sh"

[ -f "$trigger" ] || fail "no trigger library $trigger"
asan=$(ldd "$client_dir/r4dwo" | awk '/libasan/ { print $3 }')
[ -n "$asan" ] || fail "$client_dir/r4dwo is not a sanitizer build"

start_server
export R4_TRIGGER_DONE="$work/triggered"
# the sanitizer's runtime first, as it must come before any other library
R4DWO_CLIENT_PRELOAD="$asan:$trigger" start_client

for ((n = 0; n < 600; n++)); do
    [ -e "$R4_TRIGGER_DONE" ] && break
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
done
[ -e "$R4_TRIGGER_DONE" ] || { show_client 40; fail "the trigger did not run (the log never took standard error over?)"; }
sleep 0.5
end "$client" || fail "the client did not end within 30 s of SIGTERM"

status=0
check() {   # check WHAT PATTERN: PATTERN in the client's standard error, not in its log
    if ! grep -q -E "$2" "$work/client.txt"; then
        echo "FAILED: $1 is not in the client's standard error" >&2
        status=1
    fi
    if grep -q -r -E "$2" "$home/Documents/r4dwo/prt/"; then
        echo "FAILED: $1 went into the client's log" >&2
        status=1
    fi
}
check "UBSan's report" 'runtime error: signed integer overflow'
check "ASan's stack trace after UBSan started" 'in __sanitizer_print_stack_trace'
check "LeakSanitizer's report at the exit" 'Direct leak of 4711 byte'
ls "$home"/Documents/r4dwo/prt/dwo*.txt >/dev/null 2>&1 || { echo "FAILED: the client wrote no log" >&2; status=1; }
[ $status -eq 0 ] || show_client 60
[ $status -eq 0 ] && echo "PASSED: the sanitizers' reports reach the client's standard error"
exit $status
