#!/usr/bin/env bash
# Pictures of every window on the demo head office and remote store, for a developer to look at
# after changing a window. Not a test; CI does not run it.
#
#   scripts/screenshots.sh [picture folder] [scale]
#
# The pictures go to screenshots/ by default: <site>/<window>.png, and with a real X server also
# <site>/screen-<window>.png of the whole screen. The windows run under Xvfb (1280x960, 96 dpi, no
# window manager) when it is installed, else on Qt's offscreen platform; a scale of 1.5 shows them
# as a 150 % display setting would. The program works on a copy of each demo installation, so the
# demo's own event log stays as it was.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-screenshots}
scale=${2:-1}

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tarnwick-demo tarnwick-screenshots

if [ ! -d demo/headoffice ] || [ ! -d demo/store-s01 ]; then
    rm -rf demo
    # No FTP server is needed for pictures; the settings only have to name one.
    build/tarnwick-demo demo --small --ftp 127.0.0.1:2121 tarnwick not-used
fi

if ! command -v Xvfb >/dev/null && [ "$(id -u)" = 0 ]; then
    apt-get install -y -qq xvfb >/dev/null || true
fi

work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

export QT_SCALE_FACTOR=$scale
if command -v Xvfb >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1280x960x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        if [ -e "/tmp/.X11-unix/X${display#:}" ]; then break; fi
        sleep 0.1
    done
    export DISPLAY=$display QT_QPA_PLATFORM=xcb
else
    echo "Xvfb is not installed (apt-get install xvfb); using the offscreen platform." >&2
    export QT_QPA_PLATFORM=offscreen
fi

for site in headoffice store-s01; do
    cp -a "demo/$site" "$work/$site"
    # The copy keeps the demo's polling folder (its ini names it); the pictures only read it.
    build/tarnwick-screenshots "$work/$site" "$out/$site"
done
echo "Pictures in $out/"
