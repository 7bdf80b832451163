#!/usr/bin/env bash
# The lister's speed and memory, each against a baseline measured in the
# same run.
#
#   bash bench/lister_bench.sh [BUILD_DIR]
#
# 1. Decoding to a file and to a pipe: six 64 MiB sources, each encoded,
#    decoded by `Vendrako.exe F.fhk > out` alternating with `dd bs=1M`
#    copying the same decoded bytes (the user-space floor: one read and one
#    write per buffer; GNU cat copies file to file inside the kernel, with
#    copy_file_range, and is no fair floor), and by `Vendrako.exe F.fhk |
#    cat` alternating with `cat DECODED | cat`, over ROUNDS rounds (default
#    7); prints the median ratio of each, in wall time and in processor
#    time (of the whole pipeline). Targets: at most 1.3x dd to a file in
#    wall time, at most 1x cat | cat to a pipe in processor time.
#      - incompressible: what fhk_encode writes for 64 MiB of random bytes
#        (no 0 and no 26, so that the data comes back whole);
#      - compressible: runs of 1 to 400 equal bytes mixed with literal
#        stretches of 1 to 64 bytes, no 0;
#      - zeros: the same with 0 among the bytes, so runs of zeros and
#        literal zeros (which the decoder may read as run records: the data
#        then differs from the source, but decodes the same each time);
#      - literal zeros: lowercase words with a fifth of the bytes a 0
#        followed by 1 to 3 (make_literal_zeros), all literals: the
#        decoder's steps must not stop at such a 0;
#      - text: this tree's own sources, again and again: short literal
#        stretches between the run records of indentation;
#      - random .fhk: 64 MiB of random bytes after the header byte, read as
#        records wherever a 0 and a count come together (about 95 MiB).
#    The page cache keeps a file the way it was written: fhk writes 256
#    bytes at a time, and such a file reads back about twice as slowly as
#    one written in large pieces, as the decoded file is. So that both
#    sides read alike, each .fhk file is copied with `dd bs=1M` first.
# 2. Peak resident memory for a 1 MiB and a 1 GiB .fhk file of text lines,
#    decoding to /dev/null and in the viewer (in a pseudo-terminal, after
#    End has read the whole file). Target: the same for both sizes.
# 3. The viewer's first screen: the time from start-up until its first
#    frame holds the file's first line, for both files. Target: within
#    50 ms for the 1 GiB file. The time End takes to reach the last line of
#    a file not read yet, and 50% its middle (marker lines written over the
#    middle of the .fhk file), for both files and for a 16 GiB sparse file
#    (a first line, zeros, marker lines at the middle and text lines at the
#    end). Target: within 50 ms for the large files. And how soon a key
#    stops a search (back at the start, for a text the file does not hold,
#    a tenth of a second in). Target: within 100 ms.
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

# Prints the median of `rounds` ratios of the command A to the command B
# (each a string for bash -c, run alternately, REPEAT times a sample), then
# the median times of each sample; then the same for their processor time
# (the whole pipeline's, user and system: the steadier figure on a busy
# machine).
median_ratio() {
  local repeat=$1 a_times=() b_times=() ratios=() a_cpus=() b_cpus=() cpu_ratios=()
  local t0 t1 t2 t3 c0 c1 c2 c3
  shift
  for ((r = 1; r <= rounds; r++)); do
    rm -f "$work/out"
    children_cpu c0 "$work/times"
    t0=$(now)
    bash -c "for _ in {1..$repeat}; do $2; done"
    t1=$(now)
    children_cpu c1 "$work/times"
    rm -f "$work/out"
    children_cpu c2 "$work/times"
    t2=$(now)
    bash -c "for _ in {1..$repeat}; do $1; done"
    t3=$(now)
    children_cpu c3 "$work/times"
    b_times+=($((t1 - t0)))
    a_times+=($((t3 - t2)))
    ratios+=("$(awk -v a=$((t3 - t2)) -v b=$((t1 - t0)) 'BEGIN { printf "%.4f", a / b }')")
    b_cpus+=($((c1 - c0)))
    a_cpus+=($((c3 - c2)))
    cpu_ratios+=("$(awk -v a=$((c3 - c2)) -v b=$((c1 - c0)) 'BEGIN { printf "%.4f", a / b }')")
  done
  echo "$(printf '%s\n' "${ratios[@]}" | median)" \
    "$(printf '%s\n' "${a_times[@]}" | median)" "$(printf '%s\n' "${b_times[@]}" | median)" \
    "$(printf '%s\n' "${cpu_ratios[@]}" | median)" \
    "$(printf '%s\n' "${a_cpus[@]}" | median)" "$(printf '%s\n' "${b_cpus[@]}" | median)"
}

verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "within" : "OVER" }'; }

compare() {
  local name=$1 fhk=$2 file_ratio lister_time dd_time pipe_ratio lister_pipe cat_pipe
  local file_cpu lister_cpu dd_cpu pipe_cpu lister_pipe_cpu cat_pipe_cpu
  "$lister" "$fhk" >"$work/decoded"
  # Laid out as the decoded file is: written in large pieces.
  dd if="$fhk" of="$work/relaid.fhk" bs=1M status=none
  read -r file_ratio lister_time dd_time file_cpu lister_cpu dd_cpu < <(median_ratio 1 \
    "'$lister' '$work/relaid.fhk' > '$work/out'" \
    "dd if='$work/decoded' of='$work/out' bs=1M status=none")
  cmp -s "$work/out" "$work/decoded" || { echo "$name: the decoded data differs between runs" >&2; exit 1; }
  # A decode of 64 MiB to a pipe takes 20-40 ms, which the start of the
  # shell and the scheduling of two processes on a busy machine blur: each
  # sample decodes it four times.
  read -r pipe_ratio lister_pipe cat_pipe pipe_cpu lister_pipe_cpu cat_pipe_cpu < <(median_ratio 4 \
    "'$lister' '$work/relaid.fhk' | cat > /dev/null" \
    "cat '$work/decoded' | cat > /dev/null")
  printf '%-14s .fhk %9d bytes, data %9d bytes\n' "$name" "$(stat -c %s "$fhk")" "$(stat -c %s "$work/decoded")"
  printf '%-14s   to a file: dd bs=1M %s s, Vendrako.exe %s s: ratio %.3f (target <= 1.3: %s); cpu %s s, %s s: ratio %.3f\n' \
    "" "$(seconds "$dd_time")" "$(seconds "$lister_time")" "$file_ratio" "$(verdict "$file_ratio" 1.3)" \
    "$(seconds "$dd_cpu")" "$(seconds "$lister_cpu")" "$file_cpu"
  printf '%-14s   to a pipe, 4 times: cat | cat %s s, Vendrako.exe | cat %s s: ratio %.3f; cpu %s s, %s s: ratio %.3f (target <= 1: %s)\n' \
    "" "$(seconds "$cat_pipe")" "$(seconds "$lister_pipe")" "$pipe_ratio" \
    "$(seconds "$cat_pipe_cpu")" "$(seconds "$lister_pipe_cpu")" "$pipe_cpu" "$(verdict "$pipe_cpu" 1.0)"
  rm -f "$work/relaid.fhk"
}

decode_rss() {
  "$peak_rss" "$lister" "$1" 2>&1 >/dev/null | awk '/^peak_rss_kib/ { print $2 }'
}

echo "generating files in $work" >&2
encode_64mib() {  # NAME: $work/NAME (removed) into $work/NAME.fhk
  "$encode" "$work/$1" "$work/$1.fhk"
  rm "$work/$1"
}
# Random bytes without 0 and 26, cut to 64 MiB.
# (tr ends by SIGPIPE when head has enough.)
(head -c $((70 * mib)) /dev/urandom | tr -d '\000\032' || true) | head -c $((64 * mib)) >"$work/incompressible"
encode_64mib incompressible
make_compressible "$work/compressible" $((64 * mib)) no-zero
encode_64mib compressible
make_compressible "$work/zeros" $((64 * mib))
encode_64mib zeros
make_literal_zeros "$work/literal-zeros" $((64 * mib))
encode_64mib literal-zeros
# The tree's sources (no 26 among them) until 64 MiB.
find "$root/src" -name '*.cc' -o -name '*.h' | sort | xargs cat >"$work/sources"
: >"$work/text"
while [ "$(stat -c %s "$work/text")" -lt $((64 * mib)) ]; do cat "$work/sources" >>"$work/text"; done
truncate -s $((64 * mib)) "$work/text"
rm "$work/sources"
encode_64mib text
# A .fhk file starts with its header byte 0; the rest as it comes, written
# 256 bytes at a time as fhk writes.
{ printf '\0'; head -c $((64 * mib - 1)) /dev/urandom; } | dd of="$work/random.fhk" bs=256 status=none

echo "1. decoding, $rounds rounds, the baseline and Vendrako.exe alternating"
for name in incompressible compressible zeros literal-zeros text; do compare "$name" "$work/$name.fhk"; done
compare "random .fhk" "$work/random.fhk"
rm -f "$work"/*.fhk "$work/decoded" "$work/out"

# Lines of HALF-WAY-MARK written over the middle of FILE (after a 1: a 0
# before a byte from 4 up would be a run record).
mark_middle() {
  local size
  size=$(stat -c %s "$1")
  { printf '\001\n'; for _ in {1..40}; do printf 'HALF-WAY-MARK\n'; done; } |
    dd of="$1" bs=1 seek=$((size / 2 - 280)) conv=notrunc status=none
}
make_text_fhk "$work/small.fhk" $mib
make_text_fhk "$work/big.fhk" $((1024 * mib))
mark_middle "$work/small.fhk"
mark_middle "$work/big.fhk"
# 16 GiB, sparse: a first line, literal zeros, the marker lines at the
# middle, and text lines at the end.
printf '\0FIRST LINE\n' >"$work/sparse.fhk"
truncate -s $((16 * 1024 * mib)) "$work/sparse.fhk"
{
  printf '\001\n'
  (yes 'the quick brown fox jumps over the lazy dog 0123456789' || true) | head -n 100
  printf 'LAST-LINE-MARK\n'
} >>"$work/sparse.fhk"
mark_middle "$work/sparse.fhk"
# Read once, so that both sizes start from the page cache.
cat "$work/small.fhk" "$work/big.fhk" >/dev/null

declare -A viewer
for f in small big sparse; do
  while read -r key value; do viewer[$f.$key]=$value; done < <("$pty" "$lister" "$work/$f.fhk" "FIRST LINE" "LAST-LINE-MARK" "HALF-WAY-MARK")
done
echo "2. peak resident memory"
printf '  decoding to /dev/null:  1 MiB %6s KiB   1 GiB %6s KiB\n' "$(decode_rss "$work/small.fhk")" "$(decode_rss "$work/big.fhk")"
printf '  viewer, after End:      1 MiB %6s KiB   1 GiB %6s KiB\n' "${viewer[small.peak_rss_kib]}" "${viewer[big.peak_rss_kib]}"
within_50() {
  awk -v a="$1" -v b="$2" 'BEGIN { print (a <= 50 && b <= 50) ? "within" : "OVER" }'
}
echo "3. the viewer's first screen and its jumps to the end and to 50%"
printf '  first screen:  1 MiB %6s ms   1 GiB %6s ms (target <= 50 ms: %s)\n' \
  "${viewer[small.first_screen_ms]}" "${viewer[big.first_screen_ms]}" \
  "$(awk -v t="${viewer[big.first_screen_ms]}" 'BEGIN { print (t <= 50) ? "within" : "OVER" }')"
printf '  End:           1 MiB %6s ms   1 GiB %6s ms   16 GiB sparse %6s ms (target <= 50 ms: %s)\n' \
  "${viewer[small.end_ms]}" "${viewer[big.end_ms]}" "${viewer[sparse.end_ms]}" \
  "$(within_50 "${viewer[big.end_ms]}" "${viewer[sparse.end_ms]}")"
printf '  50%%:           1 MiB %6s ms   1 GiB %6s ms   16 GiB sparse %6s ms (target <= 50 ms: %s)\n' \
  "${viewer[small.percent_ms]}" "${viewer[big.percent_ms]}" "${viewer[sparse.percent_ms]}" \
  "$(within_50 "${viewer[big.percent_ms]}" "${viewer[sparse.percent_ms]}")"
printf '  a key during a search: 1 MiB %6s ms   1 GiB %6s ms (target <= 100 ms: %s)\n' \
  "${viewer[small.search_key_ms]}" "${viewer[big.search_key_ms]}" \
  "$(awk -v t="${viewer[big.search_key_ms]}" 'BEGIN { print (t <= 100) ? "within" : "OVER" }')"
