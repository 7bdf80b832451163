#!/usr/bin/env bash
# Sets up a Debian machine, builds fhk with its tests and runs every test:
# once in a Release build, once with AddressSanitizer and UBSan; checks the
# code in src/ with clang-tidy (scripts/tidy.sh, the tree's .clang-tidy,
# over the Release build's compile commands); then runs
# each fuzz target briefly; then builds fhk.exe and the Windows tests with
# mingw-w64 and runs them under Wine (scripts/windows.sh); then makes the
# Debian package and the Windows zip of the builds just tested and checks
# them as their users meet them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh"

for variant in release asan; do
  dir="$root/build/test-$variant"
  sanitize=OFF
  [ "$variant" = asan ] && sanitize=ON
  echo "== $variant build" >&2
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=ON \
    -DFHK_SANITIZE=$sanitize -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  echo "== $variant tests" >&2
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
done

echo "== clang-tidy" >&2
"$root/scripts/tidy.sh" "$root/build/test-release"

# The libFuzzer targets, built with clang, each run for a short fixed number
# of inputs from a fixed seed (scripts/fuzz.sh runs them for longer).
dir="$root/build/test-fuzz"
echo "== fuzz build" >&2
cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DFHK_BUILD_TESTS=OFF -DFHK_FUZZ=ON >/dev/null
cmake --build "$dir" --target fhk_fuzzers --parallel "$jobs"
echo "== fuzz runs" >&2
ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600

# The Windows build, its tests under Wine.
"$root/scripts/windows.sh" test

# The packages (scripts/package.sh), made of the two builds tested above,
# under the strictest umask: what a package holds must not depend on it.
echo "== packages" >&2
(umask 077 && "$root/scripts/package.sh" "$root/build/test-release" "$root/build/test-windows")
bash "$root/tests/packages/packages_test.sh" "$root/build/packages"
