#!/usr/bin/env bash
# windows-test.sh: the Windows build (scripts/windows.sh) tested under Wine,
# beside the Linux build in build/:
#  - the long made-up headless game of rulecheck.sh gives the same checksums;
#  - every regression demo replays in sync, to the same checksum;
#  - HI.TBL is written and kept by runs one after another and at once, with
#    the script, dumps and folder named in UTF-8 beyond ASCII, and
#    --user-dir keeps it in %APPDATA%\kveltrim;
#  - the window opens on Xvfb and its F12 screenshots show the title, then
#    play after a key.
# Skipped, with a line saying so, where the packages cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! scripts/apt-missing.sh "the Windows test" wine64 xvfb openbox xdotool python3 ||
   ! scripts/windows-deps.sh build-windows/deps/src; then
  echo "windows-test.sh: skipped: the Windows build or Wine cannot be installed here"
  exit 0
fi
scripts/windows.sh --package >/dev/null
cmake --build build -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target kveltrim >/dev/null

work=$(mktemp -d)
xpids=()
cleanup() {
  for pid in "${xpids[@]}"; do kill "$pid" 2>/dev/null || true; done
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A prefix of its own in the build tree, made on the first run (about 8 s)
# and kept; no Mono or Gecko asked for.
export WINEPREFIX=$root/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
# Wine's own display driver on an Xvfb server, with a window manager so the
# window takes the keys. Wine's desktop process, started by the first run,
# keeps the display it found: every run has it.
if [ -z "${KV_WINDOWS_DISPLAY:-}" ]; then
  for n in 81 82 83 84; do
    [ -e "/tmp/.X$n-lock" ] || { KV_WINDOWS_DISPLAY=:$n; break; }
  done
fi
export DISPLAY=${KV_WINDOWS_DISPLAY:?no free display from :81 to :84}
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpids+=($!)
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
xpids+=($!)

kv=$work/kveltrim
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$root/build-windows/kveltrim.exe" > "$kv"
chmod +x "$kv"
native=$root/build/kveltrim
# Its console's lines end in CR LF, as Windows programs' do.
lines() { "$@" | tr -d '\r'; }
passed=0 failed=0
fail() { echo "windows-test.sh: FAILED: $*"; failed=$((failed + 1)); }
pass() { echo "windows-test.sh: $*"; passed=$((passed + 1)); }

version=$(lines "$kv" --version)
[ "$version" = "$("$native" --version)" ] && pass "$version" || fail "--version says $version"

# The long game: the checksums the Linux build gives, kept in tests/rulecheck.expected.
sums=$(scripts/rulecheck.sh "$kv")
if [ "$sums" = "$(cat tests/rulecheck.expected)" ]; then
  pass "the long headless game gives the Linux build's checksums:"
  echo "$sums" | sed 's/^/  /'
else
  fail "the long headless game's checksums differ from tests/rulecheck.expected:"
  diff <(echo "$sums") tests/rulecheck.expected || true
fi

# The demos: in sync to their end, at the Linux build's checksum.
for demo in tests/demos/*.dem; do
  want=$("$native" --headless --play="$demo" | sed 's/.*checksum //')
  got=$(lines "$kv" --headless --play="$demo" || true)
  case "$got" in
    *"in sync to the end, checksum $want") pass "$(basename "$demo"): $got" ;;
    *) fail "$(basename "$demo"): $got (the Linux build: checksum $want)" ;;
  esac
done

# The table. A game of seed 1 that scores 150 in 15 s of shooting, then
# loses its ships by 36 s, its initials typed; each run starts from a table
# of ten empty entries, so every game enters it.
game() { # INITIALS: a script that plays one game into the table
  echo "t1000 press SPACE"
  for t in $(seq 5000 150 20000); do echo "t$t down SPACE"; echo "t$((t + 60)) up SPACE"; done
  echo "t45000 type $1"
  echo "t48000 state stand-$1-ö.json"
  echo "t49000 quit"
}
entries() { # HI.TBL: its initials with a score, one per line
  python3 -c 'import sys
t = open(sys.argv[1], "rb").read()
assert len(t) == 70, len(t)
for i in range(0, 70, 7):
    if t[i + 3:i + 7] != bytes(4): print(t[i:i + 3].decode(), int.from_bytes(t[i + 3:i + 7], "little"))' "$1"
}
empty_table() { for i in 0 1 2 3 4 5 6 7 8 9; do printf 'ZZZ\0\0\0\0'; done > "$1"; }

dir="$work/Spieler-ÄÖÜ-名前"
mkdir -p "$dir"
game ABC > "$dir/skript-ABC-ä.txt"
game XYZ > "$dir/skript-XYZ-ä.txt"
(
  cd "$dir"
  empty_table HI.TBL
  "$kv" --headless --seed=1 --script=skript-ABC-ä.txt 33 >/dev/null
  "$kv" --headless --seed=1 --script=skript-XYZ-ä.txt 33 >/dev/null
)
table=$(entries "$dir/HI.TBL" | tr '\n' ' ')
if [ -s "$dir/stand-ABC-ö.json" ] && [ -s "$dir/stand-XYZ-ö.json" ] &&
   [[ "$table" == *ABC* && "$table" == *XYZ* ]]; then
  pass "HI.TBL written and kept by two runs in turn, in a folder named in UTF-8: $table"
else
  fail "HI.TBL after two runs in turn: $table; dumps: $(ls "$dir")"
fi

# Six runs at once in one folder, each entering its own initials: each
# save reads the table under the folder's lock and adds to what the others
# wrote, so all six entries are kept.
together=$work/together
mkdir -p "$together"
empty_table "$together/HI.TBL"
runs=()
for who in AAA BBB CCC DDD EEE FFF; do
  game "$who" > "$together/$who.txt"
  (cd "$together" && exec "$kv" --headless --seed=1 --script="$who.txt" 33 >/dev/null) &
  runs+=($!)
done
for pid in "${runs[@]}"; do wait "$pid" || true; done
table=$(entries "$together/HI.TBL" | tr '\n' ' ')
missing=""
for who in AAA BBB CCC DDD EEE FFF; do [[ "$table" == *"$who 150"* ]] || missing+=" $who"; done
leftover=$(cd "$together" && ls | grep '^HI\.TBL.' || true)
[ -z "$missing" ] && [ -z "$leftover" ] && pass "HI.TBL merged by six runs at once, no new file left over: $table" ||
  fail "HI.TBL after six runs at once: $table (lost:$missing; left over: $leftover)"

# A table made read-only in Explorer's way (attrib +r) is left as it is.
readonly=$work/readonly
mkdir -p "$readonly"
cp "$together/HI.TBL" "$readonly/HI.TBL"
game RDO > "$readonly/game.txt"
"$wine" cmd /c attrib +r "$(lines "$wine" winepath -w "$readonly/HI.TBL")" >/dev/null 2>&1
said=$(cd "$readonly" && lines "$kv" --headless --seed=1 --script=game.txt 33 2>&1 >/dev/null || true)
cmp -s "$together/HI.TBL" "$readonly/HI.TBL" && [[ "$said" == *"is read-only"* ]] &&
  pass "a read-only HI.TBL is left as it was: $said" || fail "the read-only HI.TBL: $said"

# The zip: the program and the DLLs beside it need no DLL but Windows' own
# and each other; unpacked anywhere, it plays from another folder.
zip=$(ls build-windows/kveltrim-*-windows-x64.zip)
(cd "$work" && cmake -E tar xf "$root/$zip")
unpacked=$work/$(basename "$zip" .zip)
system=" advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll setupapi.dll shell32.dll user32.dll version.dll winmm.dll "
foreign=""
for binary in "$unpacked"/*.exe "$unpacked"/*.dll; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print tolower($3) }'); do
    [[ "$system" == *" $dll "* ]] || ls "$unpacked" | tr 'A-Z' 'a-z' | grep -qx "$dll" || foreign+=" $dll"
  done
done
[ -z "$foreign" ] && pass "$(basename "$zip"): $(cd "$unpacked" && ls | tr '\n' ' ')needing no DLL but Windows' own" ||
  fail "$(basename "$zip"): the program needs$foreign, which Windows lacks"
x86_64-w64-mingw32-objdump -h "$unpacked/kveltrim.exe" | grep -q '\.rsrc' &&
  pass "kveltrim.exe carries its icon" || fail "kveltrim.exe has no resources (no icon)"
mkdir -p "$work/elsewhere"
empty_table "$work/elsewhere/HI.TBL"
game ZIP > "$work/elsewhere/game.txt"
(cd "$work/elsewhere" && "$wine" "$unpacked/kveltrim.exe" --headless --seed=1 --script=game.txt 33 >/dev/null) || true
[[ "$(entries "$work/elsewhere/HI.TBL" | tr '\n' ' ')" == *ZIP* ]] &&
  pass "the unpacked zip plays from another folder, its data beside it: ZIP in the table" ||
  fail "the unpacked zip, run from another folder, left no entry"

# A device or a folder in a file's place is refused by name, never read.
for name in NUL .; do
  status=0
  said=$(lines "$kv" --headless --script="$name" 33 2>&1) || status=$?
  [ "$status" -eq 2 ] && [[ "$said" == *"$name is not a regular file"* ]] &&
    pass "--script=$name: $said" || fail "--script=$name: status $status, $said"
done

# --user-dir: the table in %APPDATA%\kveltrim.
appdata=$(lines "$wine" cmd /c echo %APPDATA% 2>/dev/null)
appdir=$(lines "$wine" winepath -u "$appdata" 2>/dev/null)/kveltrim
rm -rf "$appdir"
mkdir -p "$appdir"
empty_table "$appdir/HI.TBL"
(cd "$work" && "$kv" --headless --user-dir --seed=1 --script="$dir/skript-ABC-ä.txt" 33 >/dev/null)
if [[ "$(entries "$appdir/HI.TBL" | tr '\n' ' ')" == *ABC* ]] && [ -s "$appdir/stand-ABC-ö.json" ]; then
  pass "--user-dir keeps HI.TBL in $appdata\\kveltrim"
else
  fail "--user-dir: no entry in $appdir/HI.TBL"
fi

# The headless run's title and play at the same seed, to compare with.
play=$work/window
mkdir -p "$play"
# F12 then saves the 320 x 200 frame itself, palette indices and all.
echo "screenshot = raw" > "$play/raw.cfg"
printf 't3000 shot title.png\nt3100 press SPACE\nt9000 shot play.png\nt9500 quit\n' > "$work/ref.txt"
(cd "$work" && "$native" --headless --seed=1 --script="$work/ref.txt" 33 >/dev/null)

(cd "$play" && exec "$kv" --config=raw.cfg 33 > "$work/window.log" 2>&1) &
winpid=$!
xpids+=("$winpid")
window=$(timeout 60 xdotool search --sync --name '^KVELTRIM$' | head -1 || true)
shot() { # N: presses F12 until kveltrim-N.png is there (at most 20 s)
  for _ in $(seq 40); do
    [ -s "$play/kveltrim-$1.png" ] && return 0
    xdotool key F12
    sleep 0.5
  done
  return 1
}
# What a screenshot shows: "title" when the logo is the headless title's (the
# passing stars aside) and no status line is drawn, "play" when the status
# line's labels are the headless game's.
shows() {
  python3 - "$1" "$work/title.png" "$work/play.png" <<'EOF'
import struct, sys, zlib

def pixels(name):
    data = open(name, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 3), "not an 8-bit indexed picture"
        elif kind == b"IDAT":
            idat += body
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w)
    for y in range(h):
        f, line = raw[y * (w + 1)], bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a, b, c = (line[x - 1] if x else 0), prev[x], (prev[x - 1] if x else 0)
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows

shot, title, play = (pixels(n) for n in sys.argv[1:4])
star = range(120, 128)
logo = all(s == t or s in star or t in star for y in range(56) for s, t in zip(shot[y], title[y]))
labels = lambda p: {(x, y) for y in range(188, 200) for x in range(320) if p[y][x] == 81}
print("play" if labels(shot) == labels(play) else "title" if logo and not labels(shot) else "neither")
EOF
}
if [ -z "$window" ]; then
  fail "no window under Wine on $DISPLAY: $(cat "$work/window.log")"
else
  xdotool windowactivate "$window" 2>/dev/null || true
  first=neither second=neither
  # Screenshots until the title shows (the screen is black a moment before
  # it), then a key, then screenshots until play shows (READY comes first).
  n=0
  while [ "$n" -lt 10 ] && [ "$first" != title ]; do
    n=$((n + 1))
    shot "$n" || break
    first=$(shows "$play/kveltrim-$n.png")
  done
  xdotool key space
  while [ "$n" -lt 30 ] && [ "$second" != play ]; do
    n=$((n + 1))
    shot "$n" || break
    second=$(shows "$play/kveltrim-$n.png")
    [ "$second" = play ] || sleep 1
  done
  rm -rf build-windows/screenshots
  mkdir -p build-windows/screenshots
  cp "$play"/kveltrim-*.png build-windows/screenshots/
  if [ "$first" = title ] && [ "$second" = play ]; then
    pass "the window under Wine shows the title, then play after a key (build-windows/screenshots)"
  else
    fail "the window's screenshots show $first, then $second: $(cat "$work/window.log")"
  fi
  # Esc ends the game, Esc at the title quits, with the table written.
  for _ in $(seq 20); do
    kill -0 "$winpid" 2>/dev/null || break
    xdotool key Escape
    sleep 1
  done
  status=0
  kill -0 "$winpid" 2>/dev/null && kill "$winpid"
  wait "$winpid" || status=$?
  [ "$status" -eq 0 ] && [ -s "$play/HI.TBL" ] && pass "Esc, Esc: the window run ended with status 0, HI.TBL written" ||
    fail "the window run did not end on Esc with HI.TBL written (status $status): $(cat "$work/window.log")"

  # Ctrl+C (Wine turns SIGINT into the console's Ctrl+C) ends the run the
  # same way, once the game is running: its first screenshot is taken.
  # Without --config, its settings file is made in %APPDATA%\kveltrim.
  rm -f "$play"/HI.TBL "$play"/kveltrim-*.png "$appdir/kveltrim.cfg"
  (cd "$play" && exec "$kv" 33 > "$work/window.log" 2>&1) &
  winpid=$!
  xpids+=("$winpid")
  for _ in $(seq 120); do
    next=$(xdotool search --name '^KVELTRIM$' 2>/dev/null | grep -vx "$window" | head -1 || true)
    [ -n "$next" ] && break
    sleep 0.5
  done
  [ -n "$next" ] && xdotool windowactivate "$next" 2>/dev/null || true
  shot 1 || true
  kill -INT "$winpid"
  status=0
  wait "$winpid" || status=$?
  [ "$status" -eq 0 ] && [ -s "$play/HI.TBL" ] && pass "Ctrl+C: the window run ended with status 0, HI.TBL written" ||
    fail "Ctrl+C: status $status, HI.TBL $(ls "$play"): $(cat "$work/window.log")"
  [ -s "$appdir/kveltrim.cfg" ] && pass "the window's settings file made in $appdata\\kveltrim" ||
    fail "no settings file in $appdir: $(ls "$appdir")"
fi

echo "windows-test.sh: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
