#!/usr/bin/env bash
# The main job on the demo: sets up the machine, builds Tarnwick, makes a demo head office (HQ) and
# remote store (S01) in demo/, starts a local FTP server, and lets the two exchange data the way
# their task planners would, signing every package and applying only packages signed by the other:
#   1. HQ  -Jupload_data      send out every default station's data sets and upload the packages
#   2. S01 -Jdownload_data    fetch the head office's package and apply it
#   3. S01 -Jupload_sales     send the store's sales and journals to the head office
#   4. HQ  -Jdownload_sales   fetch and apply them
# then prints what each side made, sent, fetched and applied.
#
#   scripts/demo.sh [--small]     --small: a few hundred rows instead of a month of a real store
set -euo pipefail
cd "$(dirname "$0")/.."

size=()
if [ "${1:-}" = "--small" ]; then
    size=(--small)
fi

scripts/build.sh

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
password=$(/usr/bin/python3 -c 'import secrets; print(secrets.token_urlsafe(12))')
rm -rf demo
mkdir -p demo/ftp-root
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -d demo/ftp-root -w -u tarnwick -P "$password" \
    >demo/ftp-server.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    if /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; then
        break
    fi
    sleep 0.1
done

build/tarnwick-demo demo "${size[@]}" --ftp "127.0.0.1:$port" tarnwick "$password"

# Both sites require signed packages (REQUIRE_SIGNED_PACKAGES=1 in [SECURITY]) and tarnwick-demo has
# already made them trust each other; this is the same exchange as a person does it between two
# machines: print the own public key at one site, trust it for that station at the other.
TARNWICK_HOME="$PWD/demo/headoffice" build/tarnwick --public-key >demo/HQ.pub
TARNWICK_HOME="$PWD/demo/store-s01" build/tarnwick --public-key >demo/S01.pub
TARNWICK_HOME="$PWD/demo/store-s01" build/tarnwick --trust-key HQ demo/HQ.pub
TARNWICK_HOME="$PWD/demo/headoffice" build/tarnwick --trust-key S01 demo/S01.pub

# Unattended jobs use the offscreen platform by themselves when there is no display; force it so
# the demo runs the same on a desktop.
export QT_QPA_PLATFORM=offscreen
run_job() {
    local site=$1 folder=$2
    shift 2
    local started=$SECONDS code=0
    TARNWICK_HOME="$PWD/demo/$folder" build/tarnwick "$@" 2>>demo/jobs.log || code=$?
    echo "$site: tarnwick $* -> exit code $code ($((SECONDS - started)) s)"
}
echo
run_job HQ headoffice -Jupload_data
run_job S01 store-s01 -Jdownload_data -RCENTRAL
run_job S01 store-s01 -Jupload_sales -RCENTRAL
run_job HQ headoffice -Jdownload_sales
echo
build/tarnwick-demo --summary demo/headoffice demo/store-s01
echo "Exit codes: 0 no error record, 1 error records written, 2 an error ended the run or the job could not start, 3 another run held the installation, 4 stopped by a signal."
echo "Open a main window:  TARNWICK_HOME=\$PWD/demo/headoffice build/tarnwick"
