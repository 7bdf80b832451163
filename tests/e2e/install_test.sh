#!/usr/bin/env bash
# cmake --install puts fhk, Vendrako.exe and their manual pages under a
# prefix; man finds the pages by the programs' names; and the installed fhk
# starts the installed lister from its own directory (piped, the lister
# writes the decoded file to standard output).
#
#   bash tests/e2e/install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/fhk bin/Vendrako.exe share/man/man1/fhk.1 share/man/man1/Vendrako.exe.1; do
  if [ ! -e "$tmp/prefix/$f" ]; then
    echo "install_test: $f was not installed" >&2
    exit 1
  fi
done

for page in fhk Vendrako.exe; do
  if ! MANPAGER=cat man -M "$tmp/prefix/share/man" "$page" 2>/dev/null | grep -q "^NAME"; then
    echo "install_test: man does not find $page" >&2
    exit 1
  fi
done

mkdir "$tmp/work"
printf 'first line\r\nAAAAAAAAAA\n\tthe end\n' > "$tmp/work/Proba"
(cd "$tmp/work" && printf '\rabcd' | env PATH=/usr/bin:/bin "$tmp/prefix/bin/fhk" > out)
if ! cmp -s "$tmp/work/out" "$tmp/work/Proba"; then
  echo "install_test: the installed fhk and lister did not give the file back" >&2
  exit 1
fi
echo "install_test: ok"
