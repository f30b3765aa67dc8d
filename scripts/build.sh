#!/usr/bin/env bash
# Sets up the machine and builds build/tarnwick.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tarnwick tarnwick-demo
