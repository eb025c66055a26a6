# Sourced by the window scripts (bench/window_*.sh).

# Waits for the game window of process $1, lets the title make its first
# pass, gives the window the keyboard and prints its id.
window_of() {
  local pid=$1 wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --pid "$pid" --name KVELTRIM 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  sleep 1
  # --sync waits for the focus: bounded, as a window that goes meanwhile never gets it.
  timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
  echo "$wid"
}
