# What the benchmark scripts share; sourced, not run.

# Configures BUILD (Release, no tests) when it has no cache yet, and brings
# the named targets up to date: what is timed is the tree as it is now.
# --with-tests: the targets include test helpers (tests/e2e), so BUILD is
# configured with the tests, also when its cache was made without them.
#   build_targets [--with-tests] BUILD TARGET...
build_targets() {
  local tests=OFF
  if [ "$1" = --with-tests ]; then
    tests=ON
    shift
  fi
  local build=$1 root
  shift
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if [ ! -f "$build/CMakeCache.txt" ] ||
    { [ "$tests" = ON ] && ! grep -q '^FHK_BUILD_TESTS:BOOL=ON$' "$build/CMakeCache.txt"; }; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFHK_BUILD_TESTS=$tests >/dev/null
  fi
  cmake --build "$build" --target "$@" --parallel 2 >/dev/null
}

# Microseconds since the epoch (EPOCHREALTIME's decimal point follows the locale).
now() { local t=${EPOCHREALTIME//[.,]/}; echo "$t"; }
# Sets VAR to the processor time (user and system) of the shell's children
# that have ended so far, in microseconds, to the millisecond: what `times`
# says, through the scratch file SCRATCH. (Called as $(...), or with
# `times` in a pipe, it would run in a new process without those children.)
#   children_cpu VAR SCRATCH
children_cpu() {
  times >"$2"
  printf -v "$1" '%s' "$(awk 'NR == 2 {
    t = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] }
    printf "%d\n", t * 1e6
  }' "$2")"
}
# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Microseconds as seconds, to the millisecond.
seconds() { awk -v t="$1" 'BEGIN { printf "%.3f", t / 1e6 }'; }

# SIZE bytes into FILE: half the stretches are runs of 1-400 equal bytes,
# half are 1-64 random bytes. Byte values skip 26 (which would end the data)
# and, with a third argument "no-zero", 0 (which the decoder may read as the
# start of a run record). Seeded, so every run sees the same file.
#   make_compressible FILE SIZE [no-zero]
make_compressible() {
  local lowest=0
  [ "${3-}" = no-zero ] && lowest=1
  perl -e '
    srand(20261215);
    my ($size, $lowest, @parts, $len) = ($ARGV[0], $ARGV[1], (), 0);
    sub b { my $b = $lowest + int(rand(255 - $lowest)); $b >= 26 ? $b + 1 : $b }
    while ($len < $size) {
      my $s = rand() < 0.5 ? chr(b()) x (1 + int(rand(400)))
                           : join("", map { chr(b()) } 1 .. 1 + int(rand(64)));
      push @parts, $s;
      $len += length $s;
    }
    print substr(join("", @parts), 0, $size);
  ' "$2" "$lowest" >"$1"
}

# SIZE bytes into FILE: lowercase letters and spaces with literal zeros, a
# fifth of the bytes a 0 followed by 1 to 3 (never a count: the data comes
# back whole). A 4 MiB block, seeded, repeated.
#   make_literal_zeros FILE SIZE
make_literal_zeros() {
  perl -e '
    srand(20261226);
    my ($size, $block) = ($ARGV[0], "");
    while (length($block) < 4 * 1024 * 1024) {
      $block .= rand() < 0.25 ? "\0" . chr(1 + int(rand(3)))
                              : substr("abcdefghijklmnopqrstuvwxyz    ", int(rand(30)), 1);
    }
    my $out = $block x (1 + int($size / length($block)));
    print substr($out, 0, $size);
  ' "$2" >"$1"
}
