#!/usr/bin/env bash
# Builds the two packages users install, into build/packages/:
#
#   fhk_VERSION_ARCH.deb             the Debian package (apt install ./fhk_...deb)
#   fhk-VERSION-windows-x86_64.zip   fhk.exe and Vendrako.exe side by side
#
#   package.sh [POSIX_BUILD_DIR WINDOWS_BUILD_DIR]
#
# The programs come from build/release and build/windows, configured and
# built first when they are not (up to date); the test command passes the
# builds it has just made and tested instead. CPack makes each package in a
# scratch directory beside build/packages/, and a finished package is then
# renamed into place: build/packages/ never holds a half-written one. A tool
# that is missing is named in one line before anything is built.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ne 0 ] && [ $# -ne 2 ]; then
  echo "usage: package.sh [POSIX_BUILD_DIR WINDOWS_BUILD_DIR]" >&2
  exit 2
fi
posix=${1:-$root/build/release}
windows=${2:-$root/build/windows}
out=$root/build/packages

# Each tool and the Debian package that brings it.
tools=(cmake:cmake cpack:cmake make:make g++:g++ gzip:gzip file:file
  dpkg-shlibdeps:dpkg-dev x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix)
missing=()
for entry in "${tools[@]}"; do
  if ! command -v "${entry%%:*}" >/dev/null 2>&1; then
    missing+=("${entry%%:*} (${entry#*:})")
  fi
done
if ((${#missing[@]})); then
  echo "package: missing ${missing[*]}; bash scripts/setup.sh installs them" >&2
  exit 1
fi

# build DIR [CMAKE_ARGUMENT...]: configures DIR when it is not yet, then
# builds the two programs there.
build() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "package: configuring $dir" >&2
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=OFF "$@" >/dev/null
  fi
  cmake --build "$dir" --parallel "$(nproc)" --target fhk vendrako >/dev/null
}
build "$posix"
build "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"

mkdir -p "$out"
scratch=$(mktemp -d "$root/build/.packages.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# make_package BUILD_DIR SUFFIX: CPack's package of that build, made in the
# scratch directory; prints its path.
make_package() {
  local dir=$1 suffix=$2 log made
  log=$scratch/cpack-$suffix.log
  if ! cpack --config "$dir/CPackConfig.cmake" -B "$scratch/$suffix" >"$log" 2>&1; then
    cat "$log" >&2
    echo "package: cpack failed in $dir" >&2
    return 1
  fi
  made=("$scratch/$suffix"/*."$suffix")
  if [ ${#made[@]} -ne 1 ] || [ ! -f "${made[0]}" ]; then
    echo "package: $dir made no single .$suffix package (is it the right build?)" >&2
    return 1
  fi
  printf '%s\n' "${made[0]}"
}
deb=$(make_package "$posix" deb)
zip=$(make_package "$windows" zip)

# Both are whole before either goes in; each rename is atomic.
for package in "$deb" "$zip"; do
  mv -f "$package" "$out/"
  echo "package: $out/$(basename "$package")" >&2
done
