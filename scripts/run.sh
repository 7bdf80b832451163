#!/usr/bin/env bash
# Sets up a Debian machine, builds fhk and starts it in the current directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --parallel "$(nproc)" >/dev/null

if [ ! -x "$root/build/release/fhk" ]; then
  echo "run: the fhk program is not built yet" >&2
  exit 1
fi
exec "$root/build/release/fhk"
