#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds into ./build.
# Quiet and quick when everything is already there. --packages-only stops after
# the installation (the sanitizer and fuzzing builds use their own folders).
set -euo pipefail
cd "$(dirname "$0")/.."

# desktop-file-utils, libxml2-utils, man-db and shared-mime-info check and
# register the installed desktop entry, file type and manual pages; clang and
# its runtime build the sanitizer suite and the fuzz targets as libFuzzer programs.
packages=(cmake g++ make qt6-base-dev qt6-charts-dev libgl-dev xvfb xauth
          desktop-file-utils libxml2-utils man-db shared-mime-info clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

[ "${1:-}" = "--packages-only" ] && exit 0

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Progress lines are dropped; warnings and errors still show.
cmake --build build -j"$jobs" 2>&1 | sed -E '/^\[ *[0-9]+%\]/d'
