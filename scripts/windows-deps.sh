#!/usr/bin/env bash
# windows-deps.sh DIR: installs what the Windows build needs from Debian
# (MinGW-w64, CMake, dpkg-source, ImageMagick for the icon) and downloads
# into DIR the Debian source packages of the libraries the Windows program
# ships with: SDL2, libpng and zlib. Where apt has no source lines for the
# machine's suite, it adds them (the same mirrors and suites as the binary
# lines) when run as root.
set -euo pipefail
here=$(dirname "$0")
dir=$1

"$here/apt-missing.sh" "the Windows build" \
  cmake make g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
  dpkg-dev nlohmann-json3-dev imagemagick

sources=(libsdl2 libpng1.6 zlib)
have_sources() { [[ $(apt-cache showsrc "${sources[@]}" 2>/dev/null) == *"Package: libsdl2"* ]]; }

if ! have_sources; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "the Windows build needs deb-src lines for apt (apt-get source libsdl2); add them as root" >&2
    exit 1
  fi
  . /etc/os-release
  list=/etc/apt/sources.list.d/kveltrim-deb-src.sources
  : > "$list.new"
  # deb822 files: each stanza of type deb naming the machine's suite, again as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$list" ] || continue
    awk -v codename="$VERSION_CODENAME" '
      function flush() {
        if (stanza != "" && isdeb && suite) print stanza "\n"
        stanza = ""; isdeb = 0; suite = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) isdeb = 1; $0 = "Types: deb-src" }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i ~ ("^" codename "(-|$)")) suite = 1 }
      { stanza = stanza (stanza == "" ? "" : "\n") $0 }
      END { flush() }' "$f" >> "$list.new"
  done
  # One-line files: each deb line of the suite, again as deb-src.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    awk -v codename="$VERSION_CODENAME" '
      $1 == "deb" {
        n = 2; if ($2 ~ /^\[/) while ($n !~ /\]$/) n++
        if ($(n + 2) ~ ("^" codename "(-|$)")) { $1 = "deb-src"; print }
      }' "$f" | sed 's/^/# one-line: /' >> "$list.new"
  done
  # deb822 cannot hold one-line entries: they go to a .list of their own.
  grep '^# one-line: ' "$list.new" | sed 's/^# one-line: //' > "${list%.sources}.list" || true
  grep -v '^# one-line: ' "$list.new" > "$list" || true
  rm -f "$list.new"
  [ -s "${list%.sources}.list" ] || rm -f "${list%.sources}.list"
  [ -s "$list" ] || rm -f "$list"
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  have_sources || { echo "apt-get source finds no libsdl2 for $VERSION_CODENAME" >&2; exit 1; }
fi

mkdir -p "$dir"
cd "$dir"
# The newest version apt knows of whose files the mirror serves (a security
# mirror may list a source it does not hold).
for p in "${sources[@]}"; do
  ls "$p"_*.dsc >/dev/null 2>&1 && continue
  for v in $(apt-cache showsrc "$p" | awk -v p="$p" '/^Package:/ { ours = $2 == p } ours && /^Version:/ { print $2 }' |
             sort -Vr); do
    apt-get source --download-only -qq "$p=$v" 2>/dev/null && break
  done
  ls "$p"_*.dsc >/dev/null 2>&1 || { echo "cannot download the source of $p" >&2; exit 1; }
done
