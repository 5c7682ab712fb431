#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a
# bounded time: FUZZ_SECONDS each, default 18, so that all four stay under 90 s.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/install-deps.sh)" >&2; exit 1; }
seconds=${FUZZ_SECONDS:-18}
# Each target with its folder, its dictionary and its seed corpus in that folder.
targets=(
    "monitor_line_fuzz tests/engine/fuzz stl.dict line-corpus"
    "sim_frame_fuzz tests/sim/fuzz frame.dict corpus"
    "link_number_fuzz tests/engine/fuzz number.dict number-corpus"
    "link_reply_fuzz tests/engine/fuzz reply.dict reply-corpus"
)
names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMSEL_WERROR=ON >/dev/null
cmake --build build-fuzz --target "${names[@]}" -j"${FUZZ_JOBS:-2}"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for t in "${targets[@]}"; do
    read -r name folder dict seeds <<<"$t"
    echo "fuzz: $name for $seconds s"
    mkdir "$corpus/$name"
    # A hang counts as a finding rather than running past the time bound; findings
    # land in build-fuzz/ named after their target.
    "build-fuzz/$folder/$name" -max_total_time="$seconds" -timeout=5 -dict="$folder/$dict" \
        -artifact_prefix="build-fuzz/$name-" "$corpus/$name" "$folder/$seeds"
done
echo "fuzz: no findings in ${#names[@]} targets, $seconds s each"
