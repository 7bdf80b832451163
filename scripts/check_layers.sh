#!/usr/bin/env bash
# Checks the folders' include rules (CONTRIBUTING.md, "Folders"): every
# `#include "FOLDER/..."` in src/ must name the including file's own folder
# or one the table below lets it use; and only files named for their
# platform (*_posix.*, *_windows.*) include a platform's headers, in src/,
# tests/, bench/ and fuzz/. Prints each breach as "FILE: FOLDER may not
# include OTHER" or "FILE: a platform header outside a platform file" and
# exits 1 if there is any; prints nothing when all is well. Tests follow
# the rules of their folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What each folder may include besides itself. The lister's folders form a
# line, each using those before it: core, file, views, viewer, program.
declare -A may=(
  [common]=""
  [files]="common"
  [encoding]="common files"
  [console]="common"
  [terminal_protocol]="common console"
  [terminal]="common console terminal_protocol"
  [windows_console]="common console terminal_protocol"
  [fhk]="common files encoding console"
  [lister/core]="common encoding"
  [lister/file]="common files encoding lister/core"
  [lister/views]="common encoding lister/core lister/file"
  [lister/viewer]="common console encoding lister/core lister/file lister/views"
  [lister/program]="common files encoding console lister/core lister/file lister/views lister/viewer"
)

# Sets `folder` to the folder a path under src/ (or an include's path)
# belongs to; empty for a path without one.
folder_of() {
  folder=""
  case $1 in
    lister/*/*)
      local rest=${1#lister/}
      folder=lister/${rest%%/*}
      ;;
    */*) folder=${1%%/*} ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  rel=${file#"$root/src/"}
  folder_of "$rel"
  own=$folder
  if [ -z "${may[$own]+set}" ]; then
    echo "$rel: folder $own has no rule in scripts/check_layers.sh"
    status=1
    continue
  fi
  while IFS= read -r included; do
    folder_of "$included"
    other=$folder
    [ -z "$other" ] || [ "$other" = "$own" ] && continue
    case " ${may[$own]} " in
      *" $other "*) ;;
      *)
        echo "$rel: $own may not include $other ($included)"
        status=1
        ;;
    esac
  done < <(sed -nE 's/^#include "([^"]+)".*/\1/p' "$file")
done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.cc' -o -name '*.h.in' \) -print0)
# The README's platform check.
while IFS= read -r file; do
  echo "${file#"$root/"}: a platform header outside a platform file"
  status=1
done < <(grep -rlE '#include <(unistd|termios|poll|fcntl|spawn|iconv|langinfo|elf|link|pthread|ucontext|signal|pty|dlfcn|windows|io)\.h>|#include <(sys/|csignal)' \
  "$root/src" "$root/tests" "$root/bench" "$root/fuzz" | grep -vE '_(posix|windows)(_test)?\.(cc|h)$' || true)
exit $status
