#!/bin/sh
# asplainuser.sh: runs a test executable as a plain user, as attacks from a server meet
# a client that a user (not root) runs.
#
#   tests/support/asplainuser.sh [--second-account] EXECUTABLE [ARGUMENTS...]
#
# As a plain user it runs the executable as it is. As root it runs it as "nobody"
# (uid and gid 65534) in a temporary folder of its own that is also its HOME; when that
# user cannot run the executable (a build folder only root may enter) it reports itself
# skipped (77). Exit codes: the executable's own, or 77.
#
# --second-account: beside that user acts a second local account. As root, "nobody"
# keeps the one privilege of giving a file away (CAP_CHOWN), so that the test can make
# what another account would have made (its links and folders in a shared folder). It
# opens nothing: reading, writing, changing a mode, removing and following a link stay
# a plain user's. As a plain user the test finds it cannot give files away and skips
# what needs the second account.
set -u

caps=
if [ "${1:-}" = --second-account ]; then
    caps="--inh-caps=+chown --ambient-caps=+chown"
    shift
fi
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
command -v setpriv >/dev/null 2>&1 || exit 77
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
as_nobody test -x "$1" || { echo "nobody cannot run $1: skipped" >&2; exit 77; }
# a script or an executable named further on (sh xvfbrun.sh EXECUTABLE) must be readable too
for arg in "$@"; do
    case $arg in
    /*) [ -f "$arg" ] || continue
        as_nobody test -r "$arg" || { echo "nobody cannot read $arg: skipped" >&2; exit 77; } ;;
    esac
done
dir=$(mktemp -d) || exit 1
chown 65534:65534 "$dir"
cd "$dir" || exit 1
# shellcheck disable=SC2086 # the capability options are two words or none
HOME="$dir" XDG_RUNTIME_DIR="$dir" as_nobody $caps "$@"
rc=$?
cd / && rm -rf "$dir"
exit $rc
