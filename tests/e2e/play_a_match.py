#!/usr/bin/env python3
"""VelMora end to end: a private X server, the real program, a user's clicks and keys.

The script starts its own Xvfb (no window manager, so every window sits exactly where the
program puts it), runs the game as a user would, and plays a short match with xdotool:
the splash, the two names, Start, throws and retrievals, a win, Reset, a second start and
Exit with Alt+X. What it checks is what a user sees: window titles and geometry from the X
server, and pixels of root-window screenshots.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb or no xdotool).
"""

import argparse
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
SCREEN_W, SCREEN_H = 1024, 768
TWIPS_PER_PIXEL = 15

# Every wait is bounded; all of them together stay well inside the CTest timeout.
OVERALL_BUDGET_S = 100.0
COMMAND_TIMEOUT_S = 15.0


def px(twips):
    """Twips to the nearest whole pixel, halves away from zero, as the program places them."""
    return math.floor(twips / TWIPS_PER_PIXEL + 0.5)


def rect(left, top, width, height):
    """A control's box in window pixels: each edge at its nearest pixel."""
    x, y = px(left), px(top)
    return (x, y, px(left + width) - x, px(top + height) - y)


# --- Where things are, in window pixels (from the layouts of the two windows)

# The status card. Frame1 ("Status") lies at 120,0; most controls are inside it.
CARD_FRAME = (120, 0)


def in_card_frame(left, top, width, height):
    return rect(CARD_FRAME[0] + left, CARD_FRAME[1] + top, width, height)


TEXT1 = in_card_frame(1200, 360, 1095, 285)  # player 1's name
TEXT2 = in_card_frame(1200, 600, 1095, 285)  # player 2's name
TEXT3 = in_card_frame(1200, 1080, 855, 285)  # play up until
TEXT5 = in_card_frame(2400, 360, 855, 285)  # player 1's total
TEXT6 = rect(2520, 600, 855, 285)  # player 2's total (on the card itself)
START = in_card_frame(3360, 840, 615, 495)  # Command2
RESET = in_card_frame(4080, 840, 615, 495)  # Command3
BANNER = in_card_frame(3480, 240, 1935, 495)  # lblGo
PLAYERS_LABEL = in_card_frame(120, 240, 975, 255)  # Label1, "Players:", takes no input
CHECKS = [in_card_frame(left, 1120, 255, 255) for left in (2280, 2640, 3000)]

# The board window. Frame1 ("Control Panel") at 3600,120, Frame2 ("Scoreboard") at 3600,2400.
PANEL = (3600, 120)
SCOREBOARD = (3600, 2400)
RETRIEVE = rect(PANEL[0] + 120, PANEL[1] + 480, 540, 540)  # Picture2, the spanner
THROW = rect(PANEL[0] + 1320, PANEL[1] + 480, 540, 540)  # Picture1, the target
THROW_CAPTION = rect(PANEL[0] + 1320, PANEL[1] + 240, 615, 255)  # "Throw:"
POINTS = rect(SCOREBOARD[0] + 120, SCOREBOARD[1] + 240, 1815, 495)  # txtScore
PICTURE_INSET = 2  # a picture box's sunken border
BOARD_AREA = (0, 0, 240, 242)  # the six circles, left of the control panel
BOARD_CENTRE = (px(120 + 3375 / 2), px(120 + 3375 / 2))  # the bull's middle, 120.5 -> 121
DART_ON_BULL = (px(1780), px(1800))  # the dart picture's top-left after a throw
DART_SIZE = 32

# The middle of each ring along the bull's row, leftwards: (offset from the centre, colour).
RINGS = [
    (0, (0x00, 0x00, 0x00)),  # Shape1, the black bull, radius 16.5
    (-20, (0x00, 0x80, 0x80)),  # Shape2, teal, radius 24.5
    (-45, (0xFF, 0x00, 0x00)),  # Shape3, red, radius 64.5
    (-68, (0x00, 0x80, 0x80)),  # Shape4, teal, radius 72.5
    (-90, (0xFF, 0x00, 0x00)),  # Shape5, red, radius 104.5
    (-108, (0x00, 0x80, 0x80)),  # Shape6, teal, radius 112.5
]

SPLASH_SIZE = (432, 216)
BOARD_GEOMETRY = ("Kivra VelMora", 383, 242, 95, 54)
CARD_GEOMETRY = ("Kivra VelMora Status Card", 383, 104, 95, 327)

WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x00)


class Failure(Exception):
    pass


def die_with_parent():
    """In a child, before exec: end it too should this script be killed outright (Linux)."""
    try:
        import ctypes

        libc = ctypes.CDLL(None, use_errno=True)
        pr_set_pdeathsig = 1
        libc.prctl(pr_set_pdeathsig, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def center(box):
    x, y, w, h = box
    return (x + w // 2, y + h // 2)


def inner(box, inset):
    x, y, w, h = box
    return (x + inset, y + inset, w - 2 * inset, h - 2 * inset)


def luminance(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


# --- Pictures of the program, read from their XPM source


def read_xpm(path):
    """An XPM file as (width, height, rows of (r, g, b) or None for transparent)."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', Path(path).read_text())
    width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1 : 1 + ncolors]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            colours[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colours[key] = tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))
        else:
            raise Failure(f"{path}: colour {value!r} is not #RRGGBB")
    rows = []
    for line in strings[1 + ncolors : 1 + ncolors + height]:
        rows.append([colours[line[i * cpp : (i + 1) * cpp]] for i in range(width)])
    if len(rows) != height:
        raise Failure(f"{path}: {len(rows)} rows, expected {height}")
    return width, height, rows


# --- Screenshots


class Shot:
    """One screenshot of the whole screen, as 8-bit RGB."""

    def __init__(self, label, data):
        self.label = label
        self.data = data
        if len(data) != SCREEN_W * SCREEN_H * 3:
            raise Failure(f"screenshot {label}: {len(data)} bytes, expected 1024x768 RGB")

    def pixel(self, x, y):
        i = (y * SCREEN_W + x) * 3
        return tuple(self.data[i : i + 3])

    def region(self, box):
        x, y, w, h = box
        return b"".join(
            self.data[((y + row) * SCREEN_W + x) * 3 : ((y + row) * SCREEN_W + x + w) * 3]
            for row in range(h)
        )

    def pixels(self, box):
        x, y, w, h = box
        for row in range(y, y + h):
            for col in range(x, x + w):
                yield col, row, self.pixel(col, row)


class Session:
    def __init__(self, args):
        self.args = args
        self.started = time.monotonic()
        self.work = Path(tempfile.mkdtemp(prefix="velmora-e2e-"))
        self.xvfb = None
        self.game = None
        self.env = None
        self.shots = []  # the most recent screenshots, for the artifacts of a failure
        self.step = "setting up"
        self.kept = 0

    # --- bounds

    def remaining(self):
        return OVERALL_BUDGET_S - (time.monotonic() - self.started)

    def bounded(self, timeout):
        left = self.remaining()
        if left <= 0:
            raise Failure("the test ran out of its overall time budget")
        return min(timeout, left)

    # --- processes

    def run(self, *cmd, check=True, timeout=COMMAND_TIMEOUT_S, binary=False):
        try:
            done = subprocess.run(
                list(cmd),
                env=self.env,
                stdin=subprocess.DEVNULL,
                capture_output=True,
                timeout=self.bounded(timeout),
            )
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(cmd)} did not finish in time") from None
        if check and done.returncode != 0:
            raise Failure(
                f"{' '.join(cmd)} failed ({done.returncode}): "
                f"{done.stderr.decode(errors='replace').strip()}"
            )
        return done.stdout if binary else done.stdout.decode(errors="replace")

    def start_xvfb(self):
        read_fd, write_fd = os.pipe()
        log = open(self.work / "xvfb.log", "wb")
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                 f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,),
                preexec_fn=die_with_parent,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=log,
            )
        finally:
            os.close(write_fd)
            log.close()
        text = b""
        deadline = time.monotonic() + self.bounded(15)
        try:
            while not text.endswith(b"\n"):
                wait = deadline - time.monotonic()
                if wait <= 0 or not select.select([read_fd], [], [], wait)[0]:
                    raise Failure("Xvfb did not report its display number in time")
                chunk = os.read(read_fd, 64)
                if not chunk:
                    raise Failure(
                        "Xvfb ended before it reported a display: "
                        + (self.work / "xvfb.log").read_text(errors="replace")
                    )
                text += chunk
        finally:
            os.close(read_fd)
        display = ":" + text.decode().strip()

        # A user's environment on that display: no authority file (this server has no access
        # control), no other platform plugin or scaling forced on Qt.
        env = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith("QT_") and k not in ("XAUTHORITY", "WAYLAND_DISPLAY", "DISPLAY")
        }
        env["DISPLAY"] = display
        runtime_dir = self.work / "runtime"
        runtime_dir.mkdir(mode=0o700)
        env["XDG_RUNTIME_DIR"] = str(runtime_dir)
        self.env = env
        print(f"Xvfb pid {self.xvfb.pid} on display {display}", flush=True)

    def start_game(self):
        log = open(self.work / "velmora.log", "wb")
        try:
            self.game = subprocess.Popen(
                [self.args.velmora], env=self.env, stdin=subprocess.DEVNULL,
                preexec_fn=die_with_parent,
                stdout=log, stderr=subprocess.STDOUT, cwd=self.work,
            )
        finally:
            log.close()
        print(f"velmora pid {self.game.pid}", flush=True)

    def check_game_running(self):
        if self.game is not None and self.game.poll() is not None:
            raise Failure(f"the game ended unexpectedly with exit code {self.game.returncode}")

    def stop(self, proc, name):
        if proc is None or proc.poll() is not None:
            return
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            print(f"{name} ignored SIGTERM; killing pid {proc.pid}", flush=True)
            proc.kill()
            proc.wait(timeout=5)

    def cleanup(self):
        self.stop(self.game, "velmora")
        self.stop(self.xvfb, "Xvfb")
        shutil.rmtree(self.work, ignore_errors=True)

    # --- the X server's view

    def window(self, wid):
        """A window's name, geometry and map state, or None once it is destroyed."""
        out = self.run("xwininfo", "-id", str(wid), check=False)
        first = re.search(r'Window id: 0x[0-9a-f]+ (?:"(.*)"|\(has no name\))', out)
        if not first:
            return None
        fields = {}
        for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                             ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                             ("w", r"Width:\s+(\d+)"), ("h", r"Height:\s+(\d+)")):
            m = re.search(pattern, out)
            if not m:
                return None
            fields[key] = int(m.group(1))
        state = re.search(r"Map State:\s+(\w+)", out)
        return {
            "id": int(wid),
            "name": first.group(1) if first.group(1) is not None else "",
            "map": state.group(1) if state else "",
            **fields,
        }

    def visible_windows(self):
        """The program's viewable top-level windows, found by the process id they carry."""
        out = self.run("xdotool", "search", "--onlyvisible", "--pid", str(self.game.pid),
                       check=False)
        windows = []
        for wid in out.split():
            info = self.window(wid)
            if info and info["map"] == "IsViewable":
                windows.append(info)
        return windows

    def focused_window(self):
        return int(self.run("xdotool", "getwindowfocus", check=False).strip() or 0)

    def wait_until(self, what, probe, timeout=10.0, interval=0.05):
        """Polls probe() until it returns something true; fails with `what` after timeout."""
        deadline = time.monotonic() + self.bounded(timeout)
        last_note = None
        while True:
            self.check_game_running()
            result = probe()
            if isinstance(result, tuple) and len(result) == 2 and result[0] is None:
                last_note = result[1]  # (None, why): not yet
                result = None
            if result:
                return result
            if time.monotonic() >= deadline:
                raise Failure(f"timed out waiting for {what}" +
                              (f" (last seen: {last_note})" if last_note else ""))
            time.sleep(interval)

    def screenshot(self, label):
        data = self.run("import", "-silent", "-window", "root", "-depth", "8", "rgb:-",
                        binary=True)
        shot = Shot(label, data)
        # Of the screenshots of one wait, the last is kept: the artifacts show the steps.
        if self.shots and self.shots[-1].label == label:
            self.shots.pop()
        self.shots.append(shot)
        del self.shots[:-8]
        if self.args.keep_screenshots:
            self.kept += 1
            name = re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-")[:60]
            self.write_png(shot, Path(self.args.keep_screenshots) / f"{self.kept:03d}-{name}.png")
        return shot

    def wait_screen(self, what, check, timeout=10.0):
        """Takes screenshots until check(shot) returns True (or a note why not yet)."""

        def probe():
            shot = self.screenshot(what)
            verdict = check(shot)
            return shot if verdict is True else (None, verdict or "not yet")

        return self.wait_until(what, probe, timeout=timeout, interval=0.1)

    # --- input, as a user gives it

    def click(self, wid, point):
        x, y = point
        self.run("xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", "1")

    def type(self, text):
        self.run("xdotool", "type", "--delay", "40", text)

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "40", *keys)

    # --- artifacts

    def save_artifacts(self):
        out = Path(self.args.artifacts)
        if out.exists():
            shutil.rmtree(out)
        out.mkdir(parents=True)
        try:
            if self.xvfb is not None and self.xvfb.poll() is None:
                self.screenshot("at the failure")
        except Failure:
            pass
        for i, shot in enumerate(self.shots):
            name = re.sub(r"[^A-Za-z0-9]+", "-", shot.label).strip("-")[:60]
            self.write_png(shot, out / f"{i:02d}-{name}.png")
        for log in ("velmora.log", "xvfb.log"):
            if (self.work / log).exists():
                shutil.copy(self.work / log, out / log)
        return out

    def write_png(self, shot, path):
        try:
            subprocess.run(
                ["convert", "-size", f"{SCREEN_W}x{SCREEN_H}", "-depth", "8", "rgb:-", str(path)],
                input=shot.data, capture_output=True, timeout=20, check=True,
            )
        except (subprocess.SubprocessError, OSError) as e:
            print(f"could not write {path}: {e}", flush=True)


# --- what a user sees, as checks of a screenshot


def absolute(origin, box):
    x, y, w, h = box
    return (origin[0] + x, origin[1] + y, w, h)


def dark_pixels(shot, box, threshold=100):
    return [(x, y) for x, y, rgb in shot.pixels(box) if luminance(rgb) < threshold]


def has_text(shot, box, min_columns=6):
    """Dark glyph pixels spread over several columns (a text cursor is one column)."""
    columns = {x for x, _ in dark_pixels(shot, box)}
    return len(columns) >= min_columns


def is_blank(shot, box):
    """No text: at most a text cursor, which is one column of dark pixels."""
    return len({x for x, _ in dark_pixels(shot, box)}) <= 1


def green_pixels(shot, box):
    """Pixels of the scoreboard's green digits, their smoothed edges included."""
    return sum(1 for _, _, (r, g, b) in shot.pixels(box) if g >= 120 and r <= 60 and b <= 60)


def picture_mismatches(shot, x0, y0, picture):
    """The opaque pixels of a picture that the screen does not show at (x0, y0)."""
    width, height, rows = picture
    bad = []
    for y in range(height):
        for x in range(width):
            want = rows[y][x]
            if want is not None and shot.pixel(x0 + x, y0 + y) != want:
                bad.append((x, y, want, shot.pixel(x0 + x, y0 + y)))
    return bad, sum(1 for row in rows for c in row if c is not None)


def shows_picture(shot, x0, y0, picture, min_fraction=1.0):
    bad, total = picture_mismatches(shot, x0, y0, picture)
    return (total - len(bad)) >= min_fraction * total


def bold_strokes(shot, box):
    """Looks for bold glyphs: most horizontal runs of fully dark pixels are 2 or more wide."""
    x0, y0, w, h = box
    runs = []
    for y in range(y0, y0 + h):
        n = 0
        for x in range(x0, x0 + w + 1):
            if x < x0 + w and luminance(shot.pixel(x, y)) < 100:
                n += 1
            elif n:
                runs.append(n)
                n = 0
    if not runs:
        return False, "no dark pixels"
    wide = sum(1 for r in runs if r >= 2) / len(runs)
    return wide >= 0.75, f"{wide:.0%} of {len(runs)} dark runs are 2 px or wider"


def text_height(shot, box):
    rows = {y for _, y in dark_pixels(shot, box)}
    return (max(rows) - min(rows) + 1) if rows else 0


# --- the match


def play(s):
    assets = Path(s.args.assets)
    dart = read_xpm(assets / "dart32.xpm")
    target = read_xpm(assets / "target32.xpm")
    spanner = read_xpm(assets / "spanner32.xpm")
    logo = read_xpm(assets / "kivra_logo.xpm")

    s.step = "start Xvfb"
    s.start_xvfb()
    root_colour = s.screenshot("empty screen").pixel(SCREEN_W - 1, SCREEN_H - 1)

    # --- 1. The splash
    s.step = "the splash"
    s.start_game()

    def splash_up():
        wins = s.visible_windows()
        return wins[0] if len(wins) == 1 else (None, f"{len(wins)} windows: {wins}")

    splash = s.wait_until("the splash window", splash_up, timeout=15, interval=0.02)
    seen_at = time.monotonic()
    sw, sh = SPLASH_SIZE
    want = (sw, sh, (SCREEN_W - sw) // 2, (SCREEN_H - sh) // 2)  # 432x216+296+276
    got = (splash["w"], splash["h"], splash["x"], splash["y"])
    if got != want:
        raise Failure(f"the splash is {got[0]}x{got[1]}+{got[2]}+{got[3]}, expected "
                      f"{want[0]}x{want[1]}+{want[2]}+{want[3]} (centred on the screen)")
    props = s.run("xprop", "-id", str(splash["id"]))
    window_type = re.search(r"_NET_WM_WINDOW_TYPE\(ATOM\) = (.*)", props)
    motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)", props)
    is_splash = window_type and "_NET_WM_WINDOW_TYPE_SPLASH" in window_type.group(1)
    undecorated = False
    if motif:
        fields = [int(v, 16) for v in motif.group(1).split(",")]
        undecorated = len(fields) >= 3 and fields[0] & 0x2 and fields[2] == 0
    if not (is_splash or undecorated):
        raise Failure("the splash asks for a normal decorated window: "
                      f"type {window_type.group(1) if window_type else 'none'}, "
                      f"Motif hints {motif.group(1) if motif else 'none'}")

    # No title bar: the window's first rows already show the logo, framed by a black line.
    sx, sy = splash["x"], splash["y"]
    logo_inside = [(x, y) for y in range(6, sh - 8) for x in range(6, sw - 8)]

    def splash_painted(shot):
        for x, y in logo_inside[::7]:
            if shot.pixel(sx + x, sy + y) != logo[2][y][x]:
                return f"pixel {x},{y} of the splash is {shot.pixel(sx + x, sy + y)}"
        return True

    def splash_check():
        if not any(w["id"] == splash["id"] for w in s.visible_windows()):
            raise Failure("the splash went before it showed the logo")
        shot = s.screenshot("splash")
        verdict = splash_painted(shot)
        return shot if verdict is True else (None, verdict)

    shot = s.wait_until("the splash to show the Kivra logo", splash_check, timeout=3,
                        interval=0.05)
    bad = [(x, y) for x, y in logo_inside if shot.pixel(sx + x, sy + y) != logo[2][y][x]]
    if bad:
        raise Failure(f"{len(bad)} pixels of the splash differ from the logo, first at {bad[0]}")
    for i in range(20, sh - 20, 10):
        for j in (1, 2):
            if shot.pixel(sx + j, sy + i) != (0, 0, 0):
                raise Failure(f"no black frame at the splash's left edge ({j},{i})")
    for i in range(20, sw - 20, 10):
        for j in (1, 2):
            if shot.pixel(sx + i, sy + j) != (0, 0, 0):
                raise Failure(f"the splash's top rows are not its black frame ({i},{j})")

    def splash_gone():
        ids = {w["id"] for w in s.visible_windows()}
        return splash["id"] not in ids

    s.wait_until("the splash to go", splash_gone, timeout=5, interval=0.02)
    shown_for = time.monotonic() - seen_at
    print(f"splash shown for about {shown_for:.2f} s", flush=True)
    if not 0.7 <= shown_for <= 3.0:
        raise Failure(f"the splash stayed {shown_for:.2f} s, expected about one second")
    info = s.window(splash["id"])
    if info is not None and info["map"] == "IsViewable":
        raise Failure("the splash window is still viewable")

    s.step = "the board and the status card"

    def two_windows():
        wins = s.visible_windows()
        got = sorted((w["name"], w["w"], w["h"], w["x"], w["y"]) for w in wins)
        want = sorted([BOARD_GEOMETRY, CARD_GEOMETRY])
        return wins if got == want else (None, got)

    wins = s.wait_until("the board and the status card", two_windows, timeout=5)
    board = next(w for w in wins if w["name"] == BOARD_GEOMETRY[0])
    card = next(w for w in wins if w["name"] == CARD_GEOMETRY[0])
    B = (board["x"], board["y"])
    C = (card["x"], card["y"])
    board_centre = (B[0] + BOARD_CENTRE[0], B[1] + BOARD_CENTRE[1])
    dart_at = (B[0] + DART_ON_BULL[0], B[1] + DART_ON_BULL[1])
    dart_box = (dart_at[0], dart_at[1], DART_SIZE, DART_SIZE)
    throw_pic = (B[0] + THROW[0] + PICTURE_INSET, B[1] + THROW[1] + PICTURE_INSET)
    retrieve_pic = (B[0] + RETRIEVE[0] + PICTURE_INSET, B[1] + RETRIEVE[1] + PICTURE_INSET)
    # Right of the board window, where the dart rests out of sight before a throw.
    beyond_board = (B[0] + board["w"], B[1] + DART_ON_BULL[1], 40, DART_SIZE)
    board_right_edge = (B[0] + board["w"] - 12, B[1] + DART_ON_BULL[1], 12, DART_SIZE)
    card_box = lambda box: absolute(C, box)  # noqa: E731
    board_box = lambda box: absolute(B, box)  # noqa: E731

    def no_dart_anywhere(shot):
        for x, y, rgb in shot.pixels(dart_box):
            if rgb in (WHITE, YELLOW):
                return f"dart colour {rgb} at {x},{y} on the board"
        for x, y, rgb in shot.pixels(beyond_board):
            if rgb != root_colour:
                return f"something drawn right of the board at {x},{y}: {rgb}"
        for x, y, rgb in shot.pixels(board_right_edge):
            if rgb in (WHITE, YELLOW):
                return f"dart colour {rgb} at the board's right edge {x},{y}"
        return True

    def first_screen(shot):
        for dx, colour in RINGS:
            got = shot.pixel(board_centre[0] + dx, board_centre[1])
            if got != colour:
                return f"board pixel {dx} from the centre is {got}, expected {colour}"
        if not shows_picture(shot, *throw_pic, target, 0.9):
            return "the Throw picture does not show the target"
        if not has_text(shot, inner(card_box(START), 6)):
            return "no caption on Start"
        if not has_text(shot, inner(card_box(TEXT3), 3), 3):
            return "no target in 'Play up until'"
        return no_dart_anywhere(shot)

    before = s.wait_screen("the first screen", first_screen)
    # Wait until nothing changes any more, so that the comparisons below see the final paint.
    prev = before

    def settled(shot):
        nonlocal prev
        same = shot.data == prev.data
        prev = shot
        return True if same else "still painting"

    before = s.wait_screen("a settled first screen", settled)
    for box, what in ((TEXT1, "Player 1's name"), (TEXT2, "Player 2's name"),
                      (BANNER, "the banner")):
        if not is_blank(before, inner(card_box(box), 3)):
            raise Failure(f"{what} is not empty at the start")
    if green_pixels(before, inner(board_box(POINTS), 2)):
        raise Failure("the scoreboard shows points before any throw")
    if has_text(before, board_box(THROW_CAPTION), 3):
        raise Failure("'Throw:' is not greyed before Start: the board takes input already")
    board_before = before.region(board_box(BOARD_AREA))

    # --- 2. Names: the card has the focus in Player 1's name
    s.step = "typing the names"
    # The card opened last and comes with the keyboard: typing without a click first goes to
    # Player 1's name.
    s.wait_until("the status card to have the keyboard",
                 lambda: s.focused_window() == card["id"] or (None, s.focused_window()),
                 timeout=5)
    s.type("Ann")

    def ann_typed(shot):
        if not has_text(shot, inner(card_box(TEXT1), 3)):
            return "Player 1's name is still empty"
        if not is_blank(shot, inner(card_box(TEXT2), 3)):
            return "the typing reached Player 2's name"
        return True

    s.wait_screen("'Ann' in Player 1's name", ann_typed)
    s.key("Tab")
    s.type("Bob")

    def bob_typed(shot):
        if not has_text(shot, inner(card_box(TEXT2), 3)):
            return "Player 2's name is still empty"
        return has_text(shot, inner(card_box(TEXT1), 3)) or "Player 1's name got lost"

    s.wait_screen("'Bob' in Player 2's name", bob_typed)
    # On to "Play up until", whose drawn target Tab selects: a target out of reach of the
    # three throws of a turn, so that the match runs on until the test lowers it.
    s.key("Tab")
    s.type("500")

    # --- 3. Start
    s.step = "Start"
    s.click(card["id"], center(START))

    def started(shot):
        if not has_text(shot, card_box(BANNER), 10):
            return "the banner is empty"
        if has_text(shot, inner(card_box(START), 6), 3):
            return "Start still looks usable"
        if not has_text(shot, board_box(THROW_CAPTION), 3):
            return "'Throw:' is still greyed"
        return True

    shot = s.wait_screen("the banner and a playable board", started)
    banner_ann = shot.region(card_box(BANNER))
    target_500 = shot.region(card_box(TEXT3))  # "500", typed after a Tab
    bold, why = bold_strokes(shot, card_box(BANNER))
    if not bold:
        raise Failure(f"the banner's text does not look bold: {why}")
    if text_height(shot, card_box(BANNER)) < 12:
        raise Failure("the banner's text is no taller than the small captions")

    # --- 4. Throws and retrievals
    def throw(n, label):
        s.step = f"throw {n} ({label})"
        s.click(board["id"], center(THROW))

        def landed(shot):
            bad, total = picture_mismatches(shot, *dart_at, dart)
            if bad:
                return f"{len(bad)} of {total} dart pixels wrong, first {bad[0]}"
            if green_pixels(shot, inner(board_box(POINTS), 2)) < 10:  # a "1" has some 40
                return "no green points on the scoreboard"
            if shows_picture(shot, *throw_pic, target, 0.5):
                return "the Throw picture is still there"
            if not shows_picture(shot, *retrieve_pic, spanner, 0.9):
                return "the Retrieve spanner is not there"
            return True

        return s.wait_screen(f"the dart on the bull after throw {n}", landed)

    def retrieve(n):
        s.step = f"retrieve after throw {n}"
        s.click(board["id"], center(RETRIEVE))

        def fetched(shot):
            if shot.region(board_box(BOARD_AREA)) != board_before:
                return "the board does not look as before the throw"
            if not shows_picture(shot, *throw_pic, target, 0.9):
                return "the Throw picture is not back"
            return no_dart_anywhere(shot)

        return s.wait_screen(f"the board cleared after throw {n}", fetched)

    # The dart is really drawn: a point just down-right of the centre shows the dart's white.
    shot = throw(1, "Ann")
    if not any(rgb in (WHITE, YELLOW) for _, _, rgb in
               shot.pixels((board_centre[0], board_centre[1], 16, 16))):
        raise Failure("no dart pixels just down-right of the board's centre")
    if shot.region(card_box(TEXT5)) == before.region(card_box(TEXT5)):
        raise Failure("Player 1's total still shows 0 after a throw")
    if shot.region(card_box(CHECKS[0])) == before.region(card_box(CHECKS[0])):
        raise Failure("the first dart box is still ticked after the first throw")
    if shot.region(card_box(BANNER)) != banner_ann:
        raise Failure("the banner changed during Ann's turn")
    retrieve(1)
    throw(2, "Ann")
    retrieve(2)
    shot = throw(3, "Ann")

    def bob_to_play(shot):
        if shot.region(card_box(BANNER)) == banner_ann:
            return "the banner still names player 1"
        return has_text(shot, card_box(BANNER), 10) or "the banner is empty"

    shot = s.wait_screen("the banner to name player 2 after three throws", bob_to_play)
    banner_bob = shot.region(card_box(BANNER))
    for i, box in enumerate(CHECKS, 1):
        if shot.region(card_box(box)) != before.region(card_box(box)):
            raise Failure(f"dart box {i} is not ticked again for the new turn")
    if shot.region(card_box(TEXT6)) != before.region(card_box(TEXT6)):
        raise Failure("Player 2's total changed during player 1's turn")
    retrieve(3)

    # --- 5. A win: the target down to 1, and player 2 throws
    s.step = "the win"
    s.click(card["id"], center(TEXT3))
    s.key("ctrl+a")
    s.type("1")
    s.click(board["id"], center(THROW))

    def winner_box():
        for w in s.visible_windows():
            if w["name"] == "VelMora Winner":
                return w
        return None

    box = s.wait_until("the winner's box", winner_box, timeout=10)
    s.wait_until("the winner's box to have the keyboard",
                 lambda: s.focused_window() == box["id"] or (None, s.focused_window()),
                 timeout=5)
    s.screenshot("the winner's box")
    s.key("Return")
    s.wait_until("the winner's box to go",
                 lambda: all(w["id"] != box["id"] for w in s.visible_windows()), timeout=5)

    def after_win(shot):
        if not has_text(shot, inner(card_box(START), 6), 3):
            return "Start is not usable again after the win"
        if shot.region(card_box(TEXT6)) == before.region(card_box(TEXT6)):
            return "Player 2's total still shows 0"
        bad, _ = picture_mismatches(shot, *dart_at, dart)
        return "the winning dart is not on the bull" if bad else True

    s.wait_screen("the card after the win", after_win)

    # --- 6. Reset
    s.step = "Reset"
    s.click(card["id"], center(RESET))

    def reset(shot):
        for box, what in ((TEXT1, "Player 1's name"), (TEXT2, "Player 2's name")):
            if not is_blank(shot, inner(card_box(box), 3)):
                return f"{what} is not empty"
        for box, what in ((TEXT5, "Player 1's total"), (TEXT6, "Player 2's total")):
            if shot.region(card_box(box)) != before.region(card_box(box)):
                return f"{what} does not show 0 as at the start"
        if green_pixels(shot, inner(board_box(POINTS), 2)):
            return "the scoreboard still shows points"
        if shot.region(board_box(BOARD_AREA)) != board_before:
            return "the board is not clear"
        if not shows_picture(shot, *throw_pic, target, 0.9):
            return "the Throw picture is not back"
        if shows_picture(shot, *retrieve_pic, spanner, 0.5):
            return "the Retrieve spanner is still there"
        if has_text(shot, board_box(THROW_CAPTION), 3):
            return "the board still takes input"
        if not has_text(shot, inner(card_box(START), 6), 3):
            return "Start is not usable"
        return True

    after_reset = s.wait_screen("the reset card and board", reset)
    # The board takes no throw before Start.
    s.click(board["id"], center(THROW))
    time.sleep(0.5)
    shot = s.screenshot("a throw before Start")
    if shot.region(board_box(BOARD_AREA)) != board_before:
        raise Failure("a click on Throw before Start threw a dart")
    if shot.region(card_box(TEXT5)) != after_reset.region(card_box(TEXT5)):
        raise Failure("a click on Throw before Start counted points")

    # --- 7. A second match: the names the other way round, and a target out of reach
    s.step = "the second match"
    s.click(card["id"], center(TEXT1))
    s.type("Bob")
    s.key("Tab")
    s.type("Ann")
    s.click(card["id"], center(TEXT3))
    s.key("ctrl+a")
    s.type("500")
    s.wait_screen("the names of the second match",
                  lambda shot: (has_text(shot, inner(card_box(TEXT1), 3)) and
                                has_text(shot, inner(card_box(TEXT2), 3))) or "names missing")
    s.click(card["id"], center(START))

    def restarted(shot):
        # The banner shows what Player 1's name box holds: exactly the earlier "Bob's go".
        if shot.region(card_box(BANNER)) != banner_bob:
            return "the banner does not read as the earlier 'Bob's go'"
        if shot.region(card_box(TEXT3)) != target_500:
            return "'Play up until' does not show 500 as in the first match"
        if has_text(shot, inner(card_box(START), 6), 3):
            return "Start still looks usable"
        return True

    s.wait_screen("the second start", restarted)
    throw(1, "second match, Bob")

    # --- 8. Exit with Alt+X
    s.step = "Exit"
    s.click(card["id"], center(PLAYERS_LABEL))
    s.wait_until("the status card to have the keyboard",
                 lambda: s.focused_window() == card["id"] or (None, s.focused_window()),
                 timeout=5)
    s.key("alt+x")

    def exit_box():
        for w in s.visible_windows():
            if w["name"] == "Kivra VelMora" and w["id"] != board["id"]:
                return w
        return None

    box = s.wait_until("the thank-you box", exit_box, timeout=10)
    s.wait_until("the thank-you box to have the keyboard",
                 lambda: s.focused_window() == box["id"] or (None, s.focused_window()),
                 timeout=5)
    s.screenshot("the thank-you box")
    s.key("Return")
    try:
        code = s.game.wait(timeout=s.bounded(10))
    except subprocess.TimeoutExpired:
        raise Failure("the game did not end within 10 s of the thank-you box") from None
    if code != 0:
        raise Failure(f"the game ended with exit code {code}")
    left = s.run("xdotool", "search", "--pid", str(s.game.pid), check=False).split()
    tree = s.run("xwininfo", "-root", "-children")
    if left or '("velmora"' in tree:
        raise Failure(f"windows of the game remain after its end: {left or tree}")
    shot = s.screenshot("after the end")
    for box in (absolute(B, (0, 0, board["w"], board["h"])),
                absolute(C, (0, 0, card["w"], card["h"]))):
        if any(rgb != root_colour for _, _, rgb in shot.pixels(box)):
            raise Failure("something of the game is still drawn after its end")


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("velmora", help="the program to run")
    parser.add_argument("--artifacts", default=str(Path.cwd() / "e2e-artifacts"),
                        help="where to save the last screenshots when the test fails")
    parser.add_argument("--assets", default=str(here.parent.parent / "assets"),
                        help="the folder of the program's XPM pictures")
    parser.add_argument("--keep-screenshots", metavar="DIR",
                        help="also save every screenshot taken, to look at what the test saw")
    args = parser.parse_args()
    if args.keep_screenshots:
        Path(args.keep_screenshots).mkdir(parents=True, exist_ok=True)
    args.velmora = os.path.abspath(args.velmora)

    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed", flush=True)
            return SKIP
    for tool in ("xwininfo", "xprop", "import", "convert"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed (x11-utils, imagemagick)", flush=True)
            return 1
    if not os.access(args.velmora, os.X_OK):
        print(f"FAIL: {args.velmora} is not an executable", flush=True)
        return 1

    def terminated(signum, _frame):
        raise Failure(f"stopped by signal {signum}")

    # A CTest timeout or a ^C still ends the processes this test started.
    signal.signal(signal.SIGTERM, terminated)
    signal.signal(signal.SIGINT, terminated)

    # Artifacts of an earlier failure would only mislead.
    shutil.rmtree(args.artifacts, ignore_errors=True)
    s = Session(args)
    try:
        play(s)
    except Exception as e:  # noqa: BLE001 - any failure leaves its screenshots behind
        if not isinstance(e, Failure):
            import traceback

            traceback.print_exc()
        print(f"FAIL during {s.step}: {e}", flush=True)
        try:
            where = s.save_artifacts()
            print(f"screenshots and logs of the failure are in {where}", flush=True)
        except OSError as err:
            print(f"could not save the artifacts: {err}", flush=True)
        return 1
    finally:
        s.cleanup()
    print(f"PASS in {time.monotonic() - s.started:.1f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
