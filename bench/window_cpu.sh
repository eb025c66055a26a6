#!/usr/bin/env bash
# The window's CPU share in play, with no environment variables to help it:
# speed 33 from level 1, a crude player at the keys (Space tapped, the ship
# steered left and right in turn; a new game started once one is over), for
# SECONDS of wall time after the start key. The share is the process's user
# and system time over that wall time, read from /proc; --stats prints its
# own figures for the whole run as well.
# Further arguments go to the game before its speed (--fullscreen, say).
# With PAUSED=1 the game is paused (P) two seconds into play instead, and the
# share is that of the pause, no key pressed.
# usage: [PAUSED=1] bench/window_cpu.sh BINARY [SECONDS [OPTION...]]   (DISPLAY set; xdotool installed)
set -euo pipefail
. "$(dirname "$0")/window_common.sh"
bin=$(realpath "$1")
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

env -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION -u SDL_VIDEODRIVER \
  "$bin" --no-config --seed=1 --stats "$@" 33 2>"$dir/stats" &
pid=$!
wid=$(window_of "$pid")

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
xdotool key space
if [ "${PAUSED:-0}" = 1 ]; then
  sleep 2
  xdotool key p
  sleep 0.5
fi
c0=$(ticks)
t0=$(date +%s.%N)
end=$(echo "$t0 + $seconds" | bc -l)
side=comma
while [ "${PAUSED:-0}" = 1 ] && [ "$(echo "$(date +%s.%N) < $end" | bc -l)" = 1 ]; do
  sleep 0.5
done
while [ "$(echo "$(date +%s.%N) < $end" | bc -l)" = 1 ]; do
  xdotool keydown "$side" key space
  sleep 0.4
  xdotool keyup "$side"
  side=$([ "$side" = comma ] && echo period || echo comma)
done
c1=$(ticks)
t1=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid" || true
cat "$dir/stats"
printf 'CPU over %.1f s of %s: %.2f%% of one core\n' "$(echo "$t1 - $t0" | bc -l)" "$([ "${PAUSED:-0}" = 1 ] && echo the pause || echo play)" \
  "$(echo "($c1 - $c0) * 100 / $hz / ($t1 - $t0)" | bc -l)"
