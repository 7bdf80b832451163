#!/usr/bin/env bash
# Sets up a Debian machine, builds fhk with its tests and runs them.
#
#   test.sh           every test, as CI runs it: the folders' include rules
#                     (scripts/check_layers.sh); the unit and end-to-end
#                     tests once in a Release build and once with
#                     AddressSanitizer and UBSan; clang-tidy over the code in
#                     src/ (scripts/tidy.sh, the tree's .clang-tidy, over the
#                     Release build's compile commands); each fuzz target
#                     briefly; fhk.exe and the Windows tests with mingw-w64,
#                     run under Wine (scripts/windows.sh); then the Debian
#                     package and the Windows zip of the builds just tested,
#                     checked as their users meet them.
#   test.sh --quick   the edit-test loop: one Release build in build/quick,
#                     only what the unit tests need, and the unit tests.
#
# One scenario or test: ctest --test-dir build/quick -R NAME, after
# cmake --build build/quick (which builds the programs and the end-to-end
# tests too). CTest labels: unit, e2e, windows, fuzz (ctest -L LABEL).
#
# Every end-to-end wait has a deadline meant for a loaded machine; on a
# slower one still, FHK_TEST_TIME_SCALE=N multiplies them all (and CTest's
# own timeout) by N. Each phase prints the minutes elapsed so far.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
started=$SECONDS

mode=full
case "${1-}" in
  "") ;;
  --quick) mode=quick ;;
  *)
    echo "usage: test.sh [--quick]" >&2
    exit 2
    ;;
esac

export FHK_TEST_TIME_SCALE=${FHK_TEST_TIME_SCALE:-1}
ctest_timeout=$(awk -v s="$FHK_TEST_TIME_SCALE" 'BEGIN { t = 300 * s; print (t >= 300) ? int(t) : 300 }')

phase() {
  local elapsed=$((SECONDS - started))
  printf '== %s (at %d:%02d)\n' "$1" $((elapsed / 60)) $((elapsed % 60)) >&2
}

# configure DIR CMAKE_ARGUMENT...: a Ninja build in DIR. A directory that an
# older run configured with another generator is made afresh.
configure() {
  local dir=$1
  shift
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

run_tests() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout "$ctest_timeout" "$@"
}

"$root/scripts/setup.sh"

phase "folder rules"
bash "$root/scripts/check_layers.sh"

if [ "$mode" = quick ]; then
  dir=$root/build/quick
  phase "quick build (unit tests)"
  configure "$dir" -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=ON -DFHK_BUILD_BENCH=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  cmake --build "$dir" --target fhk_unit_tests --parallel "$jobs"
  phase "unit tests"
  run_tests "$dir" -L unit
  phase "done"
  exit 0
fi

for variant in release asan; do
  dir=$root/build/test-$variant
  sanitize=OFF
  [ "$variant" = asan ] && sanitize=ON
  phase "$variant build"
  # The benchmarks are not run here; the Release build's compile commands
  # are clang-tidy's.
  configure "$dir" -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=ON -DFHK_SANITIZE=$sanitize \
    -DFHK_BUILD_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  cmake --build "$dir" --parallel "$jobs"
  phase "$variant tests"
  run_tests "$dir"
done

phase "clang-tidy"
"$root/scripts/tidy.sh" "$root/build/test-release"

# The libFuzzer targets, built with clang, each run for a short fixed number
# of inputs from a fixed seed (scripts/fuzz.sh runs them for longer).
dir=$root/build/test-fuzz
phase "fuzz build"
configure "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DFHK_BUILD_TESTS=OFF -DFHK_BUILD_BENCH=OFF -DFHK_FUZZ=ON
cmake --build "$dir" --target fhk_fuzzers --parallel "$jobs"
phase "fuzz runs"
ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout $((ctest_timeout * 2)) -L fuzz

# The Windows build, its tests under Wine.
phase "windows"
"$root/scripts/windows.sh" test

# The packages (scripts/package.sh), made of the two builds tested above,
# under the strictest umask: what a package holds must not depend on it.
phase "packages"
(umask 077 && "$root/scripts/package.sh" "$root/build/test-release" "$root/build/test-windows")
bash "$root/tests/packages/packages_test.sh" "$root/build/packages"
phase "done"
