#!/usr/bin/env bash
# Builds the listing-line fuzz target with clang (libFuzzer, ASan, UBSan) and runs
# it for a bounded time: FUZZ_SECONDS, default 30.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/install-deps.sh)" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target monitor_line_fuzz -j"$(nproc)"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build-fuzz/tests/monitor/fuzz/monitor_line_fuzz -max_total_time="${FUZZ_SECONDS:-30}" \
    -dict=tests/monitor/fuzz/stl.dict "$corpus" tests/monitor/fuzz/corpus
echo "fuzz: no findings in ${FUZZ_SECONDS:-30} s"
