#!/usr/bin/env python3
"""The Windows build (scripts/windows.sh) tested under Wine, beside the Linux
build in build/. Run by scripts/windows-test.sh, which installs and builds
what it needs; by hand: python3 tests/wine/wine_test.py [-v] [-k PATTERN].

- The console: --version, the long headless game of rulecheck.sh, every
  regression demo, at the Linux build's checksums.
- HI.TBL: kept by runs one after another in a folder named beyond ASCII,
  merged by six runs at once, left as it is when read-only or held open by
  another program (named once, the scores kept for the run), in
  %APPDATA%\\kveltrim with --user-dir.
- Names: NUL and a folder refused as a script; names Windows keeps for
  devices refused for --record and in %APPDATA%, no folder left behind; a
  read-only demo never replaced.
- Settings files as Notepad saves them read, or refused in one line.
- The zip: its DLLs, resources (icon sizes, manifest, version), a stripped
  SDL2.dll, the licence texts in CR LF, and it plays from another folder.
- The window on Xvfb: F12 shows the title, then play after a key; Esc, Esc
  and Ctrl+C end it with the table written; its settings file made.
- Started as by a double-click, its console hidden until a message shows it.
- A window moved opens again where it was left, run after run; a read-only
  settings file is never replaced.
- The world table through WinHTTP, against the Linux build's kveltrim-server:
  a headless game sent and listed with its own score; a closed port, a port
  that never answers, a redirect (not followed), a reply too long and an
  https server whose certificate no one signed each one line, the run played
  on and HI.TBL as it was.
"""

import http.server
import json
import os
import re
import socket
import ssl
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request
import zipfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WIN = ROOT / "build-windows"
EXE = WIN / "kveltrim.exe"
NATIVE = ROOT / "build" / "kveltrim"
SERVER = ROOT / "build" / "kveltrim-server"
WINE = "/usr/lib/wine/wine64"
MINGW = "x86_64-w64-mingw32"

# Wine's own display driver on an Xvfb server with a window manager, so the
# window takes the keys; a prefix of its own in the build tree, made on the
# first run and kept; no Mono or Gecko asked for.
os.environ.update(WINEPREFIX=str(WIN / "wine"), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

work = Path(tempfile.mkdtemp(prefix="kvwine-"))
display_procs = []


def run(args, cwd=None, env=None, timeout=300, stdin=subprocess.DEVNULL):
    """Runs a command; its status, stdout and stderr, the console's CR LF as LF."""
    p = subprocess.run([str(a) for a in args], cwd=cwd, env=env, timeout=timeout, stdin=stdin,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    text = lambda b: b.decode("utf-8", "replace").replace("\r\n", "\n")
    return p.returncode, text(p.stdout), text(p.stderr)


def kv(*args, cwd=None, env=None, timeout=300):
    return run([WINE, EXE, *args], cwd=cwd, env=env, timeout=timeout)


def windows_path(path):
    return run([WINE, "winepath", "-w", path])[1].strip()


def attrib_readonly(path):
    run([WINE, "cmd", "/c", "attrib", "+r", windows_path(path)])


def game(initials, dump=None):
    """A script that plays one game of seed 1 into the table: 150 points in
    15 s of shooting, its ships lost by 36 s, its initials typed."""
    lines = ["t1000 press SPACE"]
    for t in range(5000, 20001, 150):
        lines += [f"t{t} down SPACE", f"t{t + 60} up SPACE"]
    lines.append(f"t45000 type {initials}")
    if dump:
        lines.append(f"t48000 state {dump}")
    lines.append("t49000 quit")
    return "\n".join(lines) + "\n"


TABLE_SIZE = 70


def empty_table(path):
    """Ten empty entries, so every game enters the table."""
    Path(path).write_bytes(b"ZZZ\0\0\0\0" * 10)


def entries(path):
    """HI.TBL's entries with a score, as "ABC 150", read by the Linux build's --print-table."""
    assert Path(path).stat().st_size == TABLE_SIZE, Path(path).stat().st_size
    status, out, err = run([NATIVE, f"--print-table={path}"])
    assert status == 0, err
    rows = (line.split("\t") for line in out.splitlines())
    return [f"{initials} {score}" for initials, score in rows if score != "0"]


def folder(name):
    d = work / name
    d.mkdir(parents=True, exist_ok=True)
    return d


class Console(unittest.TestCase):
    def test_version_is_the_linux_builds(self):
        self.assertEqual(kv("--version")[1], run([NATIVE, "--version"])[1])

    def test_long_game_gives_the_linux_checksums(self):
        wrapper = work / "kveltrim-wine"
        wrapper.write_text(f'#!/bin/sh\nexec "{WINE}" "{EXE}" "$@"\n')
        wrapper.chmod(0o755)
        status, sums, err = run([ROOT / "scripts" / "rulecheck.sh", wrapper], timeout=1800)
        self.assertEqual(status, 0, err)
        self.assertEqual(sums.replace("\r", ""), (ROOT / "tests" / "rulecheck.expected").read_text())

    def test_every_demo_replays_in_sync_at_the_linux_checksum(self):
        for demo in sorted((ROOT / "tests" / "demos").glob("*.dem")):
            with self.subTest(demo=demo.name):
                want = run([NATIVE, "--headless", f"--play={demo}"])[1].strip().split("checksum ")[-1]
                status, said, err = kv("--headless", f"--play={demo}")
                self.assertEqual(status, 0, err)
                self.assertTrue(said.strip().endswith(f"in sync to the end, checksum {want}"), said)


class Table(unittest.TestCase):
    def test_kept_by_two_runs_in_turn_in_a_folder_named_beyond_ascii(self):
        d = folder("Spieler-ÄÖÜ-名前")
        empty_table(d / "HI.TBL")
        for who in ("ABC", "XYZ"):
            (d / f"skript-{who}-ä.txt").write_text(game(who, f"stand-{who}-ö.json"), encoding="utf-8")
            status, _, err = kv("--headless", "--seed=1", f"--script=skript-{who}-ä.txt", "33", cwd=d)
            self.assertEqual(status, 0, err)
            self.assertGreater((d / f"stand-{who}-ö.json").stat().st_size, 0)
        self.assertEqual(entries(d / "HI.TBL"), ["ABC 150", "XYZ 150"])

    def test_merged_by_six_runs_at_once_no_new_file_left(self):
        d = folder("together")
        empty_table(d / "HI.TBL")
        players = ["AAA", "BBB", "CCC", "DDD", "EEE", "FFF"]
        runs = []
        for who in players:
            (d / f"{who}.txt").write_text(game(who))
            runs.append(subprocess.Popen([WINE, EXE, "--headless", "--seed=1", f"--script={who}.txt", "33"], cwd=d,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for p in runs:
            p.wait(timeout=300)
        self.assertEqual(sorted(entries(d / "HI.TBL")), [f"{who} 150" for who in players])
        self.assertEqual([f.name for f in d.iterdir() if f.name.startswith("HI.TBL.")], [])

    def test_read_only_is_left_as_it_is(self):
        d = folder("readonly")
        empty_table(d / "HI.TBL")
        before = (d / "HI.TBL").read_bytes()
        (d / "game.txt").write_text(game("RDO"))
        attrib_readonly(d / "HI.TBL")
        status, _, err = kv("--headless", "--seed=1", "--script=game.txt", "33", cwd=d)
        self.assertEqual(status, 5, err)
        self.assertIn("is read-only", err)
        self.assertEqual((d / "HI.TBL").read_bytes(), before)

    def test_held_open_by_another_program_is_named_once_and_kept(self):
        # A program that holds the table open without sharing it for deleting
        # (a spreadsheet showing it, a scanner) refuses every replacement.
        holder = work / "holdopen.exe"
        if not holder.exists():
            subprocess.run([f"{MINGW}-gcc-posix", "-municode", "-O2", "-o", holder,
                            ROOT / "tests" / "wine" / "holdopen.c"], check=True)
        d = folder("held")
        empty_table(d / "HI.TBL")
        before = (d / "HI.TBL").read_bytes()
        (d / "game.txt").write_text(game("HLD"))
        hold = subprocess.Popen([WINE, holder, windows_path(d / "HI.TBL"), "60"], stdout=subprocess.PIPE)
        try:
            self.assertEqual(hold.stdout.readline().strip(), b"held")
            status, _, err = kv("--headless", "--seed=1", "--script=game.txt", "33", cwd=d)
        finally:
            hold.kill()
            hold.wait()
            hold.stdout.close()
        said = [line for line in err.splitlines() if "high-score table" in line]
        self.assertEqual(status, 5, err)
        self.assertEqual(len(said), 1, err)
        self.assertIn("cannot replace", said[0])
        self.assertIn("another program holds it open", said[0])
        self.assertIn("kept until it ends", said[0])
        self.assertNotIn("HI.TBL.", said[0])
        self.assertEqual((d / "HI.TBL").read_bytes(), before)
        self.assertEqual([f.name for f in d.iterdir() if f.name.startswith("HI.TBL.")], [])

    def test_user_dir_keeps_it_in_appdata(self):
        appdir = Path(run([WINE, "winepath", "-u", appdata()])[1].strip()) / "kveltrim"
        shutil.rmtree(appdir, ignore_errors=True)
        appdir.mkdir(parents=True)
        empty_table(appdir / "HI.TBL")
        (work / "appdata.txt").write_text(game("APP", "stand-APP-ö.json"))
        status, _, err = kv("--headless", "--user-dir", "--seed=1", f"--script={work / 'appdata.txt'}", "33",
                            cwd=work)
        self.assertEqual(status, 0, err)
        self.assertIn("APP 150", entries(appdir / "HI.TBL"))
        self.assertGreater((appdir / "stand-APP-ö.json").stat().st_size, 0)


def appdata():
    return run([WINE, "cmd", "/c", "echo", "%APPDATA%"])[1].strip()


RESERVED = ["NUL", "AUX", "CON", "COM1", "PRN", "lpt9.txt"]


class Names(unittest.TestCase):
    def test_a_device_or_a_folder_is_refused_as_a_script(self):
        for name in ("NUL", "."):
            with self.subTest(name=name):
                status, _, err = kv("--headless", f"--script={name}", "33")
                self.assertEqual(status, 2, err)
                self.assertIn(f"{name} is not a regular file", err)

    def test_a_device_name_is_refused_for_a_demo_leaving_nothing(self):
        d = folder("record")
        (d / "quit.txt").write_text("t500 quit\n")
        for name in RESERVED + ["sub\\NUL"]:
            with self.subTest(name=name):
                status, _, err = kv("--headless", "--seed=1", "--script=quit.txt", f"--record={name}", "33", cwd=d)
                self.assertEqual(status, 2, err)
                self.assertIn("is a name Windows keeps for a device", err)
                self.assertEqual(sorted(f.name for f in d.iterdir()), ["quit.txt"])

    def test_a_device_name_in_appdata_is_refused_leaving_no_folder(self):
        d = folder("appdata-devices")
        (d / "quit.txt").write_text("t500 quit\n")
        for name in RESERVED:
            with self.subTest(name=name):
                place = windows_path(d) + f"\\made\\{name}\\deeper"
                # Wine sets APPDATA for each program from its prefix: set here
                # through cmd, as a player's own environment would.
                status, _, err = run([WINE, "cmd", "/c", f"set APPDATA={place}&& {windows_path(EXE)} --headless "
                                      "--user-dir --seed=1 --script=quit.txt 33"], cwd=d)
                self.assertIn("is a name Windows keeps for a device", err)
                self.assertNotEqual(status, 0, err)
                self.assertFalse((d / "made").exists())

    def test_a_read_only_demo_is_never_replaced(self):
        d = folder("readonly-demo")
        (d / "quit.txt").write_text("t500 quit\n")
        (d / "old.dem").write_text("the player's own\n")
        attrib_readonly(d / "old.dem")
        status, _, err = kv("--headless", "--seed=1", "--script=quit.txt", "--record=old.dem", "33", cwd=d)
        self.assertEqual(status, 2, err)
        self.assertIn("old.dem is read-only", err)
        self.assertEqual((d / "old.dem").read_text(), "the player's own\n")


class Settings(unittest.TestCase):
    # A window run of two seconds reads the file (its lines' warnings on the
    # console), whatever the display does.
    def window_run(self, d, config):
        return kv(f"--config={config}", "--max-ms=2000", "33", cwd=d, timeout=120)

    def test_a_file_saved_by_notepad_is_read_or_refused_in_one_line(self):
        d = folder("notepad")
        text = "# Spieler Ä\r\nspeed = 40\r\nscale = 2\r\nfocus_pause = no\r\n"
        saved = {"utf8-bom.cfg": b"\xef\xbb\xbf" + text.encode(), "utf16.cfg": text.encode("utf-16"),
                 "utf16be.cfg": b"\xfe\xff" + text.encode("utf-16-be")}
        for name, data in saved.items():
            with self.subTest(name=name):
                (d / name).write_bytes(data)
                _, _, err = self.window_run(d, name)
                self.assertNotIn(name, err)
        (d / "unmarked.cfg").write_bytes(text.encode("utf-16-le"))
        _, _, err = self.window_run(d, "unmarked.cfg")
        said = [line for line in err.splitlines() if "unmarked.cfg" in line]
        self.assertEqual(len(said), 1, err)
        self.assertIn("save it as UTF-8", said[0])
        self.assertEqual((d / "unmarked.cfg").read_bytes(), text.encode("utf-16-le"))


def resource_types(binary):
    """The resource types in a PE file's .rsrc directory."""
    out = run([f"{MINGW}-objdump", "-p", binary])[1]
    table = out[out.find("The .rsrc Resource Directory section"):]
    return {int(m.group(1), 16) for m in re.finditer(r"^0[0-9a-f]{2}   Entry: ID: 0x([0-9a-f]+)", table, re.M)}


def ico_sizes(path):
    data = Path(path).read_bytes()
    count = struct.unpack("<H", data[4:6])[0]
    return sorted((data[6 + 16 * i] or 256) for i in range(count))


class Zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = next(WIN.glob("kveltrim-*-windows-x64.zip"))
        with zipfile.ZipFile(cls.zip) as z:
            z.extractall(work / "unzipped")
        cls.unpacked = work / "unzipped" / cls.zip.stem

    def test_needs_no_dll_but_windows_own(self):
        system = {"advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
                  "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winhttp.dll", "winmm.dll"}
        shipped = {f.name.lower() for f in self.unpacked.iterdir()}
        for binary in [*self.unpacked.glob("*.exe"), *self.unpacked.glob("*.dll")]:
            out = run([f"{MINGW}-objdump", "-p", binary])[1]
            needed = {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}
            self.assertEqual(needed - system - shipped, set(), binary.name)

    def test_program_carries_icon_manifest_and_version(self):
        exe = self.unpacked / "kveltrim.exe"
        # 3 icon, 14 icon group, 16 version, 24 manifest.
        self.assertLessEqual({3, 14, 16, 24}, resource_types(exe))
        data = exe.read_bytes()
        self.assertIn(b"PerMonitorV2", data)
        self.assertIn("ProductVersion".encode("utf-16-le"), data)
        self.assertEqual(ico_sizes(WIN / "kveltrim.ico"), [16, 24, 32, 48, 64, 256])

    def test_sdl2_dll_is_stripped(self):
        out = run([f"{MINGW}-objdump", "-h", self.unpacked / "SDL2.dll"])[1]
        self.assertNotIn(".debug_", out)
        built = next((WIN / "deps" / "prefix" / "bin").glob("SDL2.dll"))
        self.assertLess((self.unpacked / "SDL2.dll").stat().st_size, built.stat().st_size * 3 // 4)

    def test_licences_and_texts_in_crlf(self):
        names = {f.name for f in (self.unpacked / "licenses").iterdir()}
        self.assertLessEqual({"SDL2.txt", "libpng.txt", "zlib.txt", "winpthreads.txt"}, names)
        self.assertIn(b"Permission is hereby granted", (self.unpacked / "licenses" / "winpthreads.txt").read_bytes())
        for text in [*self.unpacked.glob("*.txt"), *(self.unpacked / "licenses").glob("*.txt")]:
            with self.subTest(text=text.name):
                data = text.read_bytes()
                self.assertGreater(data.count(b"\r\n"), 0)
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))

    def test_plays_from_another_folder(self):
        d = folder("elsewhere")
        empty_table(d / "HI.TBL")
        (d / "game.txt").write_text(game("ZIP"))
        status, _, err = run([WINE, self.unpacked / "kveltrim.exe", "--headless", "--seed=1", "--script=game.txt",
                              "33"], cwd=d)
        self.assertEqual(status, 0, err)
        self.assertEqual(entries(d / "HI.TBL"), ["ZIP 150"])


def pixels(name):
    """An 8-bit indexed PNG's rows of palette indices."""
    data = Path(name).read_bytes()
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
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows


STARS = range(120, 128)
LABEL_COLOUR = 81


def shows(shot, title, play):
    """"title" when the logo is the headless title's (the passing stars
    aside) and no status line is drawn, "play" when the status line's labels
    are the headless game's."""
    shot, title, play = pixels(shot), pixels(title), pixels(play)
    logo = all(s == t or s in STARS or t in STARS for y in range(56) for s, t in zip(shot[y], title[y]))
    labels = lambda p: {(x, y) for y in range(188, 200) for x in range(320) if p[y][x] == LABEL_COLOUR}
    return "play" if labels(shot) == labels(play) else "title" if logo and not labels(shot) else "neither"


def xdotool(*args):
    """xdotool's output lines; none when it fails (an X error as one of Wine's
    start-up windows goes away mid-search ends it)."""
    try:
        return subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=10).stdout.decode().split()
    except subprocess.TimeoutExpired:
        return []


def find_window(not_this=None, seconds=60):
    """The game's window: searched again and again, each search a run of its
    own, so a window that vanishes during one costs only that one."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = [w for w in xdotool("search", "--name", "^KVELTRIM$") if w != not_this]
        if found:
            return found[0]
        time.sleep(0.5)
    return None


class Window(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.play = folder("window")
        # F12 then saves the 320 x 200 frame itself, palette indices and all.
        (cls.play / "raw.cfg").write_text("screenshot = raw\n")
        (work / "ref.txt").write_text("t3000 shot title.png\nt3100 press SPACE\nt9000 shot play.png\nt9500 quit\n")
        run([NATIVE, "--headless", "--seed=1", f"--script={work / 'ref.txt'}", "33"], cwd=work)
        cls.window = None

    def start(self, *args):
        self.log = work / "window.log"
        with open(self.log, "wb") as log:
            return subprocess.Popen([WINE, EXE, *args, "33"], cwd=self.play, stdout=log, stderr=subprocess.STDOUT)

    def said(self):
        return self.log.read_text(errors="replace")

    def shot(self, n):
        """Presses F12 until kveltrim-N.png is there (at most 20 s)."""
        for _ in range(40):
            f = self.play / f"kveltrim-{n}.png"
            if f.exists() and f.stat().st_size > 0:
                return f
            xdotool("key", "F12")
            time.sleep(0.5)
        return None

    def shots_until(self, wanted, numbers, last, pause):
        """Screenshots, numbered on from `numbers` up to `last`, until one
        shows `wanted`; what the last one showed."""
        seen = "neither"
        for n in numbers:
            f = self.shot(n)
            if not f:
                break
            seen = shows(f, work / "title.png", work / "play.png")
            if seen == wanted or n == last:
                break
            time.sleep(pause)
        return seen

    def test_1_title_then_play_then_esc_esc(self):
        game = self.start("--config=raw.cfg")
        try:
            Window.window = find_window()
            self.assertIsNotNone(self.window, f"no window under Wine on {os.environ['DISPLAY']}: {self.said()}")
            xdotool("windowactivate", self.window)
            # Screenshots until the title shows (the screen is black a moment
            # before it), then a key, then screenshots until play shows (READY
            # comes first).
            shots = iter(range(1, 31))
            first = self.shots_until("title", shots, 10, pause=0)
            xdotool("key", "space")
            second = self.shots_until("play", shots, 30, pause=1)
            kept = WIN / "screenshots"
            shutil.rmtree(kept, ignore_errors=True)
            kept.mkdir()
            for f in self.play.glob("kveltrim-*.png"):
                shutil.copy(f, kept)
            self.assertEqual((first, second), ("title", "play"), self.said())
            # Esc ends the game, Esc at the title quits, with the table written.
            for _ in range(20):
                if game.poll() is not None:
                    break
                xdotool("key", "Escape")
                time.sleep(1)
            self.assertEqual(game.wait(timeout=30), 0, self.said())
            self.assertGreater((self.play / "HI.TBL").stat().st_size, 0)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()

    def test_2_ctrl_c_ends_it_and_the_settings_file_is_made(self):
        # Wine turns SIGINT into the console's Ctrl+C: the run ends the same
        # way, once the game is running (its first screenshot taken). Without
        # --config, its settings file is made in %APPDATA%\kveltrim.
        appdir = Path(run([WINE, "winepath", "-u", appdata()])[1].strip()) / "kveltrim"
        for f in [self.play / "HI.TBL", appdir / "kveltrim.cfg", *self.play.glob("kveltrim-*.png")]:
            f.unlink(missing_ok=True)
        game = self.start()
        try:
            window = find_window(not_this=self.window)
            if window:
                xdotool("windowactivate", window)
            self.shot(1)
            game.send_signal(2)
            self.assertEqual(game.wait(timeout=60), 0, self.said())
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
        self.assertGreater((self.play / "HI.TBL").stat().st_size, 0, self.said())
        self.assertTrue((appdir / "kveltrim.cfg").exists(), sorted(os.listdir(appdir)))


class WindowPlace(unittest.TestCase):
    def open_window(self, d, config, move_to=None):
        """A window run of five seconds on `config`, the window moved to
        `move_to` when given: where X had the window, and the run's messages."""
        before = set(xdotool("search", "--name", "^KVELTRIM$"))
        game = subprocess.Popen([WINE, EXE, f"--config={config}", "--max-ms=5000", "33"], cwd=d,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            found, deadline = [], time.monotonic() + 60
            while not found and time.monotonic() < deadline:
                found = [w for w in xdotool("search", "--name", "^KVELTRIM$") if w not in before]
                time.sleep(0.3)
            self.assertTrue(found, "no window")
            time.sleep(1)
            if move_to:
                xdotool("windowmove", found[0], *move_to)
                time.sleep(0.5)
            place = xdotool("getwindowgeometry", found[0])
            _, err = game.communicate(timeout=60)
            self.assertEqual(game.returncode, 0, err)
            return place[place.index("Position:") + 1], err.decode(errors="replace")
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()

    def test_a_moved_window_opens_again_where_it_was_left(self):
        d = folder("place")
        (d / "place.cfg").write_text("window_x = 100\nwindow_y = 100\n")
        left_at, _ = self.open_window(d, "place.cfg", move_to=("300", "300"))
        self.assertEqual([self.open_window(d, "place.cfg")[0] for _ in range(2)], [left_at, left_at])

    def test_a_read_only_settings_file_is_never_replaced(self):
        d = folder("place-readonly")
        mine = "# the player's own\nwindow_x = 100\nwindow_y = 100\n"
        (d / "mine.cfg").write_text(mine)
        attrib_readonly(d / "mine.cfg")
        _, err = self.open_window(d, "mine.cfg", move_to=("300", "300"))
        self.assertIn("mine.cfg is read-only", err)
        self.assertEqual((d / "mine.cfg").read_text(), mine)


# A short game: steered and firing, its state dumped as Esc ends it at frame
# 400 (a game ended so asks for no initials: --world-initials gives them),
# then Esc at the title ends the run.
WORLD_GAME = ("t100 press SPACE\nf20 down PERIOD\nf60 up PERIOD\nf70 down SPACE\nf72 up SPACE\n"
              "f120 down SPACE\nf122 up SPACE\nf200 down SPACE\nf202 up SPACE\n"
              "f400 state over.json\nf400 down ESC\nt3500 up ESC\nt40000 press ESC\n")

# Ten entries of -1, which any score would beat.
LOW_TABLE = b"LOW\xff\xff\xff\xff" * 10


class OddServer(http.server.BaseHTTPRequestHandler):
    """Answers a session ask as no world table does: /moved/ sends it on to
    the real table (`table`) with a 307, /huge/ answers with 2 MB, /tls/
    gives a session (served over https with a certificate signed by no one
    the game trusts)."""
    table = None

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path.startswith("/moved/"):
            self.send_response(307)
            self.send_header("Location", self.table + self.path[len("/moved"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            body = b'{"session":"' + b"x" * (2 << 20 if self.path.startswith("/huge/") else 1) + b'","seed":1}'
            self.send_response(201)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    def log_message(self, *args):
        pass


class World(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        d = folder("world-server")
        cls.server = subprocess.Popen([SERVER, f"--db={d / 'world.db'}", "--listen=127.0.0.1:0", "--workers=2"],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        said = cls.server.stdout.readline().decode()
        found = re.search(r"http://127\.0\.0\.1:[0-9]+", said)
        cls.url = found.group(0) if found else None

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server.stdout.close()

    def play(self, name, url):
        """The short game headless on --world=URL in a folder of its own,
        with a table any score beats: its status, what it said (the game's
        lines, out and err together), the folder."""
        d = folder(name)
        (d / "HI.TBL").write_bytes(LOW_TABLE)
        (d / "game.txt").write_text(WORLD_GAME)
        status, out, err = kv("--headless", f"--world={url}", "--world-initials=WIN", "--script=game.txt", "33",
                              cwd=d)
        said = [line for line in (out + err).splitlines() if line.startswith("kveltrim:")]
        return status, said, d

    def test_a_game_is_sent_and_listed_with_its_own_score(self):
        self.assertIsNotNone(self.url, "kveltrim-server did not say where it serves")
        status, said, d = self.play("world-listed", self.url + "/")
        self.assertEqual(status, 0, said)
        score = json.loads((d / "over.json").read_text())["score"]
        self.assertGreater(score, 0, "the game scored")
        self.assertIn(f"kveltrim: playing on the world table at {self.url}: each game is sent as it ends", said)
        self.assertIn(f"kveltrim: world table: {score} points listed at rank 1", said)
        with urllib.request.urlopen(self.url + "/api/v1/scores?mhz=33&level=1&code=", timeout=10) as reply:
            board = json.load(reply)
        self.assertEqual([(e["initials"], e["score"]) for e in board["entries"]], [("WIN", score)])

    def test_no_table_there_is_one_line_and_the_run_plays_on(self):
        self.assertIsNotNone(self.url, "kveltrim-server did not say where it serves")
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        closed_port = closed.getsockname()[1]
        closed.close()
        silent = socket.socket() # takes the connection, never answers
        silent.bind(("127.0.0.1", 0))
        silent.listen(4)
        OddServer.table = self.url
        odd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), OddServer)
        threading.Thread(target=odd.serve_forever, daemon=True).start()
        odd_url = f"http://127.0.0.1:{odd.server_address[1]}"
        # The certificate's own: WinHTTP's checks refuse it.
        key, cert = work / "key.pem", work / "cert.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "2", "-subj", "/CN=127.0.0.1"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(cert, key)
        signed = http.server.ThreadingHTTPServer(("127.0.0.1", 0), OddServer)
        signed.socket = tls.wrap_socket(signed.socket, server_side=True)
        threading.Thread(target=signed.serve_forever, daemon=True).start()
        cases = [(f"http://127.0.0.1:{closed_port}/", "could not connect to the server"),
                 (f"http://127.0.0.1:{silent.getsockname()[1]}/", "timed out after 2000 ms"),
                 (f"{odd_url}/moved/", "refused (307): no reason given"),
                 (f"{odd_url}/huge/", "the reply is longer than 1048576 bytes"),
                 (f"https://127.0.0.1:{signed.server_address[1]}/tls/", "the secure connection failed")]
        try:
            for n, (url, why) in enumerate(cases):
                with self.subTest(url=url):
                    status, said, d = self.play(f"world-none-{n}", url)
                    self.assertEqual(status, 0, said)
                    self.assertEqual(said, [f"kveltrim: no session from the world table at {url}: {why}; "
                                            "this run plays unseeded and sends no games"])
                    self.assertEqual(json.loads((d / "over.json").read_text())["frame"], 400)
                    self.assertEqual((d / "HI.TBL").read_bytes(), LOW_TABLE)
        finally:
            for server in (odd, signed):
                server.shutdown()
                server.server_close()
            silent.close()


def visible_consoles():
    """The visible console windows of the program (named for it)."""
    return [w for w in xdotool("search", "--onlyvisible", "--name", r"kveltrim\.exe$")]


class DoubleClick(unittest.TestCase):
    def test_a_message_shows_the_hidden_console_which_then_waits(self):
        # Started as Explorer starts it, in a console of its own: hidden
        # while nothing is said, shown beside the window by a settings
        # warning, and then kept until Enter once the run has ended.
        d = folder("double-click")
        (d / "quiet.cfg").write_text("speed = 33\n")
        (d / "warn.cfg").write_text("speed = 33\nbogus = 1\n")
        # Ctrl+C typed into the console shown again ends the run at once:
        # the player is done with that console, it does not wait for Enter.
        for config, shown, ctrl_c in (("quiet.cfg", False, False), ("warn.cfg", True, False),
                                      ("warn.cfg", True, True)):
            with self.subTest(config=config, ctrl_c=ctrl_c):
                before = set(xdotool("search", "--name", "^KVELTRIM$"))
                start = subprocess.Popen([WINE, "start", "/wait", windows_path(EXE), f"--config={config}",
                                          "--max-ms=6000", "33"], cwd=d, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
                try:
                    deadline = time.monotonic() + 60
                    while time.monotonic() < deadline and not set(xdotool("search", "--name", "^KVELTRIM$")) - before:
                        time.sleep(0.5)
                    time.sleep(2)
                    consoles = visible_consoles()
                    self.assertEqual(bool(consoles), shown, config)
                    if ctrl_c:
                        xdotool("windowactivate", consoles[0])
                        xdotool("key", "ctrl+c")
                    elif shown:
                        time.sleep(6) # the run's end: the console waits
                        self.assertEqual(visible_consoles(), consoles)
                        self.assertIsNone(start.poll())
                        xdotool("windowactivate", consoles[0])
                        xdotool("key", "Return")
                    self.assertEqual(start.wait(timeout=60), 0)
                finally:
                    if start.poll() is None:
                        start.kill()
                        start.wait()


def start_display():
    """Xvfb on KV_WINDOWS_DISPLAY, or on the first display from :81 that it
    can take (another run may take one between the look and the start), with
    openbox. Wine's desktop process, started by the first run, keeps the
    display it found: every run has it."""
    named = os.environ.get("KV_WINDOWS_DISPLAY")
    for display in [named] if named else [f":{n}" for n in range(81, 100) if not Path(f"/tmp/.X{n}-lock").exists()]:
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = display
        for _ in range(100):
            if xvfb.poll() is not None:
                break
            if subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                display_procs.append(xvfb)
                display_procs.append(subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                                      stderr=subprocess.DEVNULL))
                return
            time.sleep(0.1)
        xvfb.kill()
        xvfb.wait()
    sys.exit(f"wine_test.py: no display for Xvfb ({named or 'none free from :81 to :99'})")


def make_prefix():
    """Wine's prefix, made before the first case. One left half made (its
    system32 without kernel32.dll, as a first start of Wine on a busy
    machine once left it) fails every case, so it is made again, once."""
    kernel32 = WIN / "wine" / "drive_c" / "windows" / "system32" / "kernel32.dll"
    for _ in range(2):
        if kernel32.exists():
            return
        shutil.rmtree(WIN / "wine", ignore_errors=True)
        run([WINE, "wineboot", "--init"], timeout=600)
        subprocess.run(["/usr/lib/wine/wineserver", "-w"])
    if not kernel32.exists():
        sys.exit(f"wine_test.py: Wine did not make its prefix in {WIN / 'wine'} (no kernel32.dll there)")


def main():
    start_display()
    try:
        make_prefix()
        result = unittest.main(exit=False, verbosity=2).result
    finally:
        for p in display_procs:
            p.terminate()
        subprocess.run(["/usr/lib/wine/wineserver", "-k"])
        for p in display_procs:
            p.wait()
        shutil.rmtree(work, ignore_errors=True)
    tests = result.testsRun
    # A failed case counts once, however many of its subtests failed.
    failed = len({getattr(t, "test_case", t).id() for t, _ in result.failures + result.errors})
    print(f"wine_test.py: {tests - failed} passed, {failed} failed")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
