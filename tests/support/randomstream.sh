#!/usr/bin/env bash
# randomstream.sh: the real client against a random record stream of the demo server.
#
#   tests/support/randomstream.sh SEED SECONDS [RECORDS]
#
# R4DWO_STREAM_LEAVE_OUT (the server's --leave-out) leaves kinds of records out, to look
# past a fault already known.
# Starts the demo server with --random SEED on a free port and build/r4dwo (offscreen,
# a home of its own) logged in to it. The server sends the demo window, then random
# legal records in batches, each closed by a font measurement the client answers from
# its GUI thread; it fails when an answer takes more than 5 s or the connection drops.
# Afterwards the client must still run; it is then ended with SIGTERM, as a user's session
# ends it, and must end within 30 s. Sanitizer reports in the client's output or log, from
# the run or from its end (LeakSanitizer reports at exit), fail the run too;
# R4DWO_CLIENT_DIR runs a client of another build (a sanitizer build) against this
# build's server. It ends exactly the processes it started. Exit codes: 0 passed, 1 failed.
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 SEED SECONDS [RECORDS]" >&2
    exit 2
fi
seed=$1
seconds=$2
records=${3:-1000000000}
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/../.." && pwd)
build=${R4DWO_BUILD_DIR:-$top/build}

keep=R4DWO_KEEP_STREAM_LOGS
. "$here/clientrun.sh"

start_server --random "$seed" --seconds "$seconds" \
    --records "$records" ${R4DWO_STREAM_LEAVE_OUT:+--leave-out "$R4DWO_STREAM_LEAVE_OUT"}

start_client

# the server ends by itself when the stream is through (or at the first fault)
wait "$server"
rc=$?
cat "$work/server.txt" | grep '^stream:'
alive=1
kill -0 "$client" 2>/dev/null || alive=0
status=0
[ $rc -eq 0 ] || { echo "FAILED: the stream run failed (server status $rc)" >&2; status=1; }
[ $alive -eq 1 ] || { echo "FAILED: the client has ended" >&2; status=1; }
# ended before the output is read: what a sanitizer finds at exit (leaks) is reported then
if [ $alive -eq 1 ]; then
    end "$client" || { echo "FAILED: the client did not end within 30 s of SIGTERM" >&2; status=1; }
else
    wait "$client" 2>/dev/null
fi
pids=()
# the client writes its standard error into its log folder as well
if sanitizer_reported; then
    echo "FAILED: sanitizer report in the client's output" >&2
    status=1
fi
[ $status -eq 0 ] || show_client 200
[ $status -eq 0 ] && echo "PASSED: seed $seed, $seconds s"
exit $status
