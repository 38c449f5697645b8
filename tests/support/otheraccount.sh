#!/bin/sh
# otheraccount.sh: runs a test executable as a plain user (asplainuser.sh) beside a
# second local account that makes links into the user's files, as an attacker with an
# account of their own on the machine does. While it runs, links of other users' files
# may be made (fs.protected_hardlinks=0); the setting is set back to what it was when
# the script ends, however it ends.
#
#   tests/support/otheraccount.sh EXECUTABLE [ARGUMENTS...]
#
# The test asks the second account (uid 65533) for a link by writing a line into the
# FIFO that OTHER_ACCOUNT_LINKS names: "hard" or "symbolic", a tab, the target, a tab
# and the link's path. The account makes the link's folder when it is missing (its own
# folder then), then the link; what fails is said on stderr. Needs root (to change the setting and to be the second account); otherwise,
# or where the setting cannot be changed, it reports itself skipped (77). Exit codes:
# the executable's own, or 77.
set -u

knob=fs.protected_hardlinks
if [ "$(id -u)" != 0 ]; then
    echo "changing $knob and acting as a second account need root: skipped" >&2
    exit 77
fi
command -v setpriv >/dev/null 2>&1 || { echo "setpriv is missing: skipped" >&2; exit 77; }
old=$(sysctl -n "$knob" 2>/dev/null) || { echo "$knob cannot be read: skipped" >&2; exit 77; }
dir=$(mktemp -d) || exit 1
linker=""
restore() {
    sysctl -q -w "$knob=$old" >/dev/null 2>&1 || echo "could not set $knob back to $old" >&2
    [ -n "$linker" ] && kill "$linker" 2>/dev/null
    rm -rf "$dir"
}
trap restore EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
if ! sysctl -q -w "$knob=0" >/dev/null 2>&1 || [ "$(sysctl -n "$knob")" != 0 ]; then
    echo "$knob cannot be changed here: skipped" >&2
    exit 77
fi

# the FIFO in a folder everybody may enter; only its writers (the test) and the second
# account use it
chmod 755 "$dir"
fifo=$dir/links
mkfifo -m 622 "$fifo" || exit 1
chown 65533:65533 "$fifo"
setpriv --reuid=65533 --regid=65533 --clear-groups sh -c '
    tab=$(printf "\t")
    while :; do
        while IFS="$tab" read -r kind target link; do
            case $kind in
            hard) mkdir -p "$(dirname "$link")" && ln -- "$target" "$link" ;;
            symbolic) mkdir -p "$(dirname "$link")" && ln -s -- "$target" "$link" ;;
            esac || echo "second account: $kind $target $link failed" >&2
        done < "$0"
    done' "$fifo" &
linker=$!

# ended by this script, not killed with it by a test runner's time-out: the setting
# goes back also then (ctest gives it longer)
OTHER_ACCOUNT_LINKS=$fifo timeout 300 sh "$(dirname "$0")/asplainuser.sh" "$@"
rc=$?
trap - EXIT
restore
exit $rc
