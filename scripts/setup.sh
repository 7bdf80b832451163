#!/usr/bin/env bash
# Installs what building and testing fhk need, on Debian, only when missing.
set -euo pipefail

packages=(g++ cmake make ninja-build pkg-config libgtest-dev libgmock-dev libvterm-dev
  strace time locales   # strace, time: bench/terminal_bench.sh; locales: the ISO 8859-2 terminal test
  clang libclang-rt-dev   # the fuzz targets: clang and its libFuzzer and sanitizer runtimes
  clang-tidy              # scripts/tidy.sh
  g++-mingw-w64-x86-64-posix googletest wine wine64  # the Windows build, its tests, Wine to run them
  man-db                  # the install test finds the manual pages with man
  dpkg-dev file lintian unzip)  # scripts/package.sh and the checks of its packages

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
