#!/usr/bin/env bash
# The lister's speed and memory, each against a baseline measured in the
# same run.
#
#   bash bench/lister_bench.sh [BUILD_DIR]
#
# 1. Decoding to a file: three 64 MiB .fhk files, each decoded by
#    `Vendrako.exe F.fhk > out`, alternating with `cat DECODED > out`
#    copying the same decoded bytes, over ROUNDS rounds (default 7); prints
#    the median time ratio per file. Target: at most 1.5x cat.
#      - incompressible: what fhk_encode writes for 64 MiB of random bytes
#        (no 0 and no 26, so that the data comes back whole);
#      - compressible: what fhk_encode writes for a 64 MiB source of runs of
#        1 to 400 equal bytes mixed with literal stretches;
#      - random .fhk: 64 MiB of random bytes after the header byte, read as
#        records wherever a 0 and a count come together (about 95 MiB).
#    The page cache keeps a file the way it was written: fhk writes 256
#    bytes at a time, and such a file reads back about twice as slowly as
#    one written in large pieces, as the decoded file that cat copies is
#    (even `cat` of the .fhk itself then takes half as long again as `cat` of
#    the decoded data). So that both sides read alike, each .fhk file is
#    copied with `dd bs=1M` before it is timed; the ratio for the file as fhk
#    left it is printed too, and so is `cat` copying that .fhk file for
#    scale. GNU cat copies file to file inside the kernel
#    (copy_file_range); `dd bs=1M`, which reads and writes through user
#    space as any decoder must, is shown as well.
# 2. Peak resident memory for a 1 MiB and a 1 GiB .fhk file of text lines,
#    decoding to /dev/null and in the viewer (in a pseudo-terminal, after
#    End has read the whole file). Target: the same for both sizes.
# 3. The viewer's first screen: the time from start-up until its first
#    frame holds the file's first line, for both files. Target: within
#    50 ms for the 1 GiB file. Also the time End takes to reach the last
#    line of a file not read yet.
# BUILD_DIR defaults to build/bench, configured (Release) when needed and
# brought up to date.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/bench}
rounds=${ROUNDS:-7}

source "$root/bench/bench_lib.sh"
build_targets "$build" vendrako fhk_encode fhk_peak_rss fhk_lister_pty
lister=$build/Vendrako.exe
encode=$build/bench/fhk_encode
peak_rss=$build/bench/fhk_peak_rss
pty=$build/bench/fhk_lister_pty

work=$(mktemp -d "${TMPDIR:-/tmp}/fhk-lister-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mib=$((1024 * 1024))

# A .fhk file of text lines with no run of four equal bytes and no 0 byte:
# the header byte and the text itself. Its first line is "FIRST LINE", its
# last "LAST-LINE-MARK" (no letter of which is in the lines before it, so
# the frame that shows it writes it whole).
make_text_fhk() {
  {
    printf '\0FIRST LINE\n'
    # yes ends by SIGPIPE when head has enough.
    (yes 'the quick brown fox jumps over the lazy dog 0123456789' || true) | head -c "$2"
    printf '\nLAST-LINE-MARK\n'
  } >"$1"
}

# Prints the median of `rounds` ratios of "$@" (run with stdout to
# $work/out) to cat copying $work/decoded, then the median times of each.
ratio_to_cat() {
  local a_times=() b_times=() ratios=() t0 t1 t2 t3
  for ((r = 1; r <= rounds; r++)); do
    rm -f "$work/out"
    t0=$(now)
    cat "$work/decoded" >"$work/out"
    t1=$(now)
    rm -f "$work/out"
    t2=$(now)
    "$@" >"$work/out"
    t3=$(now)
    b_times+=($((t1 - t0)))
    a_times+=($((t3 - t2)))
    ratios+=("$(awk -v a=$((t3 - t2)) -v b=$((t1 - t0)) 'BEGIN { printf "%.4f", a / b }')")
  done
  echo "$(printf '%s\n' "${ratios[@]}" | median)" \
    "$(printf '%s\n' "${a_times[@]}" | median)" "$(printf '%s\n' "${b_times[@]}" | median)"
}

compare() {
  local name=$1 fhk=$2 ratio verdict as_written cat_fhk dd_ratio lister_time cat_time
  "$lister" "$fhk" >"$work/decoded"
  # Laid out as the decoded file is: written in large pieces.
  dd if="$fhk" of="$work/relaid.fhk" bs=1M status=none
  read -r ratio lister_time cat_time < <(ratio_to_cat "$lister" "$work/relaid.fhk")
  cmp -s "$work/out" "$work/decoded" || { echo "$name: the decoded data differs between runs" >&2; exit 1; }
  read -r as_written _ < <(ratio_to_cat "$lister" "$fhk")
  read -r cat_fhk _ < <(ratio_to_cat cat "$fhk")
  read -r dd_ratio _ < <(ratio_to_cat dd if="$work/decoded" bs=1M status=none)
  verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.5) ? "within" : "OVER" }')
  printf '%-15s .fhk %9d bytes, data %9d bytes: cat %s s  Vendrako.exe %s s  median ratio %.3f (target <= 1.5: %s)\n' \
    "$name" "$(stat -c %s "$fhk")" "$(stat -c %s "$work/decoded")" \
    "$(seconds "$cat_time")" "$(seconds "$lister_time")" "$ratio" "$verdict"
  printf '%-15s the .fhk as written, 256 bytes at a time: %.3f; for scale, against the same cat: cat of that .fhk %.3f, dd bs=1M of the data %.3f\n' \
    "" "$as_written" "$cat_fhk" "$dd_ratio"
  rm -f "$work/relaid.fhk"
}

decode_rss() {
  "$peak_rss" "$lister" "$1" 2>&1 >/dev/null | awk '/^peak_rss_kib/ { print $2 }'
}

echo "generating files in $work" >&2
# Random bytes without 0 and 26, cut to 64 MiB.
# (tr ends by SIGPIPE when head has enough.)
(head -c $((70 * mib)) /dev/urandom | tr -d '\000\032' || true) | head -c $((64 * mib)) >"$work/incompressible"
"$encode" "$work/incompressible" "$work/incompressible.fhk"
rm "$work/incompressible"
make_compressible "$work/compressible" $((64 * mib)) no-zero
"$encode" "$work/compressible" "$work/compressible.fhk"
rm "$work/compressible"
# A .fhk file starts with its header byte 0; the rest as it comes, written
# 256 bytes at a time as fhk writes.
{ printf '\0'; head -c $((64 * mib - 1)) /dev/urandom; } | dd of="$work/random.fhk" bs=256 status=none

echo "1. decoding to a file, $rounds rounds, cat and Vendrako.exe alternating"
compare incompressible "$work/incompressible.fhk"
compare compressible "$work/compressible.fhk"
compare "random .fhk" "$work/random.fhk"
rm -f "$work"/*.fhk "$work/decoded" "$work/out"

make_text_fhk "$work/small.fhk" $mib
make_text_fhk "$work/big.fhk" $((1024 * mib))
# Read once, so that both sizes start from the page cache.
cat "$work/small.fhk" "$work/big.fhk" >/dev/null

declare -A viewer
for f in small big; do
  while read -r key value; do viewer[$f.$key]=$value; done < <("$pty" "$lister" "$work/$f.fhk" "FIRST LINE" "LAST-LINE-MARK")
done
echo "2. peak resident memory"
printf '  decoding to /dev/null:  1 MiB %6s KiB   1 GiB %6s KiB\n' "$(decode_rss "$work/small.fhk")" "$(decode_rss "$work/big.fhk")"
printf '  viewer, after End:      1 MiB %6s KiB   1 GiB %6s KiB\n' "${viewer[small.peak_rss_kib]}" "${viewer[big.peak_rss_kib]}"
echo "3. the viewer's first screen and its jump to the end"
printf '  first screen:  1 MiB %6s ms   1 GiB %6s ms (target <= 50 ms: %s)\n' \
  "${viewer[small.first_screen_ms]}" "${viewer[big.first_screen_ms]}" \
  "$(awk -v t="${viewer[big.first_screen_ms]}" 'BEGIN { print (t <= 50) ? "within" : "OVER" }')"
printf '  End:           1 MiB %6s ms   1 GiB %6s ms\n' "${viewer[small.end_ms]}" "${viewer[big.end_ms]}"
