#!/usr/bin/env bash
# The viewer's search against grep, both timed in the same run.
#
#   bash bench/search_bench.sh [BUILD_DIR]
#
# A text file of SIZE_MIB MiB (default 1024) of Hungarian words in UTF-8,
# lines of 8 to 14 words, whose last lines hold the texts looked for. Each
# search is timed ROUNDS times (default 5) as `fhk_search` (the viewer's
# searcher fed 256 KiB pieces read from the file) alternating with
# `grep -c` for the same text; prints the median ratio of the two. The
# viewer's target: at most 1.5x `grep -c` in the C locale. The rows marked
# .fhk time the viewer's whole search instead (`fhk_search --fhk`): the same
# text as a .fhk file (the header byte, then the text as literals), decoded
# and searched from its start with an index that has read nothing yet, the
# index's scan kept ahead of the search, against `grep -c` over the text.
# The rows marked "back" time a backward search from the data's end
# against the same forward search from its start (`fhk_search --fhk-back`
# and `--fhk-scanned`), alternating: each has the index read the whole file
# first and times the search alone; FIRST-LINE-MARK backward against
# LAST-LINE-MARK forward (each the whole file away) and a text the file does
# not hold both ways. Prints the median ratios of wall and processor time.
# Target: at most 1.2x.
# The texts:
#   - LAST-LINE-MARK: capitals, so matched as typed;
#   - Árvíztűrő tükörfúrógép: a capital, as typed; its words stand all over
#     the file, so that partial matches are many;
#   - árvíztűrő tükörfúrógép: no capital, so any case (the file holds it in
#     capitals only): against `grep -c` of the capitals, and for scale
#     against `grep -ci` in a UTF-8 locale;
#   - zebra: short, any case: against `grep -c`, and `grep -ci`.
# BUILD_DIR defaults to build/bench, configured (Release) when needed and
# brought up to date.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/bench}
rounds=${ROUNDS:-5}
size_mib=${SIZE_MIB:-1024}

source "$root/bench/bench_lib.sh"
build_targets "$build" fhk_search
search=$build/bench/fhk_search

work=$(mktemp -d "${TMPDIR:-/tmp}/fhk-search-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
text=$work/text
fhk=$work/text.fhk

echo "generating $size_mib MiB of text in $work" >&2
# 16 MiB of lines (the words as UTF-8 bytes), repeated; seeded, so every run
# sees the same file.
perl -e '
  srand(20261215);
  my @words = qw(a az és hogy nem is egy de ha meg már csak még volt van lesz mint kell
    ki mi el fel le be után előtt között város ház kert víz fa alma körte szép jó
    rossz nagy kicsi új régi idő év nap éjszaka hónap óra perc tükör fúró gép árvíz
    tűrő ember asszony gyerek iskola könyv levél ablak ajtó asztal szék ágy kenyér
    tej hús zöldség gyümölcs piros kék zöld sárga fehér fekete négy öt hat hét nyolc
    kilenc tíz száz ezer 2024 17 3,5 Budapest Szeged Pécs Győr Debrecen);
  my $size = 0;
  while ($size < 16 * 1024 * 1024) {
    my $line = join(" ", map { $words[int(rand(@words))] } 1 .. 8 + int(rand(7))) . ".\n";
    print $line;
    $size += length $line;
  }
' >"$work/block"
{
  printf 'FIRST-LINE-MARK\n'
  for ((i = 0; i < size_mib / 16; i++)); do cat "$work/block"; done
} >"$text"
rm "$work/block"
printf 'LAST-LINE-MARK\nÁrvíztűrő tükörfúrógép\nÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP\nzebra\n' >>"$text"
{ printf '\0'; cat "$text"; } >"$fhk"
cat "$text" "$fhk" >/dev/null  # into the page cache

# compare NAME TEXT GREP_TEXT GREP_LOCALE GREP_OPTION [--fhk]
compare() {
  local name=$1 needle=$2 grep_needle=$3 locale=$4 option=$5 ratios=() ours=() theirs=()
  local searched=("$text")
  [ "${6:-}" = --fhk ] && searched=(--fhk "$fhk")
  local t0 t1 t2 found count ratio
  for ((r = 1; r <= rounds; r++)); do
    t0=$(now)
    count=$(LC_ALL=$locale grep "$option" -- "$grep_needle" "$text" || true)
    t1=$(now)
    found=$("$search" "${searched[@]}" "$needle")
    t2=$(now)
    theirs+=($((t1 - t0)))
    ours+=($((t2 - t1)))
    ratios+=("$(awk -v a=$((t2 - t1)) -v b=$((t1 - t0)) 'BEGIN { printf "%.4f", a / b }')")
  done
  [ "$found" -ge 0 ] && [ "$count" -ge 1 ] || { echo "$name: not found (fhk_search $found, grep $count)" >&2; exit 1; }
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-22s grep %-3s %-7s %s s  fhk_search %s s  median ratio %.3f (target <= 1.5: %s)\n' \
    "$name" "$option" "$locale" "$(seconds "$(printf '%s\n' "${theirs[@]}" | median)")" \
    "$(seconds "$(printf '%s\n' "${ours[@]}" | median)")" "$ratio" \
    "$(awk -v r="$ratio" 'BEGIN { print (r <= 1.5) ? "within" : "OVER" }')"
}

echo "searching $(stat -c %s "$text") bytes, $rounds rounds, grep and fhk_search alternating"
compare "capitals, as typed" LAST-LINE-MARK LAST-LINE-MARK C -c
compare "accented, as typed" "Árvíztűrő tükörfúrógép" "Árvíztűrő tükörfúrógép" C -c
compare "accented, any case" "árvíztűrő tükörfúrógép" "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP" C -c
compare "accented, any case" "árvíztűrő tükörfúrógép" "árvíztűrő tükörfúrógép" C.UTF-8 -ci
compare "short, any case" zebra zebra C -c
compare "short, any case" zebra zebra C -ci
compare ".fhk, capitals" LAST-LINE-MARK LAST-LINE-MARK C -c --fhk
compare ".fhk, accented any case" "árvíztűrő tükörfúrógép" "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP" C -c --fhk

# compare_directions NAME FORWARD_TEXT BACKWARD_TEXT
compare_directions() {
  local name=$1 ahead=$2 back=$3 walls=() cpus=() fw=() bw=() fc=() bc=() f b
  for ((r = 1; r <= rounds; r++)); do
    read -r -a f < <("$search" --fhk-scanned "$fhk" "$ahead")
    read -r -a b < <("$search" --fhk-back "$fhk" "$back")
    [ "${f[0]}" -ne -2 ] && [ "${b[0]}" -ne -2 ] || { echo "$name: the search failed" >&2; exit 1; }
    fw+=("${f[1]}") bw+=("${b[1]}") fc+=("${f[2]}") bc+=("${b[2]}")
    walls+=("$(awk -v a="${b[1]}" -v b="${f[1]}" 'BEGIN { printf "%.4f", a / b }')")
    cpus+=("$(awk -v a="${b[2]}" -v b="${f[2]}" 'BEGIN { printf "%.4f", a / b }')")
  done
  local wall cpu
  wall=$(printf '%s\n' "${walls[@]}" | median)
  cpu=$(printf '%s\n' "${cpus[@]}" | median)
  printf '%-22s forward %.3f s (cpu %.3f s)  back %.3f s (cpu %.3f s)  median ratio %.3f, cpu %.3f (target <= 1.2: %s)\n' \
    "$name" "$(printf '%s\n' "${fw[@]}" | median)" "$(printf '%s\n' "${fc[@]}" | median)" \
    "$(printf '%s\n' "${bw[@]}" | median)" "$(printf '%s\n' "${bc[@]}" | median)" "$wall" "$cpu" \
    "$(awk -v r="$cpu" 'BEGIN { print (r <= 1.2) ? "within" : "OVER" }')"
}

echo "backward against forward over the whole .fhk file, $rounds rounds, alternating"
compare_directions ".fhk back, a mark" LAST-LINE-MARK FIRST-LINE-MARK
compare_directions ".fhk back, not there" QQQ-NOT-THERE QQQ-NOT-THERE
