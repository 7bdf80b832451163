#!/usr/bin/env bash
# Checks the packages scripts/package.sh made, as their users meet them:
#
# - the Debian package: lintian finds no error and no warning; it holds the
#   files it should and names the project's version everywhere; unpacked
#   with dpkg-deb -x, its fhk, driven by piped keystrokes, encodes a file and
#   starts the Vendrako.exe beside it, which decodes it back byte for byte;
# - the Windows zip: its files, the texts with Windows line ends, and its
#   fhk.exe run the same way under Wine from the unpacked folder;
# - package.sh without the Windows toolchain: one line naming it, nothing
#   built and no package touched.
#
#   bash tests/packages/packages_test.sh [PACKAGES_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
packages=${1:-$root/build/packages}
version=$(sed -n 's/^project(fhk VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
deb=$packages/fhk_${version}_$(dpkg --print-architecture).deb
zip=$packages/fhk-${version}-windows-x86_64.zip
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "packages_test: $*" >&2
  failures=$((failures + 1))
}

# expect_same WHAT EXPECTED ACTUAL
expect_same() {
  if [ "$2" != "$3" ]; then
    fail "$1: expected '$2', got '$3'"
  fi
}

for f in "$deb" "$zip"; do
  if [ ! -f "$f" ]; then
    echo "packages_test: no $f (run scripts/package.sh first)" >&2
    exit 1
  fi
done

# A source with something for each kind of record: lines with CR LF and
# tabs, runs longer than one record can hold, code page 852 letters, bytes
# under 32. (No byte 26, which ends the data, and no byte 0, which the
# format cannot always give back.)
source_file=$tmp/Proba
{
  printf 'first line\r\n\tAlt+160: \xa0, \x8b\x94\xfb\r\n'
  head -c 300 /dev/zero | tr '\0' A
  printf '\x01\x02\x03\x1b\x7f\xff'
  head -c 1000 /dev/zero | tr '\0' '\n'
  printf 'the end'
} >"$source_file"

# The keystrokes of a whole run: Enter (Proba) and the four key waits.
keys=$'\rabcd'

# A directory with nothing in it, for a PATH that finds no lister.
mkdir "$tmp/empty"

# run_session WHAT WORK_DIR COMMAND...: a whole fhk session in WORK_DIR, which
# holds the source as Proba, driven by the keystrokes. It must end with status
# 0 and nothing on standard error, leave a Proba.fhk shorter than Proba, and
# the lister it starts must write Proba back byte for byte.
run_session() {
  local what=$1 work=$2 status
  shift 2
  set +e
  (cd "$work" && printf '%s' "$keys" | "$@" >"$work.out" 2>"$work.err")
  status=$?
  set -e
  expect_same "$what: status" 0 "$status"
  expect_same "$what: standard error" "" "$(cat "$work.err")"
  if ! cmp -s "$work.out" "$source_file"; then
    fail "$what and the lister beside it did not give the file back"
  fi
  if [ ! -f "$work/Proba.fhk" ] ||
    [ "$(stat -c %s "$work/Proba.fhk")" -ge "$(stat -c %s "$source_file")" ]; then
    fail "$what wrote no Proba.fhk shorter than Proba"
  fi
}

# --- The Debian package.
if ! lintian_out=$(lintian --fail-on error,warning "$deb" 2>&1); then
  fail "lintian: $lintian_out"
fi
expect_same "Package" fhk "$(dpkg-deb -f "$deb" Package)"
expect_same "Version" "$version" "$(dpkg-deb -f "$deb" Version)"
expect_same "Section" utils "$(dpkg-deb -f "$deb" Section)"
# Dependencies computed from the programs: the C library, nothing else
# (the C++ run-time is linked in).
depends=$(dpkg-deb -f "$deb" Depends)
if [[ ! "$depends" =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]]; then
  fail "Depends: expected libc6 alone, got '$depends'"
fi
expect_same "files of the .deb" "./usr/bin/Vendrako.exe
./usr/bin/fhk
./usr/share/doc/fhk/README.md
./usr/share/doc/fhk/changelog.gz
./usr/share/doc/fhk/copyright
./usr/share/man/man1/Vendrako.exe.1.gz
./usr/share/man/man1/fhk.1.gz" "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"

debroot=$tmp/deb
dpkg-deb -x "$deb" "$debroot"
expect_same "Vendrako.exe --version" "Vendrako.exe $version" \
  "$("$debroot/usr/bin/Vendrako.exe" --version)"
for page in fhk Vendrako.exe; do
  th=$(zcat "$debroot/usr/share/man/man1/$page.1.gz" | head -n 1)
  if [[ "$th" != *"\"fhk $version\""* ]]; then
    fail "$page.1: the header names no version $version: $th"
  fi
done
zcat "$debroot/usr/share/doc/fhk/changelog.gz" >"$tmp/changelog"
expect_same "the changelog's latest version" "$version" \
  "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)"
# The copyright file's license text is LICENSE's, line for line.
expect_same "the license in copyright" "$(tail -n +5 "$root/LICENSE")" \
  "$(awk 'seen { print (substr($0, 2) == "." ? "" : substr($0, 2)) }
          /^License: Expat$/ { count++; if (count == 2) seen = 1 }' \
    "$debroot/usr/share/doc/fhk/copyright")"

mkdir "$tmp/deb-work"
cp "$source_file" "$tmp/deb-work/Proba"
run_session "the .deb's fhk" "$tmp/deb-work" env PATH="$tmp/empty" "$debroot/usr/bin/fhk"

# --- The Windows zip.
top=fhk-$version-windows-x86_64
expect_same "files of the zip" "$top/LICENSE.txt
$top/README.txt
$top/Vendrako.exe
$top/fhk.exe" "$(unzip -Z1 "$zip" | sort)"

# Unpacked where Wine's user can read it; run in a folder of that user's.
chmod 755 "$tmp"
mkdir "$tmp/zip"
unzip -q "$zip" -d "$tmp/zip"
chmod -R a+rX "$tmp/zip"
unpacked=$tmp/zip/$top
for text in README.txt LICENSE.txt; do
  if ! awk '!/\r$/ { exit 1 }' "$unpacked/$text"; then
    fail "$text has a line without a Windows line end"
  fi
done
if ! cmp -s <(sed 's/$/\r/' "$root/LICENSE") "$unpacked/LICENSE.txt"; then
  fail "LICENSE.txt is not LICENSE with Windows line ends"
fi
# A byte-order mark: Notepad reads UTF-8 without one in the ANSI code page
# (1250 on a Hungarian Windows), and the letters come out garbled.
if [ "$(head -c 3 "$unpacked/README.txt" | od -An -tx1 | tr -d ' ')" != efbbbf ]; then
  fail "README.txt does not start with a UTF-8 byte-order mark"
fi
if [[ "$(head -n 1 "$unpacked/README.txt")" != *" $version "* ]]; then
  fail "README.txt does not name the version $version"
fi

wine_run=(bash "$root/scripts/wine_run.sh" --in-place)
mkdir "$tmp/zip-work"
expect_same "Vendrako.exe --version under Wine" "Vendrako.exe $version" \
  "$(cd "$tmp/zip-work" && "${wine_run[@]}" "$unpacked/Vendrako.exe" --version </dev/null |
    tr -d '\r')"
cp "$source_file" "$tmp/zip-work/Proba"
if [ "$(id -u)" -eq 0 ]; then
  # wine_run.sh runs the programs as this user (made by the run above).
  chown -R fhkwine: "$tmp/zip-work"
fi
run_session "the zip's fhk.exe" "$tmp/zip-work" "${wine_run[@]}" "$unpacked/fhk.exe"

# --- package.sh without the Windows toolchain: every other command of PATH
# is there, the cross compiler is not.
mkdir "$tmp/path"
IFS=: read -r -a path_dirs <<<"$PATH"
for d in "${path_dirs[@]}"; do
  [ -d "$d" ] || continue
  find "$d" -maxdepth 1 \( -type f -o -type l \) ! -name 'x86_64-w64-mingw32-*' -print0 |
    xargs -0 -r ln -s -t "$tmp/path" 2>/dev/null || true
done
before=$(ls -l --time-style=full-iso "$packages")
set +e
env PATH="$tmp/path" bash "$root/scripts/package.sh" "$tmp/posix-build" "$tmp/windows-build" \
  >"$tmp/package-out" 2>"$tmp/package-err"
status=$?
set -e
expect_same "package.sh without mingw-w64: status" 1 "$status"
expect_same "package.sh without mingw-w64: its message" \
  "package: missing x86_64-w64-mingw32-g++-posix (g++-mingw-w64-x86-64-posix); bash scripts/setup.sh installs them" \
  "$(cat "$tmp/package-out" "$tmp/package-err")"
expect_same "package.sh without mingw-w64: the packages" "$before" \
  "$(ls -l --time-style=full-iso "$packages")"
if [ -e "$tmp/posix-build" ] || [ -e "$tmp/windows-build" ]; then
  fail "package.sh without mingw-w64 started a build"
fi

if [ "$failures" -ne 0 ]; then
  echo "packages_test: $failures failed" >&2
  exit 1
fi
echo "packages_test: ok"
