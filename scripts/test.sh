#!/usr/bin/env bash
# Sets up the machine, builds Tarnwick with AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=build-tests
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON -DTARNWICK_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# The database engine is loaded as a plug-in that is not built with the sanitizers; its own
# allocations at exit are not ours to chase.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
