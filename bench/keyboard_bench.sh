#!/usr/bin/env bash
# Keyboard protocol benchmark (a measurement, not a test): fhk asks the
# terminal for its keyboard protocols at start and reads the answers during
# the 100 ms pause before its first screen, so start-up must take no longer
# with them than without. Measured from the start of the process to the
# title on the screen, in a pseudo-terminal rendered by libvterm, for four
# terminals: one asked nothing (TERM=dumb, the baseline), one that has the
# kitty protocol and answers, one that answers only the device attributes
# query (as every terminal does), and one that answers nothing at all. The
# queries must add less than 10 ms to the baseline's median, so that the
# first screen comes within 10 ms of the 100 ms pause wherever the baseline
# itself does (the baseline is the program's own start-up, which a busy
# machine slows; the script says so when it is beyond 110 ms).
#
# Usage: bench/keyboard_bench.sh [BUILD_DIR] [RUNS]   (brought up to date there first)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build/keyboard-bench}")
runs=${2:-21}
timer=$build/tests/e2e/first_screen_timer
fhk=$build/fhk

source "$root/bench/bench_lib.sh"
build_targets --with-tests "$build" fhk first_screen_timer

echo "== start-up to the first screen, $runs runs each (ms)" >&2
results=$("$timer" "$fhk" "$runs")
base=$(awk '$1 == "asked-nothing" { print $2 }' <<<"$results")
status=0
printf '%-18s %8s %8s %12s %12s\n' terminal median slowest "beyond 100" "vs baseline"
while read -r name median slowest; do
  over=$(awk -v m="$median" 'BEGIN { print m - 100 }')
  extra=$(awk -v m="$median" -v b="$base" 'BEGIN { print m - b }')
  printf '%-18s %8.1f %8.1f %+12.1f %+12.1f\n' "$name" "$median" "$slowest" "$over" "$extra"
  if awk -v e="$extra" 'BEGIN { exit !(e >= 10) }'; then
    echo "FAIL: $name adds 10 ms or more to the start-up" >&2
    status=1
  fi
done <<<"$results"
if awk -v b="$base" 'BEGIN { exit !(b > 110) }'; then
  echo "note: the baseline itself takes more than 110 ms: the machine is busy" >&2
fi
exit $status
