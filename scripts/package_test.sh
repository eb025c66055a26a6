#!/usr/bin/env bash
# The packages as a player gets them: cpack's .deb, clean under lintian and
# its AppStream description valid, installed with apt-get plays a headless
# game from /usr/games as the build tree does, with its desktop entry, man
# page, copyright and changelog in place; the .tar.gz unpacked anywhere
# plays too. The package is removed again at the end. Needs root (CI runs
# as root); builds in build/, as scripts/test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "package_test: installing the .deb needs root" >&2
  exit 1
fi
installed() { dpkg-query -W -f='${Status}' kveltrim 2>/dev/null | grep -q "install ok installed"; }
if installed; then
  echo "package_test: kveltrim is installed already; remove it first (this test removes its own install)" >&2
  exit 1
fi

scripts/apt-missing.sh package_test lintian appstream
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
rm -f build/kveltrim_*.deb build/kveltrim-*.tar.gz
(cd build && cpack -G "DEB;TGZ" >/dev/null)
deb=$(ls build/kveltrim_*.deb)
tgz=$(ls build/kveltrim-*.tar.gz)

work=$(mktemp -d)
# lintian: no error and no warning; the tags of lower levels are printed.
if ! tags=$(lintian --fail-on error,warning --display-info "$deb" 2>&1); then
  echo "$tags" >&2
  echo "package_test: lintian finds errors or warnings in $(basename "$deb")" >&2
  exit 1
fi
echo "${tags:-lintian: no tags}"
# The package's own tree: its metainfo names its desktop entry and icon.
dpkg-deb -x "$deb" "$work/tree"
appstreamcli validate-tree --no-net "$work/tree"
# The changelog's newest entry and the metainfo's newest release are the
# package's version.
version=$(dpkg-deb -f "$deb" Version)
test "$(dpkg-parsechangelog -l build/dist/changelog -S Version)" = "$version"
grep -q "<release version=\"$version\"" dist/metainfo.xml.in
remove() { apt-get remove -y -qq --purge -o DPkg::Lock::Timeout=120 kveltrim >/dev/null; }
# Whatever fails, the package does not stay installed.
trap 'rm -rf "$work"; if installed; then remove; fi' EXIT

# Plays a started game for 200 frames with `$@` in the fresh directory $dir.
play() {
  local dir=$1; shift
  mkdir -p "$dir"
  printf 't100 press SPACE\nf200 state s.json\nf200 shot s.png\n' > "$dir/start.txt"
  (cd "$dir" && "$@" --headless --seed=1 --script=start.txt 33)
}
same_as_build() {
  cmp "$work/build/s.json" "$1/s.json" && cmp "$work/build/s.png" "$1/s.png" && test -f "$1/HI.TBL"
}
play "$work/build" "$PWD/build/kveltrim"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq -o DPkg::Lock::Timeout=120 "./$deb" >/dev/null
# The program is in /usr/games, as Debian's games are (on the players' PATH;
# root's leaves it out, so it is named in full here).
game=/usr/games/kveltrim
test "$(dpkg -S "$game")" = "kveltrim: $game"
test "$("$game" --version)" = "kveltrim $(dpkg-query -W -f='${Version}' kveltrim)"
play "$work/deb" "$game"
same_as_build "$work/deb"
(cd "$work/deb" && "$game" --headless --play="$OLDPWD/tests/demos/window.dem" >/dev/null)
desktop-file-validate /usr/share/applications/kveltrim.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.kveltrim.kveltrim.metainfo.xml
for size in 32 64 256; do test -f "/usr/share/icons/hicolor/${size}x${size}/apps/kveltrim.png"; done
cmp /usr/share/doc/kveltrim/copyright build/dist/copyright
# The package holds the man page and the changelog compressed; some minimal
# systems are set to leave man pages and docs out when installing, and then
# there is none to read.
contents=$(dpkg-deb -c "$deb")
[[ "$contents" == *./usr/share/man/man6/kveltrim.6.gz* ]]
[[ "$contents" == *./usr/share/doc/kveltrim/changelog.gz* ]]
if [ -f /usr/share/man/man6/kveltrim.6.gz ]; then
  [[ "$(MANWIDTH=80 man -P cat -l /usr/share/man/man6/kveltrim.6.gz)" == *SYNOPSIS* ]]
fi
if [ -f /usr/share/doc/kveltrim/changelog.gz ]; then
  zcmp /usr/share/doc/kveltrim/changelog.gz build/dist/changelog
fi
remove
if installed || [ -e "$game" ]; then
  echo "package_test: kveltrim is still installed after apt-get remove" >&2
  exit 1
fi

mkdir "$work/unpacked"
tar -xzf "$tgz" -C "$work/unpacked"
play "$work/tgz" "$work"/unpacked/kveltrim-*/bin/kveltrim
same_as_build "$work/tgz"

echo "package_test: $(basename "$deb") installed, played and removed; $(basename "$tgz") unpacked and played"
