#!/usr/bin/env bash
# Installs every Debian package Tarnwick needs to build, run and test. Safe to run again:
# packages already present are left alone and nothing is fetched when all are there.
# firebird3.0-server brings /usr/sbin/firebird, which the test of two installations sharing one
# server starts on its own (a free port, a root and a login of its own); its system service is not
# needed by anything here.
set -euo pipefail

packages=(
    build-essential cmake pkg-config googletest libgtest-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    firebird3.0-server
    libsqlite3-dev sqlite3 libzip-dev libcurl4-openssl-dev libssl-dev
    clang libclang-rt-14-dev
    python3 python3-pyftpdlib python3-openssl openssl zip unzip perl curl
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this script as root (it calls apt-get install)." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
