#!/usr/bin/env bash
# Encoder speed and memory against dd in the same run.
#
#   bash bench/encode_bench.sh [BUILD_DIR]
#
# Makes a 64 MiB incompressible file (random bytes, 26 replaced) and a 64 MiB
# compressible one (runs of 1 to 400 equal bytes mixed with literal
# stretches, no 26), then alternates `fhk_encode SRC DST` and
# `dd bs=256 if=SRC of=DST` (the same 256-byte reads and writes, no encoding)
# over ROUNDS rounds (default 7) and prints the median time ratio per file.
# Targets: at most 1.2x dd on the incompressible file, 1.0x on the
# compressible one. Then prints fhk_encode's peak resident memory for a
# 1 MiB and a 64 MiB source. BIG=1 adds a 1 GiB source (removed afterwards)
# to the memory, and times a 1 GiB source of zeros (a sparse file, no disk)
# against dd the same way: the long encode the end-to-end tests leave out.
# BUILD_DIR defaults to build/bench, configured when needed and brought up
# to date.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/bench}
rounds=${ROUNDS:-7}

source "$root/bench/bench_lib.sh"
build_targets "$build" fhk_encode fhk_peak_rss
encode=$build/bench/fhk_encode
peak_rss=$build/bench/fhk_peak_rss

work=$(mktemp -d "${TMPDIR:-/tmp}/fhk-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

mib=$((1024 * 1024))
# Random bytes; every 26 (which would end the data) becomes 27.
make_incompressible() { head -c "$2" /dev/urandom | tr '\032' '\033' >"$1"; }

compare() {
  local name=$1 src=$2 target=$3
  local dd_times=() enc_times=() ratios=() t0 t1 t2 t3
  for ((r = 1; r <= rounds; r++)); do
    rm -f "$work/out"
    t0=$(now)
    dd bs=256 if="$src" of="$work/out" status=none
    t1=$(now)
    rm -f "$work/out"
    t2=$(now)
    "$encode" "$src" "$work/out"
    t3=$(now)
    dd_times+=($((t1 - t0)))
    enc_times+=($((t3 - t2)))
    ratios+=("$(awk -v e=$((t3 - t2)) -v d=$((t1 - t0)) 'BEGIN { printf "%.4f", e / d }')")
  done
  local out_size dd_median enc_median ratio verdict
  out_size=$(stat -c %s "$work/out")
  dd_median=$(printf '%s\n' "${dd_times[@]}" | median)
  enc_median=$(printf '%s\n' "${enc_times[@]}" | median)
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "within" : "OVER" }')
  printf '%-15s dd %6.3f s  fhk_encode %6.3f s  median ratio %.3f (target <= %s: %s)  .fhk %d bytes\n' \
    "$name" "$(awk -v t="$dd_median" 'BEGIN { print t / 1e6 }')" \
    "$(awk -v t="$enc_median" 'BEGIN { print t / 1e6 }')" "$ratio" "$target" "$verdict" "$out_size"
}

rss_of() {
  "$peak_rss" "$encode" "$1" "$work/out" 2>&1 >/dev/null | awk '/^peak_rss_kib/ { print $2 }'
}

echo "generating 64 MiB sources in $work" >&2
make_incompressible "$work/incompressible" $((64 * mib))
make_compressible "$work/compressible" $((64 * mib))
make_compressible "$work/small" $mib

echo "$rounds rounds, dd bs=256 and fhk_encode alternating"
compare incompressible "$work/incompressible" 1.2
compare compressible "$work/compressible" 1.0

echo "peak resident memory of fhk_encode:"
printf '  1 MiB source   %s KiB\n' "$(rss_of "$work/small")"
printf '  64 MiB source  %s KiB\n' "$(rss_of "$work/compressible")"
if [ "${BIG:-0}" = 1 ]; then
  rm -f "$work/incompressible" "$work/compressible"
  make_incompressible "$work/big" $((1024 * mib))
  printf '  1 GiB source   %s KiB\n' "$(rss_of "$work/big")"
  rm -f "$work/big"
  truncate -s $((1024 * mib)) "$work/zeros"
  compare zeros-1GiB "$work/zeros" 1.2
fi
