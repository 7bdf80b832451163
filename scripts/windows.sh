#!/usr/bin/env bash
# The Windows build: fhk.exe cross-built with mingw-w64, its tests run under
# Wine.
#
#   windows.sh build   fhk.exe and its lister alone, in build/windows/
#   windows.sh test    fhk.exe and every test program in build/test-windows,
#                      then every test under Wine (scripts/wine_run.sh)
#
# Installs what is missing first (scripts/setup.sh). GoogleTest is
# cross-built once from Debian's googletest sources into
# build/googletest-mingw and reused from there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mode=${1-test}

"$root/scripts/setup.sh"

if [ "$mode" = build ]; then
  cmake -S "$root" -B "$root/build/windows" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$root/build/windows" --parallel "$jobs" --target fhk vendrako
  echo "windows: built $root/build/windows/fhk.exe and Vendrako.exe" >&2
  exit 0
fi
if [ "$mode" != test ]; then
  echo "usage: windows.sh [build|test]" >&2
  exit 2
fi

gtest=$root/build/googletest-mingw
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "== GoogleTest for Windows" >&2
  rm -rf "$gtest"
  # Without line tables: nothing of GoogleTest needs naming in a report.
  cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS= -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
  cmake --build "$gtest/build" --parallel "$jobs" >/dev/null
  cmake --install "$gtest/build" >/dev/null
fi

dir=$root/build/test-windows
echo "== windows build" >&2
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DFHK_BUILD_TESTS=ON -DGTest_DIR="$gtest/install/lib/cmake/GTest" >/dev/null
cmake --build "$dir" --parallel "$jobs"
echo "== windows tests (Wine)" >&2
ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
