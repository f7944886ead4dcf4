#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# "Nahradit vše" from the replace dialog in a real X window (Xvfb): 120,000 replacements in a
# 10 MB C file, a command hook counting the commands it sees. Prints each run's CPU seconds of
# the editor process and of the X server, and the medians.
# Usage: bench/replace_all.sh [path/to/window_bench] [runs]
set -e
BENCH=$(readlink -f "${1:-build/bench/window_bench}")
RUNS=${2:-5}
DIR=$(mktemp -d)
trap 'kill $XPID 2>/dev/null; rm -rf "$DIR"' EXIT
python3 - "$DIR/replace10.c" <<'PY'
import sys
with open(sys.argv[1], 'w') as f:
    for i in range(120000):
        if i % 2 == 0:
            f.write("    total = total + value_%d * 3; /* accumulate the next element here */\n" % i)
        else:
            f.write("    if (value_%d > limit) { overflow(total); }  /* keep it within the set limit */\n" % i)
PY
DISPLAY_NO=$((100 + $$ % 400))
Xvfb :$DISPLAY_NO -screen 0 1280x1024x24 >/dev/null 2>&1 &
XPID=$!
sleep 2
xcpu() { awk '{ print ($14 + $15) / 100 }' /proc/$XPID/stat; }
: > "$DIR/times"
i=0
while [ "$i" -lt "$RUNS" ]; do
  x0=$(xcpu)
  line=$(DISPLAY=:$DISPLAY_NO QT_QPA_PLATFORM=xcb "$BENCH" replace "$DIR/replace10.c" value amount --hook 2>/dev/null)
  x1=$(xcpu)
  echo "$line; X server $(echo "$x1 - $x0" | bc) s CPU (whole run, opening included)"
  echo "$line" | sed 's/replace: \([0-9.]*\) s CPU.*/\1/' >> "$DIR/times"
  i=$((i + 1))
done
sort -n "$DIR/times" | awk '{ t[NR] = $1 } END { printf "median %.3f s CPU over %d runs (Geany 1.6 s)\n", t[int((NR + 1) / 2)], NR }'
