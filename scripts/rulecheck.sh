#!/usr/bin/env bash
# rulecheck.sh [KVELTRIM]: plays one long made-up game on the headless host
# (ten minutes of virtual time: held keys, taps, pauses, initials, a
# state and screen dump every two seconds) at four sets of arguments, and
# prints one checksum of all the dumps and of HI.TBL for each. A change that
# is not meant to alter the game's rules leaves all four lines as they were:
# run it before and after, and compare.
set -euo pipefail
kv=$(realpath "${1:-build/kveltrim}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script comes from a fixed linear congruential generator, so it is the
# same on every machine. Keys are held for at least 30 ms (several frames), so
# the game reads each press and each release where it reads the port at all.
awk 'BEGIN {
  s = 12345
  t = 500; dump = 0; next_dump = 2000
  while (t < 598000) {
    s = (s * 1103515245 + 12345) % 2147483648; r = s % 100
    s = (s * 1103515245 + 12345) % 2147483648; len = 30 + s % 1200
    if (r < 50)      { key = "SPACE"; len = 30 + len % 60 }
    else if (r < 72) key = "COMMA"
    else if (r < 94) key = "PERIOD"
    else if (r < 96) key = "P"
    else if (r < 97) key = "ENTER"
    else             key = ""
    if (key == "") printf "t%d type ABC\n", t
    else           printf "t%d down %s\nt%d up %s\n", t, key, t + len, key
    s = (s * 1103515245 + 12345) % 2147483648
    t += 30 + s % 300
    while (next_dump <= t) {
      printf "t%d state d%04d.json\nt%d shot d%04d.png\n", next_dump, dump, next_dump, dump
      dump++; next_dump += 2000
    }
  }
}' > "$work/long.txt"

run() { # NAME ARGS...
  local dir="$work/$1"; shift
  mkdir -p "$dir" && cd "$dir"
  # One run starts from a table of ten empty entries, so every game enters it.
  [ "$dir" != "$work/e" ] || printf 'ZZZ\t0\n%.0s' 0 1 2 3 4 5 6 7 8 9 | "$kv" --write-table=HI.TBL
  # Every run ends with status 0: any other is a fault to see, not a line of checksums.
  "$kv" --headless --seed=7 --max-ms=600000 --script="$work/long.txt" "$@" >/dev/null 2>"$dir.err" || {
    echo "rulecheck.sh: the game at $* ended with status $?: $(head -c 2000 "$dir.err")" >&2
    return 1
  }
  local dumps; dumps=$(ls d*.json d*.png 2>/dev/null | wc -l)
  printf '%-10s %s dumps %s HI.TBL %s\n' "$*" "$dumps" \
    "$(cat $(ls d* | sort) | sha256sum | cut -c1-16)" \
    "$( (cat HI.TBL 2>/dev/null || true) | sha256sum | cut -c1-16)"
}
runs=()
run a 33 > "$work/a.out" & runs+=($!)
run b 33 6 > "$work/b.out" & runs+=($!)
run c 45 13 > "$work/c.out" & runs+=($!)
run d 33 15 'K#' > "$work/d.out" & runs+=($!)
run e 33 > "$work/e.out" & runs+=($!)
for pid in "${runs[@]}"; do wait "$pid"; done
cat "$work"/[abcde].out
