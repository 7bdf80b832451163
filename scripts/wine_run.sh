#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, the way its tests need it.
#
#   wine_run.sh [--gtest] BUILD_DIR PROGRAM.exe [ARGUMENT...]
#   wine_run.sh --in-place PATH/PROGRAM.exe [ARGUMENT...]
#
# Run as root, the program runs as the unprivileged user fhkwine: Wine run by
# root lets a program replace a read-only file, as an administrator could,
# and the tests need the refusal an ordinary user meets. Every .exe of
# BUILD_DIR is first copied (when changed) into one directory of that user's,
# so the programs find each other side by side and the user needs no access
# to the build tree. The Wine prefix is that user's own, made on first use;
# no display is needed (the programs are console programs, and the tests give
# them consoles without windows).
#
# With --in-place the program runs where it lies, in the current directory,
# with the caller's standard input and output: both must be open to that
# user. This is how a program is run from an unpacked zip.
#
# With --gtest the run passes only when GoogleTest itself says every test
# passed: its exit status alone is not enough, since Wine's default Ctrl+C
# handling, for one, can end a process with status 0 halfway through.
set -euo pipefail

# FHK_TEST_TIME_SCALE (scripts/test.sh) reaches the program, whose waits it
# stretches (tests/e2e/time_scale.h), and stretches how long the Wine server
# waits for the next program before it ends, which on a slow machine may be
# longer than between two tests.
scale=${FHK_TEST_TIME_SCALE:-1}
server_stays=$(awk -v s="$scale" 'BEGIN { t = 20 * s; print (t >= 20) ? int(t) : 20 }')

gtest=0
in_place=0
case "${1-}" in
  --gtest) gtest=1; shift ;;
  --in-place) in_place=1; shift ;;
esac
if [ $# -lt $((2 - in_place)) ]; then
  echo "usage: wine_run.sh [--gtest] BUILD_DIR PROGRAM.exe [ARGUMENT...]" >&2
  echo "       wine_run.sh --in-place PATH/PROGRAM.exe [ARGUMENT...]" >&2
  exit 2
fi
if [ "$in_place" -eq 1 ]; then
  build_dir=
  program=$1
  shift
else
  build_dir=$1
  program=$2
  shift 2
fi

user=fhkwine
if [ "$(id -u)" -eq 0 ]; then
  home=/var/lib/$user
  as_user=(runuser -u "$user" --)
  lock=/run/lock/fhk-wine-runner.lock
  [ -d /run/lock ] || lock=/var/lib/fhk-wine-runner.lock
else
  home=${FHK_WINE_HOME:-$HOME/.fhk-wine}
  as_user=()
  mkdir -p "$home"
  lock=$home/.runner-lock
fi

export HOME=$home
export WINEPREFIX=$home/prefix
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono and no Gecko: console programs need neither, and Wine would try to
# offer to install them when it makes the prefix. No winedbg: a program that
# dies of an exception just ends, as it would on Windows without a debugger,
# instead of a debugger starting and printing pages.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY

stage=
if [ -n "$build_dir" ]; then
  stage=$home/stage/$(printf '%s' "$(cd "$build_dir" && pwd)" | md5sum | cut -c1-12)
fi

(
  # One runner at a time makes the user and the prefix and refreshes the
  # copies (ctest runs several at once). A copy goes in under a temporary
  # name and is renamed over the old one, so a program still running from
  # the old copy is not disturbed.
  flock 9
  if [ "$(id -u)" -eq 0 ]; then
    if ! id -u "$user" >/dev/null 2>&1; then
      useradd --system --create-home --home-dir "$home" --shell /usr/sbin/nologin "$user"
    fi
    # Wine uses only a prefix its user owns.
    if [ "$(stat -c %U "$home")" != "$user" ]; then chown -R "$user:" "$home"; fi
  fi
  # The server and Wine's own services outlive the command that starts
  # them: they get neither the lock (9) nor this script's output, or they
  # would hold both.
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine_run: making the Wine prefix $WINEPREFIX" >&2
    "${as_user[@]}" env HOME="$HOME" WINEPREFIX="$WINEPREFIX" wineboot --init \
      </dev/null >/dev/null 2>&1 9>&-
  fi
  # A server that stays a while after its last program: each Wine start then
  # takes well under a second instead of several. Already running: fine.
  "${as_user[@]}" env HOME="$HOME" WINEPREFIX="$WINEPREFIX" wineserver -p "$server_stays" \
    </dev/null >/dev/null 2>&1 9>&- || true
  if [ -n "$stage" ]; then
    "${as_user[@]}" mkdir -p "$stage"
    while IFS= read -r -d '' exe; do
      target=$stage/$(basename "$exe")
      if ! cmp -s "$exe" "$target"; then
        "${as_user[@]}" cp "$exe" "$target.new"
        "${as_user[@]}" mv -f "$target.new" "$target"
      fi
    done < <(find "$build_dir" -name CMakeFiles -prune -o -name '*.exe' -type f -print0)
  fi
) 9>>"$lock"

if [ "$in_place" -eq 1 ]; then
  exec "${as_user[@]}" env HOME="$HOME" FHK_TEST_TIME_SCALE="$scale" wine "$program" "$@"
fi

if [ ! -f "$stage/$program" ]; then
  echo "wine_run: no $program in $build_dir" >&2
  exit 2
fi

cd "$stage"
if [ "$gtest" -eq 0 ]; then
  exec "${as_user[@]}" env HOME="$HOME" FHK_TEST_TIME_SCALE="$scale" wine "$stage/$program" "$@" </dev/null
fi

# Into a file, not a pipe: a Wine service started on the way would keep a
# pipe open long after the program has ended.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
"${as_user[@]}" env HOME="$HOME" FHK_TEST_TIME_SCALE="$scale" wine "$stage/$program" "$@" </dev/null >"$log" 2>&1
status=$?
set -e
cat "$log"
if [ "$status" -ne 0 ]; then
  echo "wine_run: $program ended with status $status" >&2
  exit 1
fi
# GoogleTest's closing lines: "[  PASSED  ] N tests." and, on failure,
# "[  FAILED  ] ...". A run that stopped early prints neither.
if grep -q '^\[  FAILED  \]' "$log" || ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$log"; then
  echo "wine_run: $program did not report every test passed" >&2
  exit 1
fi
