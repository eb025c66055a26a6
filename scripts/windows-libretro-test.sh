#!/usr/bin/env bash
# windows-libretro-test.sh: the Windows libretro core, kveltrim_libretro.dll
# from scripts/windows.sh, driven under Wine by the same test frontend as the
# Linux core's CTest checks (kvretrotest.exe, built for Windows): its
# pictures against kveltrim.exe's headless host, options, save states, the
# table and demos that kveltrim.exe --play replays in sync.
# Skipped, with a line saying so, where the Windows build or Wine cannot be
# installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! scripts/apt-missing.sh "the Windows core's test" wine64 ||
   ! scripts/windows-deps.sh build-windows/deps/src >/dev/null; then
  echo "windows-libretro-test.sh: skipped: the Windows build or Wine cannot be installed here"
  exit 0
fi
scripts/windows.sh >/dev/null

# A prefix of its own, beside the Windows test's, made on the first run.
export WINEPREFIX=$root/build-windows/wine-libretro WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cd build-windows
status=0
for check in pictures options states table demo; do
  if out=$(timeout 600 /usr/lib/wine/wine64 kvretrotest.exe kveltrim_libretro.dll kveltrim.exe "$check" 2>&1); then
    echo "windows-libretro-test.sh: $check: $(tail -1 <<<"$out")"
  else
    echo "windows-libretro-test.sh: $check failed:" >&2
    echo "$out" | grep -v "frames recorded" >&2
    status=1
  fi
done
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status
