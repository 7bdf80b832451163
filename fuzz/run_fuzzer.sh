#!/usr/bin/env bash
# Runs one libFuzzer target over its seed corpus and prints one line of
# results: inputs run, execs per second, coverage (cov: edges, ft: features).
#
#   bash fuzz/run_fuzzer.sh TARGET SEED_DIR [LIBFUZZER_FLAG...]
#
# e.g. -runs=20000 -seed=1, or -max_total_time=300. New inputs go to
# $FUZZ_CORPUS (default: a scratch directory removed afterwards), never into
# SEED_DIR; findings (crash-*, leak-*, timeout-*) to $FUZZ_FINDINGS (default
# findings/ in the working directory), reported with the command that
# replays them. Exits with the target's status.
set -uo pipefail
target=$1
seeds=$2
shift 2
name=$(basename "$target")

scratch=""
corpus=${FUZZ_CORPUS:-}
if [ -z "$corpus" ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/fhk-fuzz.XXXXXX")
  corpus=$scratch
  trap 'rm -rf "$scratch"' EXIT
fi
mkdir -p "$corpus"
findings=${FUZZ_FINDINGS:-$PWD/findings}/$name
mkdir -p "$findings"
log=$(mktemp "${TMPDIR:-/tmp}/fhk-fuzz-log.XXXXXX")

"$target" -print_final_stats=1 -timeout=10 -artifact_prefix="$findings/" "$@" \
  "$corpus" "$seeds" >"$log" 2>&1
status=$?

# The last status line ("#N DONE cov: C ft: F corp: ...") and the final stats.
last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
speed=$(awk '/^stat::average_exec_per_sec:/ { print $2 }' "$log")
cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
if [ "$status" -ne 0 ]; then
  # The sanitizer's or the target's own report, and what to replay.
  tail -n 60 "$log"
  find "$findings" -type f -newer "$log" | while read -r f; do echo "replay: $target $f"; done
  echo "$name: FAILED (status $status)"
else
  echo "$name: ${runs:-?} runs, ${speed:-?} execs/s, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"
fi
rm -f "$log"
exit "$status"
