#!/usr/bin/env bash
# Sets up the machine, builds Tarnwick and opens its main window on a demo head-office installation
# in demo/headoffice. Without a display the window opens on Qt's offscreen platform for one unattended
# tick and the program ends by itself.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

home="$PWD/demo/headoffice"
mkdir -p "$home"
if [ ! -f "$home/Register.ini" ]; then
    printf '[STORE]\nMAIN_STORE=Y\nSTOCK_POST=Y\nDEFAULT_STORE=HQ\nINFORMATION_CENTER=0\n' > "$home/Register.ini"
fi
if [ ! -f "$home/Tarnwick.ini" ]; then
    printf '[GENERAL]\nPOLLING_PATH=%s/Data/Tarnwick\n' "$home" > "$home/Tarnwick.ini"
    chmod 600 "$home/Tarnwick.ini"
fi

export TARNWICK_HOME="$home"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: opening the main window offscreen for one tick."
    build/tarnwick -Jshow_window
    echo "Main window opened and closed (installation: $home)."
else
    build/tarnwick
fi
