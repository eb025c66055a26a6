#!/usr/bin/env bash
# Peak memory of the readers of outside input against the largest files
# they take: a 64 MB script of events ("f1 up P", the shortest event line),
# a script of one 64 MB type line, and a 64 MB demo of reads (250 a line).
# Each is read whole and refused or played for a frame; the figure is the
# process's peak resident set (GNU time's %M) beside the file's size.
# usage: bench/memory.sh BINARY
set -euo pipefail
bin=$(realpath "${1:?usage: bench/memory.sh BINARY}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
size=$((64 << 20))
set +o pipefail # yes ends on its pipe's close
line='f1 up P'
yes "$line" | head -c "$size" > events.txt
{ printf 'f1 type '; head -c $((size - 10)) /dev/zero | tr '\0' A; printf '\n'; } > type.txt
reads=$(printf ' 1p5%.0s' $(seq 250))
{
  printf 'KVELTRIM-DEMO 1\nargs 33\nseed 1\ntable none\nevery 100\nfields a\n'
  yes "r 1$reads" | head -c $((size - 200)) | sed '$d'
  printf 'end 1 1 0 0:0\n'
} > reads.dem
printf 'f1 quit\n' > none.txt
set -o pipefail

peak() { # NAME ARGS...: the peak RSS of one run, in KB
  local name=$1; shift
  /usr/bin/time -f '%M' -o "$name.rss" "$bin" "$@" >/dev/null 2>&1 || true
  tail -1 "$name.rss"
}
base=$(peak none --headless --max-frames=1 --script=none.txt 33)
printf '%-28s %10s %12s %8s\n' input "file (KB)" "peak RSS (KB)" "x file"
printf '%-28s %10s %12s %8s\n' "the program at rest" 0 "$base" -
for run in "events.txt:64 MB script of events:--headless --max-frames=1 --script=events.txt 33" \
           "type.txt:one 64 MB type line:--headless --max-frames=1 --script=type.txt 33" \
           "reads.dem:64 MB demo of reads:--headless --play=reads.dem"; do
  IFS=: read -r file what args <<<"$run"
  kb=$(( $(stat -c %s "$file") / 1024 ))
  # shellcheck disable=SC2086
  rss=$(peak "$file" $args)
  printf '%-28s %10s %12s %8s\n' "$what" "$kb" "$rss" "$(awk "BEGIN { printf \"%.2f\", $rss / $kb }")"
done
