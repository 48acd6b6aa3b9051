#!/usr/bin/env bash
# The main window's own cost while it watches a module: kv700 under Xvfb, live
# polling a kv700-sim KV720 in a private port folder and settings store. Prints
# kv700's CPU time as a share of one core, and its resident memory at the start
# and end of the measured span (identification is left out).
#   bench/window_cpu.sh [SECONDS] [BUILD_DIR]   (defaults 600, build)
set -euo pipefail
seconds=${1:-600}
build=$(realpath "${2:-build}")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config KV700_PORT_DIR=$work/ports KV700_HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME/KV700 PC Programmer" "$KV700_PORT_DIR"
printf '[Properties]\nCommPort=1\n' >"$XDG_CONFIG_HOME/KV700 PC Programmer/KV700 PC Programmer.conf"

"$build/sim/kv700-sim" --model KV720-20 --port 1 >"$work/sim.txt" &
sleep 1
xvfb-run -a -s "-screen 0 1280x900x24" "$build/ui/kv700" >"$work/kv700.txt" 2>&1 &
sleep 20  # connected and identified
window=$(pgrep -n -f "$build/ui/kv700\$")

sample() {  # user+system ticks, resident KiB, wall seconds
    echo "$(awk '{print $14 + $15}' "/proc/$window/stat") \
$(awk '/VmRSS/ {print $2}' "/proc/$window/status") $(date +%s.%N)"
}
read -r ticks0 rss0 wall0 < <(sample)
sleep "$seconds"
read -r ticks1 rss1 wall1 < <(sample)
awk -v t="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v w0="$wall0" -v w1="$wall1" \
    -v r0="$rss0" -v r1="$rss1" 'BEGIN {
    printf "kv700 over %.0f s: CPU %.2f %% of one core, RSS %d -> %d KiB (%+d)\n",
           w1 - w0, 100 * t / hz / (w1 - w0), r0, r1, r1 - r0 }'
kill "$window"
