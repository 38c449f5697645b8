#!/usr/bin/env bash
# dev.sh: install the Debian packages r4dwo needs (only what is missing),
# build it, then start the client ("run") or run every test ("test").
set -euo pipefail

mode=${1:-test}
shift || true
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# a sanitizer build has a folder of its own: the release build's cache stays as it is
default_build=$top/build
case " ${R4DWO_CMAKE_ARGS:-} " in
    *-DR4DWO_SANITIZE=ON*|*-DR4DWO_SANITIZE=on*|*-DR4DWO_SANITIZE=1*) default_build=$top/build-asan ;;
esac
build=${R4DWO_BUILD_DIR:-$default_build}
jobs=${R4DWO_JOBS:-$(nproc)}   # parallel build jobs

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

install_packages() {
    local missing=() p
    while read -r p; do
        [ -n "$p" ] || continue
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done < "$top/tools/packages.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        "${sudo_cmd[@]}" apt-get update
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build_all() {
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${R4DWO_CMAKE_ARGS:-}
    cmake --build "$build" -j "$jobs"
}

install_packages
build_all
case "$mode" in
    run)
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No display: the client runs without a screen (its log is in ~/Documents/r4dwo/prt)."
            export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
        fi
        if [ $# -gt 0 ]; then
            exec "$build/r4dwo" "$@"
        fi
        # Demo: the project's scripted server on 127.0.0.1, the client logged in to it.
        srvlog=$(mktemp)
        "$build/tests/r4testserver" --port 0 --password demo > "$srvlog" 2>&1 &
        srv=$!
        trap 'kill $srv 2>/dev/null; rm -f "$srvlog"' EXIT
        port=""
        for _ in $(seq 50); do
            port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$srvlog")
            [ -n "$port" ] && break
            sleep 0.1
        done
        if [ -z "$port" ]; then
            echo "The demo server did not start:" >&2
            cat "$srvlog" >&2
            exit 1
        fi
        echo "Demo server on 127.0.0.1:$port; starting the client logged in as demo/demo."
        "$build/r4dwo" -l -b demo/demo/demo -r 127.0.0.1 -v "$port"
        ;;
    test)
        cd "$build"
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
        ;;
    build)
        ;;
    *)
        echo "usage: tools/dev.sh run|test|build" >&2
        exit 2
        ;;
esac
