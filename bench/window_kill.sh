#!/usr/bin/env bash
# A window killed from outside after an initials entry keeps the entry: a
# table of ten entries of 0 points, so any score goes in; a player at the
# keys fires and types until HI.TBL changes (the entry was made), then
# `xdotool windowkill` ends the X connection. Prints the run's status and
# the table left behind.
# usage: bench/window_kill.sh BINARY   (DISPLAY set; xdotool installed)
set -euo pipefail
. "$(dirname "$0")/window_common.sh"
bin=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

printf 'ZOK\t0\n%.0s' $(seq 10) | "$bin" --write-table=HI.TBL
cp HI.TBL before.tbl
"$bin" --no-config --seed=1 33 2>"$dir/err" &
pid=$!
wid=$(window_of "$pid")
for _ in $(seq 400); do
  cmp -s HI.TBL before.tbl || break
  xdotool key space a b c
  sleep 0.3
done
xdotool windowkill "$wid"
status=0
wait "$pid" || status=$?
echo "status $status; $(tr '\n' ' ' <"$dir/err")"
od -A d -t x1 HI.TBL | head -2
