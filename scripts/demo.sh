#!/usr/bin/env bash
# Sets up the machine, builds Tarnwick, makes a demo head office (HQ) and remote store (S01) in demo/,
# and opens the head office's main window. Without a display the window opens on Qt's offscreen
# platform for one unattended tick and the program ends by itself.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

rm -rf demo
build/tarnwick-demo demo

export TARNWICK_HOME="$PWD/demo/headoffice"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: opening the head office's main window offscreen for one tick."
    build/tarnwick -Jshow_window
    echo "Main window opened and closed (installation: $TARNWICK_HOME)."
else
    build/tarnwick
fi
