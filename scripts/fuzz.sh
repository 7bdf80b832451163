#!/usr/bin/env bash
# Runs the libFuzzer targets for longer, by hand.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Builds the targets with clang under build/fuzz (setup first), then runs
# each named target (default: all) for SECONDS (default 300) from a random
# seed. New inputs are kept in build/fuzz/corpus/TARGET, so later runs go on
# from there; MERGE=1 then adds those that reach new coverage to the seed
# corpus in fuzz/corpus/TARGET (commit them). Findings
# land in build/fuzz/findings/TARGET with the command that replays them:
# make each one a table case in the unit tests, then fix it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-300}
shift || true
build=$root/build/fuzz

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DFHK_BUILD_TESTS=OFF -DFHK_FUZZ=ON >/dev/null
cmake --build "$build" --target fhk_fuzzers --parallel "$(nproc)" >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  # Every target in fuzz/: NAME_fuzz.cc builds NAME_fuzz.
  for source in "$root"/fuzz/*_fuzz.cc; do
    targets+=("$(basename "$source" .cc)")
  done
fi

status=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  FUZZ_CORPUS=$corpus FUZZ_FINDINGS=$build/findings \
    bash "$root/fuzz/run_fuzzer.sh" "$build/fuzz/$t" "$root/fuzz/corpus/$t" \
    -max_total_time="$seconds" || status=1
  if [ "${MERGE:-0}" = 1 ]; then
    "$build/fuzz/$t" -merge=1 "$root/fuzz/corpus/$t" "$corpus" >/dev/null 2>&1
  fi
done
exit "$status"
