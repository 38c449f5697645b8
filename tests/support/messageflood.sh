#!/usr/bin/env bash
# messageflood.sh: the real client against a flood of bad records from the demo server.
#
#   tests/support/messageflood.sh [SECONDS]
#
# Starts the demo server with --flood SECONDS (60 by default) on a free port and
# build/r4dwo (offscreen, a home of its own) logged in to it. Once the demo window has been
# answered, the server sends rows for lists that do not exist, each of which raises a
# message, as fast as the client takes them, then a font measurement. Fails when the
# client's memory (its resident set) grows by more than 200 MB over the flood, when the
# answer comes later than 5 s after the last record, when the client ends, or when its log
# does not say how often the message came (the message dialog says it too; the
# controller's tests look at that). R4DWO_CLIENT_DIR runs a client of another build.
# It ends exactly the processes it started. Exit codes: 0 passed, 1 failed.
set -u

seconds=${1:-60}
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
top=$(cd "$here/../.." && pwd)
build=${R4DWO_BUILD_DIR:-$top/build}
growthKb=$((200 * 1024))

keep=R4DWO_KEEP_FLOOD_LOGS
. "$here/clientrun.sh"

start_server --flood "$seconds"

start_client

rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$client/status" 2>/dev/null; }

# the resident set when the flood begins, and its most while it lasts
start=
for ((n = 0; n < 1200; n++)); do
    grep -q '^flood: begins' "$work/server.txt" && { start=$(rss); break; }
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
[ -n "$start" ] || fail "the flood did not begin: $(cat "$work/server.txt")"
most=$start
while kill -0 "$server" 2>/dev/null; do
    now=$(rss)
    [ -n "$now" ] && [ "$now" -gt "$most" ] && most=$now
    sleep 0.25
done
wait "$server"
rc=$?
end_rss=$(rss)
grep '^flood:' "$work/server.txt"
echo "flood: client memory at the start ${start} kB, most $most kB, at the end ${end_rss:-?} kB"
status=0
[ $rc -eq 0 ] || { echo "FAILED: the flood run failed (server status $rc)" >&2; status=1; }
kill -0 "$client" 2>/dev/null || { echo "FAILED: the client has ended" >&2; status=1; }
[ $((most - start)) -le $growthKb ] || { echo "FAILED: the client grew by $(((most - start) / 1024)) MB" >&2; status=1; }
if [ $status -eq 0 ]; then
    end "$client" || { echo "FAILED: the client did not end within 30 s of SIGTERM" >&2; status=1; }
fi
pids=()
# the log says how often the message came (its own count of a line that comes again)
if ! grep -q -r 'times within 10 s' "$home"/Documents/r4dwo/prt/; then
    echo "FAILED: the log does not say how often the message came" >&2
    status=1
fi
if sanitizer_reported; then
    echo "FAILED: sanitizer report in the client's output" >&2
    status=1
fi
[ $status -eq 0 ] || show_client 100
[ $status -eq 0 ] && echo "PASSED: $seconds s of bad records"
exit $status
