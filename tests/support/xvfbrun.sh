#!/bin/sh
# xvfbrun.sh: runs a test executable on a virtual X screen of its own with Qt's xcb
# platform. Exit code 77 (skipped) where xvfb-run is missing.
command -v xvfb-run >/dev/null 2>&1 || { echo "SKIPPED: xvfb-run is not installed (Debian package xvfb)"; exit 77; }
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
