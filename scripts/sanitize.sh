#!/usr/bin/env bash
# Builds the whole project with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-asan and runs the whole test suite there (extra arguments go to
# ctest). Any memory error, undefined behaviour or leak in our code fails the
# test that met it; leaks inside Qt and fontconfig are suppressed. With the
# ordinary build (g++) this also keeps the project building with both compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only

flags="-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-asan -j"$jobs" 2>&1 | sed -E '/^\[ *[0-9]+%\]/d'

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
cd build-asan
ctest --output-on-failure -j"$jobs" "$@"
