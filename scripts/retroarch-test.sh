#!/usr/bin/env bash
# retroarch-test.sh: Debian's RetroArch loads the libretro core built in
# build/ (no content), runs it on an Xvfb server of its own for N frames
# and exits (--max-frames=N), and the screenshot it takes then
# (--max-frames-ss) is the headless host's picture at that moment, pixel
# for pixel. RetroArch keeps its files in a folder of the test's own.
# Skipped, with a line saying so, where RetroArch cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! scripts/apt-missing.sh "the RetroArch test" retroarch retroarch-dev xvfb dbus-daemon libgl1-mesa-dri imagemagick; then
  echo "retroarch-test.sh: skipped: RetroArch cannot be installed here"
  exit 0
fi
cmake --build build -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target kveltrim kveltrim_libretro >/dev/null

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display no other server holds: Xvfb picks it and says which.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "retroarch-test.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=:$(cat "$work/display")

# The core and its info where RetroArch looks for them, so it knows the
# core's save states.
mkdir -p "$work/cores" "$work/info" "$work/save" "$work/headless"
cp build/kveltrim_libretro.so "$work/cores/"
cp build/kveltrim_libretro.info "$work/info/"
cat > "$work/retroarch.cfg" <<CFG
audio_driver = "null"
audio_enable = "false"
video_driver = "gl"
video_vsync = "false"
video_gpu_screenshot = "false"
pause_nonactive = "false"
gamemode_enable = "false"
config_save_on_exit = "false"
libretro_directory = "$work/cores"
libretro_info_path = "$work/info"
rewind_enable = "true"
savefile_directory = "$work/save"
savestate_directory = "$work/save"
screenshot_directory = "$work"
CFG

status=0
for frames in 180 420; do
  ms=$(( frames * 1000 / 60 ))
  # The core seeded as the headless run is (KVELTRIM_SEED), RetroArch in a
  # session bus of its own (it asks D-Bus for the screensaver and GameMode).
  (cd "$work" && HOME="$work" KVELTRIM_SEED=1 DISPLAY=$display timeout 120 \
     dbus-run-session -- retroarch --config="$work/retroarch.cfg" -L "$work/cores/kveltrim_libretro.so" \
     --verbose --max-frames=$frames --max-frames-ss --max-frames-ss-path="$work/retroarch-$frames.png" \
     >"$work/retroarch-$frames.log" 2>&1) || {
    echo "retroarch-test.sh: RetroArch failed after $frames frames:" >&2
    tail -20 "$work/retroarch-$frames.log" >&2
    exit 1
  }
  if ! grep -q "Initializing rewind buffer" "$work/retroarch-$frames.log"; then
    echo "retroarch-test.sh: RetroArch did not take the core's save states for rewinding:" >&2
    grep -i "rewind" "$work/retroarch-$frames.log" >&2 || true
    status=1
  fi
  printf 't%d shot headless-%d.png\nt%d quit\n' "$ms" "$frames" "$(( ms + 100 ))" > "$work/headless/script.txt"
  (cd "$work/headless" && "$root/build/kveltrim" --headless --seed=1 --script=script.txt 33)
  differ=$(compare -metric AE "$work/retroarch-$frames.png" "$work/headless/headless-$frames.png" null: 2>&1 || true)
  if [ "$differ" = 0 ]; then
    echo "retroarch-test.sh: RetroArch's picture at frame $frames is the headless host's at $ms ms"
  else
    echo "retroarch-test.sh: RetroArch's picture at frame $frames differs from the headless host's in $differ pixels" >&2
    status=1
  fi
done
exit $status
