#!/usr/bin/env python3
"""VelMora end to end: a private X server, the real program, a user's clicks and keys.

The script starts its own Xvfb (by default no window manager, so every window sits exactly
where the program puts it; with --window-manager, under that manager and its decorations; with
--wayland-beside-x, with a headless weston's Wayland socket offered beside the X display, as a
Wayland desktop with XWayland offers both), runs the game as a user would, and plays a short
match with xdotool: the splash, the two names, Start, throws and retrievals, a win, Reset, a
second start and Exit with Alt+X; with --wayland-beside-x, then the game on Wayland alone,
beside a dead X display, and under a compositor that ends. What it checks is what a user sees:
window titles and geometry from the X server, and pixels of root-window screenshots. Where
things are comes from the build's layout.json.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb or no xdotool; for a case, its window
manager, weston or Qt's Wayland platform).
"""

import glob
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

from harness import (
    Failure,
    absolute,
    bold_strokes,
    center,
    green_pixels,
    has_text,
    ink_box,
    ink_inside,
    inner,
    is_blank,
    arguments,
    picture_mismatches,
    px,
    read_xpm,
    run,
    shows_picture,
    text_height,
)

# A throw moves the dart 134 steps of 30 twips to the left.
DART_FLIGHT_TWIPS = 134 * 30

# The colour a player sees in the middle of each band, from the bull outwards.
RING_COLOURS = [
    (0x00, 0x00, 0x00),  # Shape1, the black bull
    (0x00, 0x80, 0x80),  # Shape2, teal
    (0xFF, 0x00, 0x00),  # Shape3, red
    (0x00, 0x80, 0x80),  # Shape4, teal
    (0xFF, 0x00, 0x00),  # Shape5, red
    (0x00, 0x80, 0x80),  # Shape6, teal
]

WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x00)

# The scoreboard's digits are 18 points of a seven-segment face, 24 pixels tall; the green ink
# of the shortest points shown whole ("1", "4": no top or bottom bar) is 22 pixels tall.
SHORTEST_POINTS_INK = 22


def is_green(rgb):
    r, g, b = rgb
    return g >= 120 and r <= 60 and b <= 60


class Match:
    """The match, step by step: what a step finds (the windows, their places, the first
    screen), the later steps use."""

    def __init__(self, s):
        self.s = s
        self.L = s.layout
        self.SCREEN_W, self.SCREEN_H = s.screen_w, s.screen_h

        self.TEXT1 = self.card_control("Text1")  # player 1's name
        self.TEXT2 = self.card_control("Text2")  # player 2's name
        self.TEXT3 = self.card_control("Text3")  # play up until
        self.TEXT5 = self.card_control("Text5")  # player 1's total
        self.TEXT6 = self.card_control("Text6")  # player 2's total
        self.START = self.card_control("Command2")
        self.RESET = self.card_control("Command3")
        self.BANNER = self.card_control("lblGo")
        self.PLAYERS_LABEL = self.card_control("Label1")  # "Players:", takes no input
        self.CHECKS = [self.card_control(name) for name in ("Check1", "Check2", "Check3")]

        self.RETRIEVE = self.board_control("Picture2")  # the spanner
        self.THROW = self.board_control("Picture1")  # the target
        self.THROW_CAPTION = self.board_control("Label2")  # "Throw:"
        self.POINTS = self.board_control("txtScore")
        # The six circles, left of the control panel.
        self.BOARD_AREA = (0, 0, self.board_control("Frame1")[0], self.L.client("Form2")[3])
        left, top, width, height = self.L.twips("Form2", "Shape6")
        self.BOARD_CENTRE = (px(left + width / 2), px(top + height / 2))
        rest_left, rest_top, _, _ = self.L.twips("Form2", "arrow")
        self.DART_ON_BULL = (px(rest_left - DART_FLIGHT_TWIPS), px(rest_top))
        # The middle of each band along the bull's row, leftwards, with its colour.
        radii = [min(self.L.twips("Form2", f"Shape{i}")[2:]) / 15 / 2 for i in range(1, 7)]
        self.RINGS = [(0, RING_COLOURS[0])] + [
            (-int((radii[i - 1] + radii[i]) / 2), RING_COLOURS[i]) for i in range(1, 6)
        ]

        self.SPLASH_SIZE = self.L.client("KivraStart")[2:]
        self.BOARD_GEOMETRY = (self.L.caption("Form2"), *self.L.client("Form2")[2:],
                               *self.L.client("Form2")[:2])
        self.CARD_GEOMETRY = (self.L.caption("Form1"), *self.L.client("Form1")[2:],
                              *self.L.client("Form1")[:2])

        assets = Path(s.args.assets)
        self.dart = read_xpm(assets / "dart32.xpm")
        self.target = read_xpm(assets / "target32.xpm")
        self.spanner = read_xpm(assets / "spanner32.xpm")
        self.logo = read_xpm(assets / "kivra_logo.xpm")

    def card_control(self, name):
        return self.L.box("Form1", name)

    def board_control(self, name):
        return self.L.box("Form2", name)

    def card_box(self, box):
        return absolute(self.C, box)

    def board_box(self, box):
        return absolute(self.B, box)

    def no_dart_anywhere(self, shot):
        for x, y, rgb in shot.pixels(self.dart_box):
            if rgb in (WHITE, YELLOW):
                return f"dart colour {rgb} at {x},{y} on the board"
        for x, y, rgb in shot.pixels(self.beyond_board):
            if rgb != self.root_colour:
                return f"something drawn right of the board at {x},{y}: {rgb}"
        for x, y, rgb in shot.pixels(self.board_right_edge):
            if rgb in (WHITE, YELLOW):
                return f"dart colour {rgb} at the board's right edge {x},{y}"
        return True

    def throw(self, n, label):
        s = self.s
        s.step = f"throw {n} ({label})"
        s.click(self.board["id"], center(self.THROW))

        def landed(shot):
            bad, total = picture_mismatches(shot, *self.dart_at, self.dart)
            if bad:
                return f"{len(bad)} of {total} dart pixels wrong, first {bad[0]}"
            if green_pixels(shot, inner(self.board_box(self.POINTS), 2)) < 10:  # a "1" has some 40
                return "no green points on the scoreboard"
            # The points are readable: every digit whole, inside the label's border.
            whole, where = ink_inside(shot, inner(self.board_box(self.POINTS), 1), is_green)
            if not whole:
                return f"a digit's pixel lies on or past the scoreboard's edge: {where}"
            digits = ink_box(shot, inner(self.board_box(self.POINTS), 1), is_green)
            if digits[3] < SHORTEST_POINTS_INK - 1:
                return f"the points' ink is only {digits[3]} pixels tall: cut off"
            if shows_picture(shot, *self.throw_pic, self.target, 0.5):
                return "the Throw picture is still there"
            if not shows_picture(shot, *self.retrieve_pic, self.spanner, 0.9):
                return "the Retrieve spanner is not there"
            return True

        return s.wait_screen(f"the dart on the bull after throw {n}", landed)

    def retrieve(self, n):
        s = self.s
        s.step = f"retrieve after throw {n}"
        s.click(self.board["id"], center(self.RETRIEVE))

        def fetched(shot):
            if shot.region(self.board_box(self.BOARD_AREA)) != self.board_before:
                return "the board does not look as before the throw"
            if not shows_picture(shot, *self.throw_pic, self.target, 0.9):
                return "the Throw picture is not back"
            return self.no_dart_anywhere(shot)

        return s.wait_screen(f"the board cleared after throw {n}", fetched)

    def start_x(self):
        """A private X server, and what the case adds: a window manager, a Wayland socket."""
        s = self.s
        s.step = "start Xvfb"
        s.start_xvfb()
        self.game_env = None
        if s.args.window_manager:
            s.step = f"start {s.args.window_manager}"
            s.start_window_manager(s.args.window_manager)
        if s.args.wayland_beside_x:
            s.step = "start weston"
            socket, _ = s.start_weston()
            self.game_env = dict(s.env, WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
        self.root_colour = s.screenshot("empty screen").pixel(self.SCREEN_W - 1, self.SCREEN_H - 1)

    def splash(self):
        """The splash: centred, undecorated, the logo framed in black, gone after a second."""
        s = self.s
        # --- 1. The splash
        s.step = "the splash"
        s.start_game(env=self.game_env)

        def splash_up():
            wins = s.visible_windows()
            return wins[0] if len(wins) == 1 else (None, f"{len(wins)} windows: {wins}")

        splash = s.wait_until("the splash window", splash_up, timeout=15, interval=0.02)
        seen_at = time.monotonic()
        sw, sh = self.SPLASH_SIZE
        want = (sw, sh, (self.SCREEN_W - sw) // 2, (self.SCREEN_H - sh) // 2)  # 432x216+296+276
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
        # Left to no window manager, or asking it for no decorations; and no icon of its own.
        unmanaged = "Override Redirect State: yes" in s.run("xwininfo", "-id", str(splash["id"]))
        # Wine gives a Windows program's borderless popup the normal type, without decorations.
        if not (unmanaged or (undecorated and (is_splash or s.launcher()))):
            raise Failure("the splash may get a title bar: "
                          f"type {window_type.group(1) if window_type else 'none'}, "
                          f"Motif hints {motif.group(1) if motif else 'none'}, managed")
        if "_NET_WM_ICON(CARDINAL)" in props and not s.launcher():
            raise Failure("the splash carries an icon")
        if s.launcher():
            # Wine gives every window it hands to a window manager an icon, its stock one where
            # the program set none: the game's own, the target's red and yellow, must not be it.
            raw = s.run("xprop", "-id", str(splash["id"]), "-notype", "_NET_WM_ICON", "32c",
                        check=False)
            colours = {int(v) for v in re.findall(r"\d+", raw.partition("=")[2])}
            if {0xFFFF0000, 0xFFFFFF00} & colours:
                raise Failure("the splash carries the game's icon")
            if "_NET_WM_STATE_SKIP_TASKBAR" not in props and not unmanaged:
                raise Failure("the splash may get a task-bar button")
        if any(s.frame_extents(splash["id"])):
            raise Failure(f"the splash has a frame: {s.frame_extents(splash['id'])}")

        # No title bar: the window's first rows already show the logo, framed by a black line.
        sx, sy = splash["x"], splash["y"]
        logo_inside = [(x, y) for y in range(6, sh - 8) for x in range(6, sw - 8)]

        def splash_painted(shot):
            for x, y in logo_inside[::7]:
                if shot.pixel(sx + x, sy + y) != self.logo[2][y][x]:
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
        bad = [(x, y) for x, y in logo_inside if shot.pixel(sx + x, sy + y) != self.logo[2][y][x]]
        if bad:
            raise Failure(f"{len(bad)} pixels of the splash differ from the logo, "
                          f"first at {bad[0]}")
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

    def windows(self):
        """The board and the status card where the layout puts them, and the first screen."""
        s = self.s
        s.step = "the board and the status card"

        def two_windows():
            wins = s.visible_windows()
            got = sorted((w["name"], w["w"], w["h"], w["x"], w["y"]) for w in wins)
            want = sorted([self.BOARD_GEOMETRY, self.CARD_GEOMETRY])
            return wins if got == want else (None, got)

        wins = s.wait_until("the board and the status card", two_windows, timeout=5)
        self.board = next(w for w in wins if w["name"] == self.BOARD_GEOMETRY[0])
        self.card = next(w for w in wins if w["name"] == self.CARD_GEOMETRY[0])
        # Under a window manager both have real decorations, around the places the layout gives.
        board_frame = s.frame_extents(self.board["id"])
        if s.args.window_manager:
            for w in (self.board, self.card):
                left, right, top, bottom = s.frame_extents(w["id"])
                if top <= 0:
                    raise Failure(f"{w['name']} has no title bar from {s.args.window_manager}")
                print(f"{w['name']}: frame left {left}, right {right}, top {top}, bottom {bottom}",
                      flush=True)
        # The layout leaves 31 pixels between the board's inside and the card's for the board's
        # bottom border and the card's title bar; a taller title bar (metacity's is 37) covers the
        # board's bottom rows, which are then left out of the comparisons of the board.
        card_outer_top = s.outer_box(self.card["id"])[1]
        self.BOARD_AREA = (*self.BOARD_AREA[:3],
                           min(self.BOARD_AREA[3], card_outer_top - self.board["y"]))
        self.B = (self.board["x"], self.board["y"])
        self.C = (self.card["x"], self.card["y"])
        self.board_centre = (self.B[0] + self.BOARD_CENTRE[0], self.B[1] + self.BOARD_CENTRE[1])
        self.dart_at = (self.B[0] + self.DART_ON_BULL[0], self.B[1] + self.DART_ON_BULL[1])
        self.dart_size = self.dart[0]
        self.dart_box = (self.dart_at[0], self.dart_at[1], self.dart_size, self.dart_size)
        self.throw_pic = absolute(self.B, self.L.inside("Form2", "Picture1"))[:2]
        self.retrieve_pic = absolute(self.B, self.L.inside("Form2", "Picture2"))[:2]
        # Right of the board window and its frame, where the dart rests out of sight before a throw.
        self.beyond_board = (self.B[0] + self.board["w"] + board_frame[1],
                             self.B[1] + self.DART_ON_BULL[1], 40, self.dart_size)
        self.board_right_edge = (self.B[0] + self.board["w"] - 12,
                                 self.B[1] + self.DART_ON_BULL[1], 12, self.dart_size)
        def first_screen(shot):
            for dx, colour in self.RINGS:
                got = shot.pixel(self.board_centre[0] + dx, self.board_centre[1])
                if got != colour:
                    return f"board pixel {dx} from the centre is {got}, expected {colour}"
            if not shows_picture(shot, *self.throw_pic, self.target, 0.9):
                return "the Throw picture does not show the target"
            if not has_text(shot, inner(self.card_box(self.START), 6)):
                return "no caption on Start"
            if not has_text(shot, inner(self.card_box(self.TEXT3), 3), 3):
                return "no target in 'Play up until'"
            return self.no_dart_anywhere(shot)

        self.before = s.wait_screen("the first screen", first_screen)
        # Wait until nothing changes any more, so that the comparisons below see the final paint.
        prev = self.before

        def settled(shot):
            nonlocal prev
            same = shot.data == prev.data
            prev = shot
            return True if same else "still painting"

        self.before = s.wait_screen("a settled first screen", settled)
        for box, what in ((self.TEXT1, "Player 1's name"), (self.TEXT2, "Player 2's name"),
                          (self.BANNER, "the banner")):
            if not is_blank(self.before, inner(self.card_box(box), 3)):
                raise Failure(f"{what} is not empty at the start")
        if green_pixels(self.before, inner(self.board_box(self.POINTS), 2)):
            raise Failure("the scoreboard shows points before any throw")
        if has_text(self.before, self.board_box(self.THROW_CAPTION), 3):
            raise Failure("'Throw:' is not greyed before Start: the board takes input already")
        self.board_before = self.before.region(self.board_box(self.BOARD_AREA))

    def names(self):
        """Typing the names: the card has the keyboard, in Player 1's name."""
        s = self.s
        # --- 2. Names: the card has the focus in Player 1's name
        s.step = "typing the names"
        # The card opened last and comes with the keyboard: typing without a click first goes to
        # Player 1's name.
        s.wait_for_keyboard("the status card", self.card["id"])
        s.type("Ann")

        def ann_typed(shot):
            if not has_text(shot, inner(self.card_box(self.TEXT1), 3)):
                return "Player 1's name is still empty"
            if not is_blank(shot, inner(self.card_box(self.TEXT2), 3)):
                return "the typing reached Player 2's name"
            return True

        s.wait_screen("'Ann' in Player 1's name", ann_typed)
        s.key("Tab")
        s.type("Bob")

        def bob_typed(shot):
            if not has_text(shot, inner(self.card_box(self.TEXT2), 3)):
                return "Player 2's name is still empty"
            return has_text(shot, inner(self.card_box(self.TEXT1), 3)) or "Player 1's name got lost"

        s.wait_screen("'Bob' in Player 2's name", bob_typed)
        # On to "Play up until", whose drawn target Tab selects: a target out of reach of the
        # three throws of a turn, so that the match runs on until the test lowers it.
        s.key("Tab")
        s.type("500")

    def start(self):
        """Start: the banner names player 1 in bold, and the board takes input."""
        s = self.s
        # --- 3. Start
        s.step = "Start"
        s.click(self.card["id"], center(self.START))

        def started(shot):
            if not has_text(shot, self.card_box(self.BANNER), 10):
                return "the banner is empty"
            if has_text(shot, inner(self.card_box(self.START), 6), 3):
                return "Start still looks usable"
            if not has_text(shot, self.board_box(self.THROW_CAPTION), 3):
                return "'Throw:' is still greyed"
            return True

        shot = s.wait_screen("the banner and a playable board", started)
        self.banner_ann = shot.region(self.card_box(self.BANNER))
        self.target_500 = shot.region(self.card_box(self.TEXT3))  # "500", typed after a Tab
        # Wine's rasterizer greys the second pixel of a bold stem that Linux's Qt draws dark.
        bold, why = bold_strokes(shot, self.card_box(self.BANNER),
                                 dark=160 if s.launcher() else 100)
        if not bold:
            raise Failure(f"the banner's text does not look bold: {why}")
        if text_height(shot, self.card_box(self.BANNER)) < 12:
            raise Failure("the banner's text is no taller than the small captions")

    def throws(self):
        """Three throws of player 1, each retrieved; then it is player 2's go."""
        s = self.s
        # The dart is really drawn: a point just down-right of the centre shows the dart's white.
        shot = self.throw(1, "Ann")
        if not any(rgb in (WHITE, YELLOW) for _, _, rgb in
                   shot.pixels((self.board_centre[0], self.board_centre[1], 16, 16))):
            raise Failure("no dart pixels just down-right of the board's centre")
        if shot.region(self.card_box(self.TEXT5)) == self.before.region(self.card_box(self.TEXT5)):
            raise Failure("Player 1's total still shows 0 after a throw")
        first_box = self.card_box(self.CHECKS[0])
        if shot.region(first_box) == self.before.region(first_box):
            raise Failure("the first dart box is still ticked after the first throw")
        if shot.region(self.card_box(self.BANNER)) != self.banner_ann:
            raise Failure("the banner changed during Ann's turn")
        self.retrieve(1)
        self.throw(2, "Ann")
        self.retrieve(2)
        shot = self.throw(3, "Ann")

        def bob_to_play(shot):
            if shot.region(self.card_box(self.BANNER)) == self.banner_ann:
                return "the banner still names player 1"
            return has_text(shot, self.card_box(self.BANNER), 10) or "the banner is empty"

        shot = s.wait_screen("the banner to name player 2 after three throws", bob_to_play)
        self.banner_bob = shot.region(self.card_box(self.BANNER))
        for i, box in enumerate(self.CHECKS, 1):
            if shot.region(self.card_box(box)) != self.before.region(self.card_box(box)):
                raise Failure(f"dart box {i} is not ticked again for the new turn")
        if shot.region(self.card_box(self.TEXT6)) != self.before.region(self.card_box(self.TEXT6)):
            raise Failure("Player 2's total changed during player 1's turn")
        self.retrieve(3)

    def win(self):
        """A win: the target down to 1, and player 2 throws into the winner's box."""
        s = self.s
        # --- 5. A win: the target down to 1, and player 2 throws
        s.step = "the win"
        s.click(self.card["id"], center(self.TEXT3))
        s.key("ctrl+a")
        s.type("1")
        s.click(self.board["id"], center(self.THROW))

        def winner_box():
            for w in s.visible_windows():
                if w["name"] == "VelMora Winner":
                    return w
            return None

        box = s.wait_until("the winner's box", winner_box, timeout=10)
        s.answer_box("the winner's box", box)
        s.wait_until("the winner's box to go",
                     lambda: all(w["id"] != box["id"] for w in s.visible_windows()), timeout=5)

        def after_win(shot):
            if not has_text(shot, inner(self.card_box(self.START), 6), 3):
                return "Start is not usable again after the win"
            total = self.card_box(self.TEXT6)
            if shot.region(total) == self.before.region(total):
                return "Player 2's total still shows 0"
            bad, _ = picture_mismatches(shot, *self.dart_at, self.dart)
            return "the winning dart is not on the bull" if bad else True

        s.wait_screen("the card after the win", after_win)

    def reset(self):
        """Reset: names, totals and board cleared, and no throw before Start."""
        s = self.s
        # --- 6. Reset
        s.step = "Reset"
        s.click(self.card["id"], center(self.RESET))

        def reset(shot):
            for box, what in ((self.TEXT1, "Player 1's name"), (self.TEXT2, "Player 2's name")):
                if not is_blank(shot, inner(self.card_box(box), 3)):
                    return f"{what} is not empty"
            for box, what in ((self.TEXT5, "Player 1's total"), (self.TEXT6, "Player 2's total")):
                if shot.region(self.card_box(box)) != self.before.region(self.card_box(box)):
                    return f"{what} does not show 0 as at the start"
            if green_pixels(shot, inner(self.board_box(self.POINTS), 2)):
                return "the scoreboard still shows points"
            if shot.region(self.board_box(self.BOARD_AREA)) != self.board_before:
                return "the board is not clear"
            if not shows_picture(shot, *self.throw_pic, self.target, 0.9):
                return "the Throw picture is not back"
            if shows_picture(shot, *self.retrieve_pic, self.spanner, 0.5):
                return "the Retrieve spanner is still there"
            if has_text(shot, self.board_box(self.THROW_CAPTION), 3):
                return "the board still takes input"
            if not has_text(shot, inner(self.card_box(self.START), 6), 3):
                return "Start is not usable"
            return True

        after_reset = s.wait_screen("the reset card and board", reset)
        # The board takes no throw before Start.
        s.click(self.board["id"], center(self.THROW))
        time.sleep(0.5)
        shot = s.screenshot("a throw before Start")
        if shot.region(self.board_box(self.BOARD_AREA)) != self.board_before:
            raise Failure("a click on Throw before Start threw a dart")
        if shot.region(self.card_box(self.TEXT5)) != after_reset.region(self.card_box(self.TEXT5)):
            raise Failure("a click on Throw before Start counted points")

    def second_match(self):
        """A second match, the names the other way round."""
        s = self.s
        # --- 7. A second match: the names the other way round, and a target out of reach
        s.step = "the second match"
        s.click(self.card["id"], center(self.TEXT1))
        s.type("Bob")
        s.key("Tab")
        s.type("Ann")
        s.click(self.card["id"], center(self.TEXT3))
        s.key("ctrl+a")
        s.type("500")
        s.wait_screen("the names of the second match",
                      lambda shot: (has_text(shot, inner(self.card_box(self.TEXT1), 3)) and
                                    has_text(shot, inner(self.card_box(self.TEXT2), 3)))
                      or "names missing")
        s.click(self.card["id"], center(self.START))

        def restarted(shot):
            # The banner shows what Player 1's name box holds: exactly the earlier "Bob's go".
            if shot.region(self.card_box(self.BANNER)) != self.banner_bob:
                return "the banner does not read as the earlier 'Bob's go'"
            if shot.region(self.card_box(self.TEXT3)) != self.target_500:
                return "'Play up until' does not show 500 as in the first match"
            if has_text(shot, inner(self.card_box(self.START), 6), 3):
                return "Start still looks usable"
            return True

        s.wait_screen("the second start", restarted)
        self.throw(1, "second match, Bob")

    def exit(self):
        """Exit with Alt+X: the thank-you box, then nothing of the game is left."""
        s = self.s
        # --- 8. Exit with Alt+X
        s.step = "Exit"
        s.click(self.card["id"], center(self.PLAYERS_LABEL))
        s.wait_for_keyboard("the status card", self.card["id"])
        s.key("alt+x")

        def exit_box():
            for w in s.visible_windows():
                if w["name"] == "Kivra VelMora" and w["id"] != self.board["id"]:
                    return w
            return None

        box = s.wait_until("the thank-you box", exit_box, timeout=10)
        s.answer_box("the thank-you box", box)
        s.wait_for_end("the thank-you box")
        left = s.run("xdotool", "search", "--pid", str(s.game.pid), check=False).split()
        tree = s.run("xwininfo", "-root", "-children")
        if left or '("velmora"' in tree:
            raise Failure(f"windows of the game remain after its end: {left or tree}")
        shot = s.screenshot("after the end")
        for box in (absolute(self.B, (0, 0, self.board["w"], self.board["h"])),
                    absolute(self.C, (0, 0, self.card["w"], self.card["h"]))):
            if any(rgb != self.root_colour for _, _, rgb in shot.pixels(box)):
                raise Failure("something of the game is still drawn after its end")

    def wayland_alone(self):
        """Wayland alone: the game runs natively and says once who places its windows."""
        s = self.s
        if not s.args.wayland_beside_x:
            return
        s.step = "Wayland alone"
        wayland_only = {k: v for k, v in self.game_env.items() if k != "DISPLAY"}
        s.start_game(env=wayland_only)
        note = "the compositor places the windows"
        s.wait_until("the note on Wayland", lambda: note in s.game_output(), timeout=10)
        time.sleep(1.0)  # long enough to show the windows, or to say it twice
        s.check_game_running()
        if s.game_output().count(note) != 1:
            raise Failure(f"the note is not said once: {s.game_output()!r}")
        s.stop(s.game, "velmora")

    def dead_x_beside_wayland(self):
        """An X display that cannot be reached beside the compositor: Wayland, as alone."""
        s = self.s
        if not s.args.wayland_beside_x:
            return
        s.step = "a dead X display beside Wayland"
        note = "the compositor places the windows"
        s.start_game(env=dict(self.game_env, DISPLAY=":139"))
        s.wait_until("the note on Wayland", lambda: note in s.game_output(), timeout=10)
        time.sleep(1.0)
        s.check_game_running()
        said = s.game_output().splitlines()
        if len(said) != 1 or note not in said[0]:
            raise Failure(f"not the Wayland note alone: {s.game_output()!r}")
        s.stop(s.game, "velmora")

    def compositor_dies(self):
        """The compositor ended under the game, as each signal ends it: Qt's line that the
        connection broke, once (two of its threads find the connection broken, and may both
        say so), and a failure's exit status. Twice over for each signal: the two threads
        race, and either order must give one line."""
        s = self.s
        if not s.args.wayland_beside_x:
            return
        note = "the compositor places the windows"
        broke = "The Wayland connection broke. Did the Wayland compositor die?"
        for signum in COMPOSITOR_ENDS:
            for attempt in (1, 2):
                name = f"weston-{signum.name}-{attempt}"
                s.step = f"the compositor ended by {signum.name} under the game ({attempt})"
                socket, weston = s.start_weston(name=name)
                env = {k: v for k, v in self.game_env.items() if k != "DISPLAY"}
                s.start_game(env=dict(env, WAYLAND_DISPLAY=socket))
                s.wait_until("the note on Wayland", lambda: note in s.game_output(), timeout=10)
                time.sleep(0.3)  # the windows shown, both threads at the connection
                s.check_game_running()
                weston.send_signal(signum)
                weston.wait(timeout=s.bounded(5))
                try:
                    code = s.game.wait(timeout=s.bounded(5))
                except subprocess.TimeoutExpired:
                    raise Failure(f"the game still runs 5 s after {name} ended") from None
                said = s.game_output().splitlines()
                if code <= 0 or said[1:] != [broke]:
                    raise Failure(f"exit status {code} and {said!r}, expected a failure's and "
                                  f"the note, then {broke!r} once")


# What may end a compositor: the session's end (TERM), Ctrl+C in its terminal (INT), and a kill
# that leaves it no last word to its clients (KILL).
COMPOSITOR_ENDS = (signal.SIGTERM, signal.SIGINT, signal.SIGKILL)


def play(s):
    match = Match(s)
    for step in (match.start_x, match.splash, match.windows, match.names, match.start,
                 match.throws, match.win, match.reset, match.second_match, match.exit,
                 match.wayland_alone, match.dead_x_beside_wayland, match.compositor_dies):
        step()


def options(parser):
    parser.add_argument("--window-manager", metavar="NAME",
                        help="play under this window manager (openbox, metacity)")
    parser.add_argument("--wayland-beside-x", action="store_true",
                        help="offer a headless weston's Wayland socket beside the X display")


def needs(args):
    """What the case needs besides Xvfb and xdotool: where it is missing, the case is skipped."""
    if args.window_manager and shutil.which(args.window_manager) is None:
        return f"{args.window_manager} is not installed"
    if args.wayland_beside_x:
        if shutil.which("weston") is None:
            return "weston is not installed"
        # Without Qt's Wayland platform, Qt could not choose Wayland: the case would not be real.
        if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
            return "qt6-wayland is not installed"
    return None


if __name__ == "__main__":
    arguments_ = arguments(__doc__.splitlines()[1], options)
    missing = needs(arguments_)
    if missing:
        print(f"SKIP: {missing}", flush=True)
        sys.exit(77)
    sys.exit(run(arguments_, play))
