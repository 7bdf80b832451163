#!/usr/bin/env bash
# The lister's speed and memory, each against a baseline measured in the
# same run.
#
#   bash bench/lister_bench.sh [BUILD_DIR]
#
# 1. Decoding to a file: a 64 MiB .fhk file of random bytes and the .fhk
#    file fhk_encode makes of a 64 MiB compressible source (runs of 1 to 400
#    equal bytes mixed with literal stretches), each decoded by
#    `Vendrako.exe F.fhk > out`, alternating with `cat DECODED > out`
#    copying the same decoded bytes, over ROUNDS rounds (default 7); prints
#    the median time ratio per file. Target: at most 1.5x cat. GNU cat copies
#    file to file inside the kernel (copy_file_range); `dd bs=1M`, which
#    reads and writes through user space as any decoder must, is shown for
#    scale.
# 2. Peak resident memory for a 1 MiB and a 1 GiB .fhk file of text lines,
#    decoding to /dev/null and in the viewer (in a pseudo-terminal, after
#    End has read the whole file). Target: the same for both sizes.
# 3. The viewer's first screen: the time from start-up until its first
#    frame holds the file's first line, for both files. Target: within
#    50 ms for the 1 GiB file. Also the time End takes to reach the last
#    line of a file not read yet.
# BUILD_DIR defaults to build/bench, configured (Release) and built when needed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/bench}
rounds=${ROUNDS:-7}

targets=(vendrako fhk_encode fhk_peak_rss fhk_lister_pty)
if [ ! -x "$build/Vendrako.exe" ] || [ ! -x "$build/bench/fhk_lister_pty" ] ||
   [ ! -x "$build/bench/fhk_encode" ] || [ ! -x "$build/bench/fhk_peak_rss" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target "${targets[@]}" --parallel 2 >/dev/null
fi
lister=$build/Vendrako.exe
encode=$build/bench/fhk_encode
peak_rss=$build/bench/fhk_peak_rss
pty=$build/bench/fhk_lister_pty

work=$(mktemp -d "${TMPDIR:-/tmp}/fhk-lister-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mib=$((1024 * 1024))

# Microseconds since the epoch (EPOCHREALTIME's decimal point follows the locale).
now() { local t=${EPOCHREALTIME//[.,]/}; echo "$t"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v t="$1" 'BEGIN { printf "%.3f", t / 1e6 }'; }

# Half the stretches are runs of 1-400 equal bytes, half are 1-64 random
# bytes; byte values skip 0 and 26. Seeded, so every run sees the same file.
make_compressible() {
  perl -e '
    srand(20261215);
    my ($size, @parts, $len) = ($ARGV[0], (), 0);
    sub b { my $b = 1 + int(rand(254)); $b >= 26 ? $b + 1 : $b }
    while ($len < $size) {
      my $s = rand() < 0.5 ? chr(b()) x (1 + int(rand(400)))
                           : join("", map { chr(b()) } 1 .. 1 + int(rand(64)));
      push @parts, $s;
      $len += length $s;
    }
    print substr(join("", @parts), 0, $size);
  ' "$2" >"$1"
}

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

compare() {
  local name=$1 fhk=$2
  "$lister" "$fhk" >"$work/decoded"
  local cat_times=() lister_times=() dd_times=() ratios=() dd_ratios=() t0 t1 t2 t3 t4 t5
  for ((r = 1; r <= rounds; r++)); do
    rm -f "$work/out"
    t0=$(now)
    cat "$work/decoded" >"$work/out"
    t1=$(now)
    rm -f "$work/out"
    t2=$(now)
    "$lister" "$fhk" >"$work/out"
    t3=$(now)
    rm -f "$work/out"
    t4=$(now)
    dd if="$work/decoded" of="$work/out" bs=1M status=none
    t5=$(now)
    cat_times+=($((t1 - t0)))
    lister_times+=($((t3 - t2)))
    dd_times+=($((t5 - t4)))
    ratios+=("$(awk -v l=$((t3 - t2)) -v c=$((t1 - t0)) 'BEGIN { printf "%.4f", l / c }')")
    dd_ratios+=("$(awk -v l=$((t3 - t2)) -v c=$((t5 - t4)) 'BEGIN { printf "%.4f", l / c }')")
  done
  cmp -s "$work/out" "$work/decoded" || { echo "$name: the decoded data differs between runs" >&2; exit 1; }
  local ratio verdict
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.5) ? "within" : "OVER" }')
  printf '%-13s .fhk %9d bytes, data %9d bytes: cat %s s  Vendrako.exe %s s  median ratio %.3f (target <= 1.5: %s)\n' \
    "$name" "$(stat -c %s "$fhk")" "$(stat -c %s "$work/decoded")" \
    "$(seconds "$(printf '%s\n' "${cat_times[@]}" | median)")" \
    "$(seconds "$(printf '%s\n' "${lister_times[@]}" | median)")" "$ratio" "$verdict"
  printf '%-13s (for scale: dd bs=1M, a copy through user space, %s s; Vendrako.exe / dd %.3f)\n' "" \
    "$(seconds "$(printf '%s\n' "${dd_times[@]}" | median)")" "$(printf '%s\n' "${dd_ratios[@]}" | median)"
}

decode_rss() {
  "$peak_rss" "$lister" "$1" 2>&1 >/dev/null | awk '/^peak_rss_kib/ { print $2 }'
}

echo "generating files in $work" >&2
head -c $((64 * mib)) /dev/urandom >"$work/random.fhk.tmp"
# A .fhk file starts with its header byte 0.
{ printf '\0'; cat "$work/random.fhk.tmp"; } | head -c $((64 * mib)) >"$work/random.fhk"
rm "$work/random.fhk.tmp"
make_compressible "$work/compressible" $((64 * mib))
"$encode" "$work/compressible" "$work/compressible.fhk"
rm "$work/compressible"

echo "1. decoding to a file, $rounds rounds, cat and Vendrako.exe alternating"
compare random "$work/random.fhk"
compare compressible "$work/compressible.fhk"
rm -f "$work/random.fhk" "$work/compressible.fhk" "$work/decoded" "$work/out"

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
