#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run started from a folder outside the checkout, by a relative path, with a relative file:
# the editor runs in the caller's folder (its autoload.lsp, the file under its relative name), the
# program is the one built in the given build, and only the program's output is on stdout.
# Usage: check_run.sh BUILD_DIR
set -e
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd -P)
CALLER=$(mktemp -d)
trap 'rm -rf "$CALLER"' EXIT
cd "$CALLER"
mkdir -p "sub dir" home
printf 'first line\nsecond line\n' > "sub dir/a note.txt"
echo '(print "autoload of the caller")' > autoload.lsp
echo '(progn (print (editor-get-filename)) (print (editor-get-line 1)) (app-get-dir))' > show.lsp
run=$(realpath --relative-to=. "$SOURCE/scripts/run")
export HOME=$CALLER/home XDG_CONFIG_HOME=$CALLER/home XDG_DATA_HOME=$CALLER/home QT_QPA_PLATFORM=offscreen
# The caller's own start-up script runs only once it is trusted.
"$BUILD/wox" --trust autoload.lsp > /dev/null
status=0
WOX_BUILD_DIR=$BUILD "$run" --batch show.lsp "sub dir/a note.txt" > out 2> err || status=$?
expected=$(printf '"autoload of the caller"\nOtevřen soubor '"'"'sub dir/a note.txt'"'"'\n"sub dir/a note.txt"\n"second line"\n"%s"' "$BUILD")
if [ "$status" -ne 0 ] || [ "$(cat out)" != "$expected" ]; then
  echo "scripts/run from $CALLER ended with status $status; its output:"; cat out
  echo "expected:"; echo "$expected"; echo "standard error:"; cat err
  exit 1
fi
