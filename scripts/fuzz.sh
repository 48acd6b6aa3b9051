#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer programs with clang, ASan and UBSan into
# ./build-fuzz and runs each for SECONDS (default 300) on its checked-in corpus.
# New interesting inputs go to build-fuzz/corpus/NAME; a failing input is saved
# as build-fuzz/crash-* for tests/fuzz/corpus/NAME once its fault is fixed.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]   (names: kv7 reply regvalue number handover)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only

seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(kv7 reply regvalue number handover)

flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DKV700_LIBFUZZER=ON >/dev/null
cmake --build build-fuzz -j"$(nproc 2>/dev/null || echo 2)" \
    --target "${targets[@]/#/fuzz_}" 2>&1 | sed -E '/^\[ *[0-9]+%\]/d'

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
cd build-fuzz
for name in "${targets[@]}"; do
    mkdir -p "corpus/$name"
    echo "== fuzz_$name for $seconds s"
    "./tests/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        "corpus/$name" "../tests/fuzz/corpus/$name"
done
