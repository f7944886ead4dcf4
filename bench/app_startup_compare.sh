#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first idle moment of two builds side by side, runs alternating so that the load of
# the machine falls on both alike. Usage: bench/app_startup_compare.sh OLD_WOX NEW_WOX [runs]
# Prints each median and NEW / OLD.
set -e
OLD=$(readlink -f "$1"); NEW=$(readlink -f "$2"); RUNS=${3:-21}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
cd "$DIR"
export XDG_CONFIG_HOME="$DIR/config" XDG_DATA_HOME="$DIR/data"
mkdir -p "$XDG_CONFIG_HOME/wox"
echo '(app-get-options)' > options.lsp
{ echo '# settings'; echo "($(QT_QPA_PLATFORM=offscreen "$NEW" --batch options.lsp 2>/dev/null | tail -1) t)"; } \
  > "$XDG_CONFIG_HOME/wox/settings.lsp"
rm options.lsp
i=0
while [ "$i" -lt "$RUNS" ]; do
  QT_QPA_PLATFORM=offscreen "$OLD" --startup-time 2>/dev/null >> old
  QT_QPA_PLATFORM=offscreen "$NEW" --startup-time 2>/dev/null >> new
  i=$((i + 1))
done
median() { sort -n "$1" | awk '{ t[NR] = $1 / 1000 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
mo=$(median old); mn=$(median new)
awk -v o="$mo" -v n="$mn" -v r="$RUNS" 'BEGIN {
  printf "start-up to first idle over %d runs each: before %.1f ms, after %.1f ms, after/before %.2f (goal < 1.2)\n", r, o, n, n / o }'
