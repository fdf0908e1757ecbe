"""What every end-to-end test of VelMora needs: a private X server, the real program, a user's
clicks and keys through XTest (xdotool), the X server's own view of the windows, screenshots,
and the layouts' geometry as the build wrote it (layout.json).

Every wait is bounded, every process a test starts is stopped by its pid, and a failure leaves
its last screenshots and the logs in the artifacts folder.
"""

import argparse
import json
import math
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

# The pictures' own reader, shared by every tool of the project.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "assets" / "tools"))
import xpm  # noqa: E402

SKIP = 77
COMMAND_TIMEOUT_S = 15.0


class Failure(Exception):
    pass


def die_with_parent():
    """In a child, before exec: end it too should the test be killed outright (Linux)."""
    try:
        import ctypes

        libc = ctypes.CDLL(None, use_errno=True)
        pr_set_pdeathsig = 1
        libc.prctl(pr_set_pdeathsig, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass


# --- Boxes: (x, y, width, height) in pixels


def center(box):
    x, y, w, h = box
    return (x + w // 2, y + h // 2)


def inner(box, inset):
    x, y, w, h = box
    return (x + inset, y + inset, w - 2 * inset, h - 2 * inset)


def absolute(origin, box):
    x, y, w, h = box
    return (origin[0] + x, origin[1] + y, w, h)


def px(twips):
    """Twips to the nearest whole pixel, halves upwards, as the program places things."""
    return math.floor(twips / 15 + 0.5)


class Layout:
    """Where the layouts put every window and control, read from the build's layout.json."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.data = json.load(f)

    def form(self, name):
        return self.data["forms"][name]

    def client(self, form):
        """The window's inside on the screen: (x, y, width, height)."""
        return tuple(self.form(form)["client"])

    def caption(self, form):
        return self.form(form)["caption"]

    def control(self, form, name):
        return self.form(form)["controls"][name]

    def box(self, form, name):
        """A control's box in pixels from the top-left corner of its window's inside."""
        return tuple(self.control(form, name)["window"])

    def inside(self, form, name):
        """Where a picture box's picture starts, inside its border."""
        return tuple(self.control(form, name)["inside"])

    def twips(self, form, name):
        return tuple(self.control(form, name)["twips"])


# --- Pictures of the program, read from their XPM source


def read_xpm(path):
    """An XPM file as (width, height, rows of (r, g, b) or None for transparent)."""
    try:
        picture = xpm.read(path)
    except xpm.XpmError as e:
        raise Failure(str(e)) from None
    return picture.width, picture.height, picture.rgb()


# --- Screenshots, and what a user reads in them


def luminance(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


class Shot:
    """One screenshot of the whole screen, as 8-bit RGB."""

    def __init__(self, label, data, width, height):
        self.label = label
        self.data = data
        self.width = width
        self.height = height
        if len(data) != width * height * 3:
            raise Failure(f"screenshot {label}: {len(data)} bytes, expected {width}x{height} RGB")

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def region(self, box):
        x, y, w, h = box
        return b"".join(
            self.data[((y + row) * self.width + x) * 3 : ((y + row) * self.width + x + w) * 3]
            for row in range(h)
        )

    def pixels(self, box):
        x, y, w, h = box
        for row in range(y, y + h):
            for col in range(x, x + w):
                yield col, row, self.pixel(col, row)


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


def ink_box(shot, box, is_ink):
    """The bounding box (x, y, width, height) of the ink in a box, or None where there is none."""
    found = [(x, y) for x, y, rgb in shot.pixels(box) if is_ink(rgb)]
    if not found:
        return None
    xs = [x for x, _ in found]
    ys = [y for _, y in found]
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def ink_inside(shot, box, is_ink, margin=1):
    """Whether every pixel of ink lies inside the box, clear of its outermost `margin` pixels:
    (True, None), or (False, where) for the first pixel of ink on or past the edge. The box is
    searched with one pixel more on each side, so ink that runs past it is found too."""
    x, y, w, h = box
    for col, row, rgb in shot.pixels((x - 1, y - 1, w + 2, h + 2)):
        if not is_ink(rgb):
            continue
        if not (x + margin <= col < x + w - margin and y + margin <= row < y + h - margin):
            return False, (col, row, rgb)
    return True, None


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


def bold_strokes(shot, box, dark=100):
    """Looks for bold glyphs: most horizontal runs of dark pixels (luminance below `dark`) are
    2 or more wide."""
    x0, y0, w, h = box
    runs = []
    for y in range(y0, y0 + h):
        n = 0
        for x in range(x0, x0 + w + 1):
            if x < x0 + w and luminance(shot.pixel(x, y)) < dark:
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


# --- A session: one X server, the game, the user


class Session:
    def __init__(self, args, budget_s=100.0, screen=(1024, 768)):
        self.args = args
        self.budget_s = budget_s
        self.screen_w, self.screen_h = screen
        self.started = time.monotonic()
        self.work = Path(tempfile.mkdtemp(prefix="velmora-e2e-"))
        self.xvfb = None
        self.game = None
        self.helpers = []  # (process, name): window managers and other programs a test starts
        self.env = None
        self.shots = []  # the most recent screenshots, for the artifacts of a failure
        self.step = "setting up"
        self.kept = 0
        self.layout = Layout(args.layout)

    # --- bounds

    def remaining(self):
        return self.budget_s - (time.monotonic() - self.started)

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

    def start_reporting(self, name, what, command, env=None):
        """Starts a program that writes one line to a descriptor it is given, as Xvfb writes
        its display and dbus-daemon its address; `command(fd)` is its command line with that
        descriptor. Returns (process, the line). Its output goes to NAME.log."""
        read_fd, write_fd = os.pipe()
        log = open(self.work / f"{name}.log", "wb")
        try:
            proc = subprocess.Popen(
                command(write_fd),
                env=env,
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
                    proc.kill()
                    proc.wait(timeout=5)
                    raise Failure(f"{name} did not report {what} in time")
                chunk = os.read(read_fd, 256)
                if not chunk:
                    proc.wait(timeout=5)
                    raise Failure(
                        f"{name} ended before it reported {what}: "
                        + (self.work / f"{name}.log").read_text(errors="replace")
                    )
                text += chunk
        finally:
            os.close(read_fd)
        return proc, text.decode().strip()

    def start_xvfb(self):
        self.xvfb, number = self.start_reporting(
            "xvfb", "its display number",
            lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0",
                        f"{self.screen_w}x{self.screen_h}x24", "-nolisten", "tcp", "-noreset"])
        display = ":" + number

        # A user's environment on that display: no authority file (this server has no access
        # control), no other platform plugin or scaling forced on Qt.
        # The game speaks English here, whatever the caller's language; a test of another
        # language sets LANGUAGE itself.
        env = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith("QT_") and k not in ("XAUTHORITY", "WAYLAND_DISPLAY", "DISPLAY")
            and k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")
        }
        env["LANG"] = "C.UTF-8"
        env["DISPLAY"] = display
        runtime_dir = self.work / "runtime"
        runtime_dir.mkdir(mode=0o700)
        env["XDG_RUNTIME_DIR"] = str(runtime_dir)
        self.env = env
        print(f"Xvfb pid {self.xvfb.pid} on display {display}", flush=True)

    def start_helper(self, name, *cmd, env=None):
        """Starts a program beside the game (a window manager, say), stopped at the end."""
        log = open(self.work / f"{name}.log", "wb")
        try:
            proc = subprocess.Popen(
                list(cmd), env=env or self.env, stdin=subprocess.DEVNULL,
                preexec_fn=die_with_parent, stdout=log, stderr=subprocess.STDOUT, cwd=self.work,
            )
        finally:
            log.close()
        self.helpers.append((proc, name))
        print(f"{name} pid {proc.pid}", flush=True)
        return proc

    def start_session_bus(self):
        """A D-Bus session bus of the test's own, for the game and whatever the test starts
        after it; stopped with the helpers."""
        proc, address = self.start_reporting(
            "dbus", "its address",
            lambda fd: ["dbus-daemon", "--session", "--nofork", f"--print-address={fd}"],
            env=self.env)
        self.helpers.append((proc, "the session bus"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        print(f"session bus pid {proc.pid} at {address}", flush=True)
        return address

    def start_game(self, *args, env=None):
        log = open(self.work / "velmora.log", "wb")
        env = dict(env or self.env, **(getattr(self.args, "game_environment", None) or {}))
        try:
            self.game = subprocess.Popen(
                [*self.launcher(), self.args.velmora, *args], env=env,
                stdin=subprocess.DEVNULL,
                preexec_fn=die_with_parent,
                stdout=log, stderr=subprocess.STDOUT, cwd=self.work,
            )
        finally:
            log.close()
        print(f"velmora pid {self.game.pid}", flush=True)

    def launcher(self):
        """What the program is run with: nothing for the Linux build, wine for the Windows one
        (whose process, once Wine has started, is the one that owns the windows)."""
        return getattr(self.args, "launcher", None) or []

    def game_output(self):
        path = self.work / "velmora.log"
        return path.read_text(errors="replace") if path.exists() else ""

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
        for proc, name in reversed(self.helpers):
            self.stop(proc, name)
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

    def start_window_manager(self, name):
        """Starts a window manager on the session's display; returns once it manages it."""
        commands = {
            "openbox": ["openbox", "--sm-disable"],
            "metacity": ["metacity", "--replace", "--no-composite"],
        }
        self.start_helper(name, *commands.get(name, [name]))

        def managing():
            helper = self.helpers[-1][0]
            if helper.poll() is not None:
                raise Failure(f"{name} ended with exit code {helper.returncode}")
            out = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
            return "window id" in out or (None, out.strip())

        self.wait_until(f"{name} to manage the screen", managing, timeout=10, game_runs=False)

    def start_weston(self, on_screen=False, name="weston"):
        """A Wayland compositor beside the X server: headless, or with on_screen a window
        covering the X server's screen, whose keyboard and pointer are then the compositor's
        (xdotool types into the Wayland window that has the compositor's focus). name tells
        one compositor of the test from another (its log is name.log). Returns its socket's
        name and its process."""
        socket = f"velmora-e2e-{os.getpid()}-{name}"
        backend = (["--backend=x11-backend.so", "--use-pixman", f"--width={self.screen_w}",
                    f"--height={self.screen_h}"] if on_screen
                   else ["--backend=headless-backend.so"])
        proc = self.start_helper(name, "weston", *backend, f"--socket={socket}")
        path = Path(self.env["XDG_RUNTIME_DIR"]) / socket

        def listening():
            if proc.poll() is not None:
                raise Failure(f"{name} ended with exit code {proc.returncode}: "
                              + (self.work / f"{name}.log").read_text(errors="replace"))
            return path.exists()

        self.wait_until(f"{name}'s Wayland socket", listening, timeout=10, game_runs=False)
        return socket, proc

    def frame_extents(self, wid):
        """The border a window manager puts around a window: (left, right, top, bottom)."""
        out = self.run("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS", check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def outer_box(self, wid):
        """The screen box of a window's outermost frame (its ancestor just below the root), the
        window manager's invisible borders included: (x, y, width, height)."""
        root = re.search(r"Root window id: (0x[0-9a-f]+)",
                         self.run("xwininfo", "-tree", "-id", str(wid)))
        current = str(wid)
        while True:
            tree = self.run("xwininfo", "-tree", "-id", current)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
            if parent is None or root is None or parent.group(1) == root.group(1):
                break
            current = parent.group(1)
        info = self.window(int(current, 0))
        return (info["x"], info["y"], info["w"], info["h"])

    def focused_window(self):
        return int(self.run("xdotool", "getwindowfocus", check=False).strip() or 0)

    def wait_until(self, what, probe, timeout=10.0, interval=0.05, game_runs=True):
        """Polls probe() until it returns something true; fails with `what` after timeout.
        A probe returns (None, why) for "not yet, because"."""
        deadline = time.monotonic() + self.bounded(timeout)
        last_note = None
        while True:
            if game_runs:
                self.check_game_running()
            result = probe()
            if isinstance(result, tuple) and len(result) == 2 and result[0] is None:
                last_note = result[1]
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
        shot = Shot(label, data, self.screen_w, self.screen_h)
        # Of the screenshots of one wait, the last is kept: the artifacts show the steps.
        if self.shots and self.shots[-1].label == label:
            self.shots.pop()
        self.shots.append(shot)
        del self.shots[:-8]
        if getattr(self.args, "keep_screenshots", None):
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

    def wait_for_keyboard(self, what, wid, timeout=5):
        self.wait_until(f"{what} to have the keyboard",
                        lambda: self.focused_window() == wid or (None, self.focused_window()),
                        timeout=timeout)

    def answer_box(self, what, box):
        """Presses Return on a message box once it has the keyboard, as a user answers it."""
        self.wait_for_keyboard(what, box["id"])
        self.screenshot(what)
        self.key("Return")

    def wait_for_end(self, what, timeout=10):
        """Waits for the game to end by itself, and fails unless its exit status is 0."""
        try:
            code = self.game.wait(timeout=self.bounded(timeout))
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s of {what}") from None
        if code != 0:
            raise Failure(f"the game ended with exit code {code}")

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
        for log in self.work.glob("*.log"):
            shutil.copy(log, out / log.name)
        return out

    def write_png(self, shot, path):
        try:
            subprocess.run(
                ["convert", "-size", f"{shot.width}x{shot.height}", "-depth", "8", "rgb:-",
                 str(path)],
                input=shot.data, capture_output=True, timeout=20, check=True,
            )
        except (subprocess.SubprocessError, OSError) as e:
            print(f"could not write {path}: {e}", flush=True)


# --- The command line every end-to-end test shares, and its run


def arguments(description, extra=None):
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("velmora", help="the program to run")
    parser.add_argument("--layout", required=True,
                        help="the build's layout.json: where every window and control is")
    parser.add_argument("--artifacts", default=str(Path.cwd() / "e2e-artifacts"),
                        help="where to save the last screenshots when the test fails")
    parser.add_argument("--assets", default=str(here.parent.parent / "assets"),
                        help="the folder of the program's XPM pictures")
    parser.add_argument("--launcher", type=shlex.split, default=[],
                        help="the command that runs the program, as wine runs a Windows build")
    parser.add_argument("--keep-screenshots", metavar="DIR",
                        help="also save every screenshot taken, to look at what the test saw")
    if extra:
        extra(parser)
    args = parser.parse_args()
    if args.keep_screenshots:
        Path(args.keep_screenshots).mkdir(parents=True, exist_ok=True)
    args.velmora = os.path.abspath(args.velmora)
    return args


def run(args, test, tools=("Xvfb", "xdotool"), needed=("xwininfo", "xprop", "import", "convert"),
        **session_options):
    """Runs test(session) in a fresh session; the exit status: 0 passed, 1 failed, 77 skipped
    (a tool of `tools` is not installed)."""
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed", flush=True)
            return SKIP
    for tool in needed:
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed", flush=True)
            return 1
    # A program run by a launcher (wine) need only be there.
    if not (os.access(args.velmora, os.X_OK) or
            (getattr(args, "launcher", None) and os.path.isfile(args.velmora))):
        print(f"FAIL: {args.velmora} is not an executable", flush=True)
        return 1

    def terminated(signum, _frame):
        raise Failure(f"stopped by signal {signum}")

    # A CTest timeout or a ^C still ends the processes the test started.
    signal.signal(signal.SIGTERM, terminated)
    signal.signal(signal.SIGINT, terminated)

    # Artifacts of an earlier failure would only mislead.
    shutil.rmtree(args.artifacts, ignore_errors=True)
    s = Session(args, **session_options)
    try:
        test(s)
    except Exception as e:  # noqa: BLE001 - any failure leaves its screenshots behind
        if not isinstance(e, Failure):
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


def main(description, test, extra=None, **options):
    sys.exit(run(arguments(description, extra), test, **options))
