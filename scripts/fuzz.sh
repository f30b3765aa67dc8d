#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build-fuzz/ and runs each for the
# given seconds (default 600) from its seed corpus. New corpus entries go to build-fuzz/work/, a
# fault's input to build-fuzz/crashes/<target>/ (copy it to tests/fuzz/crashes/<target>/ with the
# fix). Run scripts/setup.sh first. Usage: scripts/fuzz.sh [seconds] [target...]
set -uo pipefail

seconds="${1:-600}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(PackageExtractor PackageManifest TransferPackage ListingLine ProfileFile Filter FtpScript Cp437)
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_FUZZ=ON -DTARNWICK_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target tarnwick_fuzzers >/dev/null || exit 1

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
summary=()
faults_total=0
for target in "${targets[@]}"; do
    work="$build/work/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$work" "$crashes"
    log="$build/work/$target.log"
    echo "== $target: ${seconds}s"
    "$build/fuzz/${target}Fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$crashes/" \
        "$work" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1
    status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    if [ -z "$runs" ]; then
        runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    fi
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
    faults=$(find "$crashes" -type f | wc -l)
    faults_total=$((faults_total + faults))
    line="$target: executions ${runs:-?}, cov: ${cov:-?}, faults ${faults} (exit ${status}, log $log)"
    summary+=("$line")
    echo "$line"
    if [ $status -ne 0 ]; then
        grep -E 'ERROR|SUMMARY|Fuzz check failed|runtime error' "$log" | head -5
    fi
done

echo "== Summary"
printf '%s\n' "${summary[@]}"
[ $faults_total -eq 0 ]
