#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over the project's own code in
# src/, as a build compiled it (its compile_commands.json), two files at a
# time. Exits non-zero on any finding.
#
#   tidy.sh [BUILD_DIR]   (default build/test-release, which scripts/test.sh makes)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/test-release}
commands=$build/compile_commands.json
if [ ! -f "$commands" ]; then
  echo "tidy: no $commands (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 2
fi
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is missing (scripts/setup.sh installs it)" >&2; exit 2; }

# The build's own sources under src/, each once (a test file may be in
# several targets).
sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$commands" | grep "^$root/src/" | sort -u >"$build/tidy-files"
echo "tidy: $(wc -l <"$build/tidy-files") files" >&2
# The build compiles with g++: clang does not know all of its warning options.
# clang-tidy says "N warnings generated" for what the checks leave out.
status=0
xargs -P 2 -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
  <"$build/tidy-files" 2> >(grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2) ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above" >&2
  exit 1
fi
echo "tidy: clean" >&2
