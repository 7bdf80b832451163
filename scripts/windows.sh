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
# build/googletest-mingw and reused from there. FHK_TEST_TIME_SCALE
# (scripts/test.sh) stretches CTest's timeout as it does the tests' waits.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mode=${1-test}

"$root/scripts/setup.sh"

# configure SOURCE DIR CMAKE_ARGUMENT...: a Ninja build in DIR, made afresh
# where an older run used another generator.
configure() {
  local source=$1 dir=$2
  shift 2
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S "$source" -B "$dir" -G Ninja "$@" >/dev/null
}

if [ "$mode" = build ]; then
  configure "$root" "$root/build/windows" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=OFF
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
  configure /usr/src/googletest "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS= -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$gtest/install"
  cmake --build "$gtest/build" --parallel "$jobs" >/dev/null
  cmake --install "$gtest/build" >/dev/null
fi

dir=$root/build/test-windows
echo "== windows build" >&2
configure "$root" "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DFHK_BUILD_TESTS=ON -DFHK_BUILD_BENCH=OFF -DGTest_DIR="$gtest/install/lib/cmake/GTest"
cmake --build "$dir" --parallel "$jobs"
echo "== windows tests (Wine)" >&2
timeout=$(awk -v s="${FHK_TEST_TIME_SCALE:-1}" 'BEGIN { t = 300 * s; print (t >= 300) ? int(t) : 300 }')
ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout "$timeout"
