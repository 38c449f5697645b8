#!/usr/bin/env bash
# dev.sh: install the Debian packages r4dwo needs (only what is missing),
# build it, then start the client ("run") or run every test ("test").
set -euo pipefail

mode=${1:-test}
shift || true
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${R4DWO_BUILD_DIR:-$top/build}
jobs=$(nproc)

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
        exec "$build/r4dwo" "$@"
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
