#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time of the editor: from the application object to the first idle moment, no file open.
# Usage: bench/app_startup.sh [path/to/wox] [runs]. Prints every run and the median in milliseconds.
set -e
WOX=${1:-build/wox}
RUNS=${2:-15}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
cd "$DIR"   # no autoload.lsp here
WOX=$(cd "$OLDPWD" && readlink -f "$WOX")
# A configuration folder of its own, holding a settings file as the options dialog writes it, so the
# run reads settings as a user's start does (and never the user's own).
export XDG_CONFIG_HOME="$DIR/config" XDG_DATA_HOME="$DIR/data"
mkdir -p "$XDG_CONFIG_HOME/wox"
echo '(app-get-options)' > options.lsp
{ echo '# settings'; echo "($(QT_QPA_PLATFORM=offscreen "$WOX" --batch options.lsp 2>/dev/null | tail -1) t)"; } \
  > "$XDG_CONFIG_HOME/wox/settings.lsp"
: > times
i=0
while [ "$i" -lt "$RUNS" ]; do
  QT_QPA_PLATFORM=offscreen "$WOX" --startup-time 2>/dev/null >> times
  i=$((i + 1))
done
sort -n times | awk '{ t[NR] = $1 / 1000 } END {
  for (i = 1; i <= NR; i++) printf "%.1f ", t[i]; printf "\n";
  m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
  printf "start-up to first idle: median %.1f ms over %d runs (goal < 300 ms)\n", m, NR }'
