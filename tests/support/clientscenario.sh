#!/usr/bin/env bash
# clientscenario.sh: the real client driven through a scenario of the demo server.
#
#   tests/support/clientscenario.sh SCENARIO [REPEAT [ANSWER_MS]]
#
# SCENARIO is the server's --scenario (deep-close=N, many-windows=WxN, burst=WxN). Starts the demo
# server on a free port and build/r4dwo (its own start-up and style sheet, a home of its
# own) logged in to it, on the display it is given (run it under tests/support/xvfbrun.sh
# for a real X server; without one it runs offscreen). Each step of the scenario ends with
# a font measurement the client answers from its GUI thread; the server prints each
# step's time and fails when a checked step took longer than ANSWER_MS (1000). The
# client must still run at the end and end within 30 s of SIGTERM. It ends exactly the
# processes it started. Exit codes: 0 passed, 1 failed.
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 SCENARIO [REPEAT [ANSWER_MS]]" >&2
    exit 2
fi
scenario=$1
repeat=${2:-1}
answer=${3:-1000}
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/../.." && pwd)
build=${R4DWO_BUILD_DIR:-$top/build}

keep=R4DWO_KEEP_SCENARIO_LOGS
. "$here/clientrun.sh"

start_server --scenario "$scenario" --repeat "$repeat" \
    --answer-ms "$answer"

start_client

# the server ends by itself when the scenario is through (or at its first fault)
wait "$server"
rc=$?
grep '^scenario:' "$work/server.txt"
status=0
[ $rc -eq 0 ] || { echo "FAILED: the scenario failed (server status $rc)" >&2; status=1; }
if kill -0 "$client" 2>/dev/null; then
    end "$client" || { echo "FAILED: the client did not end within 30 s of SIGTERM" >&2; status=1; }
else
    echo "FAILED: the client has ended" >&2
    status=1
    wait "$client" 2>/dev/null
fi
pids=()
[ $status -eq 0 ] || show_client 100
[ $status -eq 0 ] && echo "PASSED: $scenario"
exit $status
