#!/usr/bin/env python3
"""VelMora starts and ends soundly whatever the desktop does: a private X server and the real program.

Six parts, each a case a user or another program can bring about:
  - start-up, as one table: an environment or a command line, and what follows: the exit
    status, the first line of standard error, and the windows at their places;
  - a close request (WM_DELETE_WINDOW) sent to the splash the moment it is mapped, before the
    program's event loop runs: the program ends, with nothing left behind;
  - the winner's box destroyed by another X client (xdotool windowclose): it counts as
    answered, and the game goes on and takes input;
  - a game window destroyed by another X client, as one table (with --window-manager, under
    that manager): the game ends as a close ends it, status 0, saying nothing, with no window
    and no process left;
  - Qt's words while the game runs: a name in Devanagari pasted and shown in the banner says
    nothing, unless Qt's logging is asked for;
  - an X server that dies under the game: Qt's one line on why, and exit status 1.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb or no xdotool; with --window-manager,
no such manager). Pasting needs xclip.
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

from harness import Failure, absolute, arguments, center, has_text, inner, run

# What the program says when it cannot start, as a pattern of the whole first line.
TO_DESKTOP = r"; start it from a desktop session, or under a virtual one: xvfb-run -a velmora$"

# Start-up: (name, environment, arguments, exit status or None for "runs", first line of
# standard error; for a start that runs, the whole of its output). The environment replaces
# DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM of the test's own, which names its private Xvfb
# as DISPLAY; "$DISPLAY" stands for that, "$DISPLAY8" for a second private Xvfb of 8 bits of
# colour, which Qt cannot draw on, and "$FALLBACK_FONTS" for a fontconfig of DejaVu alone;
# None unsets a variable.
# A stylesheet that Qt would apply paints every window magenta.
STYLESHEET = "* { background-color: #ff00ff; color: #ff00ff; }\n"
MAGENTA = (0xFF, 0x00, 0xFF)
START_UP = [
    ("no display at all", {}, [], 1,
     r"velmora: no display found \(DISPLAY is not set\)" + TO_DESKTOP),
    ("an X display with no server", {"DISPLAY": ":139"}, [], 1,
     r'velmora: cannot reach the X display ":139" \(DISPLAY\)' + TO_DESKTOP),
    ("an X display that is no name", {"DISPLAY": "nonsense:xyz"}, [], 1,
     r'velmora: cannot reach the X display "nonsense:xyz" \(DISPLAY\)' + TO_DESKTOP),
    # Which of the two depends on whether Qt's Wayland plugin is installed.
    ("Wayland asked for, with no compositor", {"QT_QPA_PLATFORM": "wayland"}, [], 1,
     r'velmora: (cannot reach the Wayland compositor "wayland-0"|this Qt has no Wayland support)'
     r" \(QT_QPA_PLATFORM=wayland\); .*unset QT_QPA_PLATFORM to use X$"),
    ("a Wayland display alone, with no compositor", {"WAYLAND_DISPLAY": "wayland-9"}, [], 1,
     r'velmora: cannot reach the Wayland compositor "wayland-9" \(WAYLAND_DISPLAY\), and no X '
     r"display is set \(DISPLAY\)" + TO_DESKTOP),
    ("a platform that does not exist", {"QT_QPA_PLATFORM": "nosuch"}, [], 1,
     r'velmora: no window system "nosuch" \(QT_QPA_PLATFORM=nosuch\); unset QT_QPA_PLATFORM, '
     r"or set it to xcb or wayland$"),
    ("a display of 8 bits of colour", {"DISPLAY": "$DISPLAY8"}, [], 1,
     r'velmora: the X display ":\d+" \(DISPLAY\) has 8 bits of colour, and drawing needs at '
     r'least 15; set it to 16 or 24 bits, or start it under a virtual display: xvfb-run -a -s '
     r'"-screen 0 1024x768x24" velmora$'),
    # A bare X session: no runtime folder, a locale with no compose table. Qt's warnings
    # about both say nothing to a player.
    ("a bare X session", {"DISPLAY": "$DISPLAY", "XDG_RUNTIME_DIR": None,
                          "LC_ALL": "xx_XX.UTF-8", "LANG": "xx_XX.UTF-8"}, [], None, r""),
    # Asked for, Qt's words pass, those said while its platform started first. (The runtime
    # folder's warning is no proof: Qt 6.4 gives it at every start, Qt 6.8 only when something
    # asks for the folder.)
    ("a bare X session, Qt's logging asked for",
     {"DISPLAY": "$DISPLAY", "XDG_RUNTIME_DIR": None, "QT_LOGGING_RULES": "qt.qpa.xcb.debug=true"},
     [], None, r"qt\.qpa\.xcb: Has MIT-SHM (?s:.*)"),
    # A desktop without the game's faces: it plays in DejaVu and says so, once for each.
    ("the game's faces missing", {"DISPLAY": "$DISPLAY", "FONTCONFIG_FILE": "$FALLBACK_FONTS"},
     [], None,
     r'velmora: the face "Liberation Sans" is not installed, so the texts are drawn in '
     r'"DejaVu Sans" instead; install fonts-liberation\n'
     r'velmora: the face "DSEG7 Classic" is not installed, so the points are drawn in '
     r'"DejaVu Sans Mono" instead; install fonts-dseg'),
    ("Qt's -stylesheet option is not read", {"DISPLAY": "$DISPLAY"},
     ["-stylesheet", "{work}/magenta.qss"], None, r""),
    ("Qt's -geometry option is not read", {"DISPLAY": "$DISPLAY"},
     ["-geometry", "200x100+5+5"], None, r""),
]


def plain_environment(s, changes, displays):
    """The test's environment with no window system named but what `changes` names;
    `displays` maps the "$..." names of the table to the private X displays."""
    env = {k: v for k, v in s.env.items()
           if not k.startswith("QT_")
           and k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE")}
    for key, value in changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = displays.get(value, value)
    return env


def start_8_bit_xvfb(s):
    """A second private X server, of 8 bits of colour; returns its display."""
    proc, number = s.start_reporting(
        "xvfb8", "its display number",
        lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", "640x480x8", "-nolisten",
                    "tcp", "-noreset"])
    s.helpers.append((proc, "the 8-bit Xvfb"))
    return ":" + number


def game_windows(s):
    L = s.layout
    return sorted([(L.caption("Form2"), *L.client("Form2")[2:], *L.client("Form2")[:2]),
                   (L.caption("Form1"), *L.client("Form1")[2:], *L.client("Form1")[:2])])


def wait_for_game_windows(s):
    want = game_windows(s)

    def both():
        wins = s.visible_windows()
        got = sorted((w["name"], w["w"], w["h"], w["x"], w["y"]) for w in wins)
        return wins if got == want else (None, got)

    return s.wait_until("the board and the status card at their places", both, timeout=10)


def start_up(s):
    (s.work / "magenta.qss").write_text(STYLESHEET)
    if Path("/tmp/.X11-unix/X139").exists():
        raise Failure("an X server runs on :139, which the table needs to be empty")
    displays = {"$DISPLAY": s.env["DISPLAY"], "$DISPLAY8": start_8_bit_xvfb(s),
                "$FALLBACK_FONTS": str(Path(__file__).resolve().parent.parent / "rendered"
                                       / "fallback-fonts.conf")}
    failures = []
    for name, changes, args, status, first_line in START_UP:
        s.step = f"start-up: {name}"
        print(f"-- {name}", flush=True)
        env = plain_environment(s, changes, displays)
        argv = [a.replace("{work}", str(s.work)) for a in args]
        if status is not None:
            try:
                done = subprocess.run([s.args.velmora, *argv], env=env, cwd=s.work,
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      timeout=s.bounded(15))
            except subprocess.TimeoutExpired:
                failures.append(f"{name}: still running after 15 s")
                continue
            err = done.stderr.decode(errors="replace")
            lines = err.splitlines()
            first = lines[0] if lines else ""
            wrong = []
            if done.returncode != status:
                wrong.append(f"exit status {done.returncode}, expected {status}")
            if not re.fullmatch(first_line, first):
                wrong.append(f"the first line does not match {first_line!r}")
            if len(lines) != 1:
                wrong.append(f"{len(lines)} lines, expected one")
            if re.search(r"reinstall", err, re.IGNORECASE):
                wrong.append("it advises to reinstall")
            if wrong:
                failures.append(f"{name}: {'; '.join(wrong)}; stderr: {err!r}")
            continue
        # A start that works: the windows where the layouts put them, in their own colours.
        s.start_game(*argv, env=env)
        try:
            wins = wait_for_game_windows(s)
            shot = s.screenshot(name)
            for w in wins:
                magenta = sum(1 for _, _, rgb in shot.pixels((w["x"], w["y"], w["w"], w["h"]))
                              if rgb == MAGENTA)
                if magenta:
                    failures.append(f"{name}: {magenta} pixels of {w['name']!r} in the "
                                    "stylesheet's colour")
        except Failure as e:
            failures.append(f"{name}: {e}")
        s.stop(s.game, "velmora")
        said = s.game_output().rstrip("\n")
        if not re.fullmatch(first_line, said):
            failures.append(f"{name}: its output {said!r}, expected "
                            + (repr(first_line) if first_line else "none"))
    if failures:
        raise Failure("start-up table:\n  " + "\n  ".join(failures))


# --- A few calls of Xlib, to send a close request the moment a window is mapped

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _Map(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("xmap", _Map),
                ("pad", ctypes.c_long * 24)]


MAP_NOTIFY = 19
CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def xlib():
    name = ctypes.util.find_library("X11")
    if name is None:
        raise Failure("libX11 is not installed")
    x = ctypes.CDLL(name)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_Event)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def send_close(x, dpy, window):
    """A close request, as a window manager's close box sends it."""
    close = _Event()
    close.xclient.type = CLIENT_MESSAGE
    close.xclient.window = window
    close.xclient.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    close.xclient.format = 32
    close.xclient.l[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(dpy, window, 0, 0, ctypes.byref(close))
    x.XFlush(dpy)


def destroy(x, dpy, window):
    """The window destroyed by this client, as xdotool's windowclose does."""
    x.XDestroyWindow(dpy, window)
    x.XSync(dpy, 0)


def at_once(s, act):
    """Starts the game and acts on its first window (act(x, dpy, window)) as soon as the
    server maps it; the window's id."""
    x = xlib()
    dpy = x.XOpenDisplay(s.env["DISPLAY"].encode())
    if not dpy:
        raise Failure("could not open the test's display through Xlib")
    try:
        x.XSelectInput(dpy, x.XDefaultRootWindow(dpy), SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(dpy)
        s.start_game()
        event = _Event()
        deadline = time.monotonic() + s.bounded(10)
        while True:
            while x.XPending(dpy):
                x.XNextEvent(dpy, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    window = event.xmap.window
                    act(x, dpy, window)
                    return window
            if time.monotonic() >= deadline:
                raise Failure("no window of the game was mapped within 10 s")
            s.check_game_running()
            time.sleep(0.001)
    finally:
        x.XCloseDisplay(dpy)


def close_before_the_loop(s):
    s.step = "a close request to the splash the moment it is mapped"
    window = at_once(s, send_close)
    print(f"sent WM_DELETE_WINDOW to 0x{window:x}", flush=True)
    try:
        code = s.game.wait(timeout=s.bounded(5))
    except subprocess.TimeoutExpired:
        left = s.visible_windows()
        raise Failure(f"the game still runs 5 s after the close, with {len(left)} windows "
                      "shown") from None
    if code != 0:
        raise Failure(f"the game ended with exit code {code}, expected 0")
    if s.game_output():
        raise Failure(f"the game said something as it ended: {s.game_output()!r}")


def box_named(s, title, game_windows):
    """A probe for a message box of that title, a window other than the game's."""
    def probe():
        for w in s.visible_windows():
            if w["name"] == title and w["id"] not in game_windows:
                return w
        return None
    return probe


def the_two_windows(s):
    """The board and the status card once both are shown, wherever a manager put them."""
    L = s.layout
    names = (L.caption("Form2"), L.caption("Form1"))

    def both():
        wins = {w["name"]: w for w in s.visible_windows()}
        return (wins[names[0]], wins[names[1]]) if all(n in wins for n in names) else \
            (None, sorted(wins))

    return s.wait_until("the board and the status card", both, timeout=10)


def to_the_winners_box(s, board, card):
    """From the first screen to the winner's box, by the first dart; returns the box's window."""
    L = s.layout
    # Target 1: the first dart wins.
    s.click(card["id"], center(L.box("Form1", "Text3")))
    s.key("ctrl+a")
    s.type("1")
    s.click(card["id"], center(L.box("Form1", "Command2")))
    s.click(board["id"], center(L.box("Form2", "Picture1")))
    return s.wait_until("the winner's box",
                        box_named(s, "VelMora Winner", (board["id"], card["id"])), timeout=10)


def destroyed_box(s):
    s.step = "the winner's box destroyed by another client"
    L = s.layout
    s.start_game()
    wins = wait_for_game_windows(s)
    board = next(w for w in wins if w["name"] == L.caption("Form2"))
    card = next(w for w in wins if w["name"] == L.caption("Form1"))
    box = to_the_winners_box(s, board, card)
    s.run("xdotool", "windowclose", str(box["id"]))
    s.wait_until("the winner's box to be gone",
                 lambda: all(w["id"] != box["id"] for w in s.visible_windows()), timeout=5)

    # The game goes on: the windows take input again, and Exit, by its access key, asks its
    # question and ends the game.
    s.step = "Exit after the destroyed box"
    s.click(card["id"], center(L.box("Form1", "Label1")))
    s.key("alt+x")
    thanks = s.wait_until("the thank-you box after the destroyed one",
                          box_named(s, L.caption("Form2"), (board["id"], card["id"])),
                          timeout=5)
    s.answer_box("the thank-you box after the destroyed one", thanks)
    s.wait_for_end("the thank-you box")


# --- A game window destroyed by another client

def the_splash(s):
    """The splash while it shows, before the game windows come."""
    def alone():
        wins = s.visible_windows()
        return wins if len(wins) == 1 else (None, f"{len(wins)} windows")

    return s.wait_until("the splash", alone, timeout=10, interval=0.02)


def the_board(s):
    return [the_two_windows(s)[0]]


def the_card(s):
    return [the_two_windows(s)[1]]


def both_windows(s):
    return list(the_two_windows(s))


def the_board_behind_the_box(s):
    board, card = the_two_windows(s)
    to_the_winners_box(s, board, card)
    return [board]


# (name, how the game gets to the moment, and which of its windows then go): the splash
# destroyed the moment the server maps it (before the event loop runs) or while it shows; each
# game window; both at once, as a tool that clears the screen does; the board while the
# winner's box holds every window (a close box there is refused, but a destroyed window cannot
# come back).
DESTROYED = [
    ("the splash, the moment it is mapped", None),
    ("the splash, while it shows", the_splash),
    ("the board", the_board),
    ("the status card", the_card),
    ("the board and the status card together", both_windows),
    ("the board, behind the winner's box", the_board_behind_the_box),
]


def destroyed_windows(s):
    failures = []
    for name, reach in DESTROYED:
        s.step = f"destroyed: {name}"
        print(f"-- {name}", flush=True)
        try:
            if reach is None:
                at_once(s, destroy)
            else:
                s.start_game()
                targets = reach(s)
                s.run("xdotool", *[a for w in targets for a in ("windowclose", str(w["id"]))])
            gone_at = time.monotonic()
            try:
                code = s.game.wait(timeout=s.bounded(5))
            except subprocess.TimeoutExpired:
                left = sorted(w["name"] for w in s.visible_windows())
                raise Failure(f"the game still runs 5 s later, with the windows {left}") \
                    from None
            print(f"ended {time.monotonic() - gone_at:.3f} s after the destruction", flush=True)
            wrong = []
            if code != 0:
                wrong.append(f"exit status {code}, expected 0, as for a close")
            if s.game_output():
                wrong.append(f"it said {s.game_output()!r}")
            tree = s.run("xwininfo", "-root", "-tree")
            if '("velmora"' in tree:
                wrong.append("a window of the game is left: " + next(
                    line.strip() for line in tree.splitlines() if '("velmora"' in line))
            if wrong:
                failures.append(f"{name}: {'; '.join(wrong)}")
        except Failure as e:
            failures.append(f"{name}: {e}")
        s.stop(s.game, "velmora")
    if failures:
        raise Failure("destroyed windows:\n  " + "\n  ".join(failures))


# --- What Qt says while the game runs

# A name in a script none of the game's faces has: Qt's font engine says, for every face it
# tries, that the face cannot shape it.
DEVANAGARI = "देवनागरी"
FONT_NOTICE = "OpenType support missing for"


def paste(s, card, box, text):
    """Puts the text on the clipboard (xclip, which serves it until it is stopped) and pastes
    it into a box of the status card with Ctrl+V, as a player does; returns xclip's process."""
    if shutil.which("xclip") is None:
        raise Failure("xclip is not installed")
    source = s.work / "clipboard.txt"
    source.write_text(text, encoding="utf-8")
    xclip = s.start_helper("xclip", "xclip", "-selection", "clipboard", "-quiet", str(source))
    s.wait_until("xclip to own the clipboard",
                 lambda: s.run("xclip", "-selection", "clipboard", "-o", check=False) == text,
                 timeout=5)
    s.click(card["id"], center(s.layout.box("Form1", box)))
    s.key("ctrl+a", "ctrl+v")
    return xclip


def card_origin(card):
    return (card["x"], card["y"])


def devanagari_name(s, env):
    """Starts the game, pastes a Devanagari name as Player 1's and starts the match, so that
    the banner shows it; ends it by Exit. What the game said on standard error."""
    L = s.layout
    s.start_game(env=env)
    board, card = the_two_windows(s)
    xclip = paste(s, card, "Text1", DEVANAGARI)
    s.wait_screen("the pasted name", lambda shot: has_text(
        shot, inner(absolute(card_origin(card), L.box("Form1", "Text1")), 3)) or "still empty")
    s.stop(xclip, "xclip")
    s.click(card["id"], center(L.box("Form1", "Text2")))
    s.type("Bob")
    s.click(card["id"], center(L.box("Form1", "Command2")))
    banner = absolute(card_origin(card), L.box("Form1", "lblGo"))
    s.wait_screen("the name in the banner",
                  lambda shot: has_text(shot, banner, 10) or "the banner is empty")
    s.click(card["id"], center(L.box("Form1", "Label1")))
    s.key("alt+x")
    thanks = s.wait_until("the thank-you box",
                          box_named(s, L.caption("Form2"), (board["id"], card["id"])),
                          timeout=5)
    s.answer_box("the thank-you box", thanks)
    s.wait_for_end("the thank-you box")
    return s.game_output()


def qt_while_running(s):
    s.step = "a Devanagari name pasted and shown"
    said = devanagari_name(s, s.env)
    if said:
        raise Failure(f"the game said {len(said.splitlines())} lines: {said[:300]!r}")

    s.step = "the same, Qt's logging asked for"
    said = devanagari_name(s, dict(s.env, QT_LOGGING_RULES="qt.qpa.xcb=false"))
    if FONT_NOTICE not in said:
        raise Failure(f"Qt's font notices did not pass with its logging asked for: {said!r}")


def display_dies(s):
    s.step = "the X server dies under the game"
    proc, number = s.start_reporting(
        "xvfb-dying", "its display number",
        lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", "1024x768x24", "-nolisten",
                    "tcp", "-noreset"])
    s.helpers.append((proc, "the Xvfb that dies"))
    dying = dict(s.env, DISPLAY=":" + number)
    s.start_game(env=dying)
    # The game's windows, looked for on that server.
    own, s.env = s.env, dying
    try:
        the_two_windows(s)
    finally:
        s.env = own
    s.stop(proc, "the Xvfb that dies")
    try:
        code = s.game.wait(timeout=s.bounded(5))
    except subprocess.TimeoutExpired:
        raise Failure("the game still runs 5 s after its X server died") from None
    said = s.game_output().splitlines()
    if code != 1 or len(said) != 1 or "X11 connection broke" not in said[0]:
        raise Failure(f"exit status {code} and {said!r}, expected 1 and Qt's line that the "
                      "X11 connection broke")


PARTS = {"start-up": start_up, "close": close_before_the_loop, "box": destroyed_box,
         "destroyed": destroyed_windows, "qt-words": qt_while_running,
         "display-dies": display_dies}
# What a window manager changes: where the windows are, so only the parts that do not look.
UNDER_A_MANAGER = ("destroyed",)


def test(s):
    s.step = "start Xvfb"
    s.start_xvfb()
    if s.args.window_manager:
        s.step = f"start {s.args.window_manager}"
        s.start_window_manager(s.args.window_manager)
    for name in s.args.part or PARTS:
        PARTS[name](s)


def options(parser):
    parser.add_argument("--part", action="append", choices=sorted(PARTS),
                        help="run only this part (may be given again); all by default")
    parser.add_argument("--window-manager", metavar="NAME",
                        help="run under this window manager (only the parts "
                             f"{', '.join(UNDER_A_MANAGER)})")


if __name__ == "__main__":
    arguments_ = arguments(__doc__.splitlines()[0], options)
    manager = arguments_.window_manager
    if manager and set(arguments_.part or PARTS) - set(UNDER_A_MANAGER):
        sys.exit(f"--window-manager goes only with --part {', '.join(UNDER_A_MANAGER)}")
    if manager and shutil.which(manager) is None:
        print(f"SKIP: {manager} is not installed", flush=True)
        sys.exit(77)
    sys.exit(run(arguments_, test))
