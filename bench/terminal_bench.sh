#!/usr/bin/env bash
# Terminal device benchmarks (measurements, not tests):
#  1. CPU time of a 5-second key wait, against the same run with no wait as
#     the baseline: the wait itself must cost under 10 ms (it blocks in poll).
#  2. One update of a message screen is one write(2) of at most 4 KiB: the
#     write that draws the title also paints all 25 rows, and no write of
#     the run is larger than 4096 bytes (counted with strace).
# The program under test is terminal_probe (tests/e2e), the console layer on
# the terminal device, run in a pseudo-terminal made by script(1).
#
# Usage: bench/terminal_bench.sh [BUILD_DIR]   (brought up to date there first)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/terminal-bench}
probe=$build/tests/e2e/terminal_probe

source "$root/bench/bench_lib.sh"
build_targets --with-tests "$build" terminal_probe
for tool in script strace; do
  command -v "$tool" >/dev/null || { echo "terminal_bench: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# CPU milliseconds (user + system) of the probe waiting for a key that is
# typed after $1 seconds. bash's `time` reads the child's rusage to the
# millisecond.
cpu_ms_of_wait() {
  local seconds=$1
  (sleep "$seconds"; printf q) |
    script -q -e -c "bash -c \"TIMEFORMAT='%3R %3U %3S'; { time '$probe' keys 2>/dev/null; } 2>'$tmp/time'\"" \
      /dev/null >/dev/null
  local real user sys
  read -r real user sys <"$tmp/time"
  awk -v u="$user" -v s="$sys" -v r="$real" 'BEGIN { printf "%.0f %.2f\n", (u + s) * 1000, r }'
}

echo "== key wait: CPU time" >&2
read -r base_ms base_real < <(cpu_ms_of_wait 0)
read -r wait_ms wait_real < <(cpu_ms_of_wait 5)
extra=$((wait_ms - base_ms))
echo "baseline (no wait):   ${base_ms} ms CPU in ${base_real} s"
echo "5-second key wait:    ${wait_ms} ms CPU in ${wait_real} s"
echo "the wait itself:      ${extra} ms CPU (limit 10 ms)"
status=0
if [ "$extra" -ge 10 ]; then
  echo "FAIL: a key wait costs CPU" >&2
  status=1
fi

echo "== message screen: writes per update" >&2
(sleep 1; printf x) |
  script -q -e -c "strace -f -qq -o '$tmp/strace' -e trace=write -s 8192 '$probe' message" /dev/null >/dev/null
# Writes to the terminal (standard output) with their sizes.
grep -E 'write\(1, ' "$tmp/strace" | sed -E 's/.*= ([0-9]+)$/\1/' >"$tmp/sizes"
writes=$(wc -l <"$tmp/sizes")
largest=$(sort -n "$tmp/sizes" | tail -1)
# The title's write: it must also hold the cursor placement on row 25, i.e.
# the whole cleared window, so clearing and text were one update.
title_writes=$(grep -c 'Futamhossz' "$tmp/strace" || true)
title_whole=$(grep 'Futamhossz' "$tmp/strace" | grep -c '\[25;1H' || true)
title_size=$(grep 'Futamhossz' "$tmp/strace" | sed -E 's/.*= ([0-9]+)$/\1/' | head -1)
echo "writes to the terminal in the run: $writes (sizes: $(tr '\n' ' ' <"$tmp/sizes"))"
echo "the message screen's update:       $title_writes write of $title_size bytes, all 25 rows in it: $([ "$title_whole" = 1 ] && echo yes || echo no)"
echo "largest write:                     $largest bytes (limit 4096)"
if [ "$title_writes" != 1 ] || [ "$title_whole" != 1 ] || [ "$largest" -gt 4096 ]; then
  echo "FAIL: a message screen update is not one write of at most 4 KiB" >&2
  status=1
fi
exit $status
