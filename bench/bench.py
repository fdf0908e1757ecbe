#!/usr/bin/python3
"""The game against the toolkit's floor, side by side in one run (bench/README.md says what
each figure is and how it is taken). It prints Markdown tables and judges no figure: exit
status 0 measured, 1 could not measure, 77 a tool missing. --smoke takes every road once,
quickly, as the test suite runs it.
"""

import os
import random
import re
import select
import statistics
import subprocess
import sys
import time
from collections import defaultdict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from harness import Failure, center, die_with_parent, main, px, read_xpm  # noqa: E402

try:
    from Xlib import X, display, error
    from Xlib.ext import xtest
    from Xlib.protocol import event as xevent
except ImportError:
    print("SKIP: python3-xlib is not installed", flush=True)
    sys.exit(77)

SIDES = ("game", "floor", "label")
MAGENTA = 0xFF00FF  # the root's colour, which no program paints: a Qt window shows it until
# its first frame, as Qt gives its windows no background
FLIGHT_TWIPS = 134 * 30  # a throw moves the dart 134 steps of 30 twips to the left
FLOOR_TITLE = "VelMora floor"  # the floor's second window
# What callgrind counts, by function: every paint of a window (the game's and the floor's
# alike), the Throw handler, the board drawn whole, the splash's timer event (both game windows
# built and shown) and the floor's second window built and shown. The game's, in a rendered
# test that paints the splash, then the board and the card, and throws once.
PAINT = "QWidgetRepaintManager::paintAndFlush()"
GAME_COUNTS = {"throw": "velmora::Rules::Throw()", "grab": "QWidget::grab(QRect const&)",
               "timer": "velmora::Program::splashTimer()", "paint": PAINT}
# A floor's counts, and the calls to wait for: it runs until its second window has painted.
FLOOR_COUNTS = {"second": ("(anonymous namespace)::showSecond(QWidget*, QWidget&, bool)", 1),
                "paint": (PAINT, 2)}
RENDERED_TEST = "Board.AThrowPaintsTheDartWithItsPointOnTheBull"


def callgrind(s, name, command, function):
    """Starts command on the offscreen platform under callgrind, counting only inside function,
    each call in a file of its own. One function a run: callgrind mixes up the options of
    function names that begin alike."""
    folder = s.work / "callgrind" / name
    folder.mkdir(parents=True)
    with open(folder / "log", "wb") as log:
        proc = subprocess.Popen(
            ["valgrind", "--tool=callgrind", f"--toggle-collect={function}",
             f"--dump-after={function}", f"--callgrind-out-file={folder}/cg", *command],
            env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdin=subprocess.DEVNULL,
            stdout=log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
    s.helpers.append((proc, f"callgrind {name}"))
    return proc, folder


def instructions(s):
    """{count's name: the instructions of each call, in order}, every count run at once."""
    a = s.args
    test = [a.rendered, f"--gtest_filter={RENDERED_TEST}", f"--gtest_repeat={a.reps}"]
    runs = {k: (*callgrind(s, k, test, f), None) for k, f in GAME_COUNTS.items()}
    for side, extra in (("floor", []), ("label", ["--label"])):
        for k, (f, calls) in FLOOR_COUNTS.items():
            runs[f"{side} {k}"] = (*callgrind(s, f"{side}-{k}", [a.floor, *extra], f), calls)
    deadline = time.monotonic() + 600
    got = {}
    for name, (proc, folder, calls) in runs.items():
        while calls and len(list(folder.glob("cg.*"))) < calls and proc.poll() is None:
            if time.monotonic() > deadline:
                raise Failure(f"callgrind {name} saw too few calls in time")
            time.sleep(0.1)
        if calls:
            proc.terminate()
        if proc.wait(timeout=600) != 0 and not calls:
            raise Failure(f"callgrind {name} failed: {(folder / 'log').read_text()[-3000:]}")
        files = sorted(folder.glob("cg.*"), key=lambda p: int(p.suffix[1:]))
        got[name] = [int(re.search(r"^totals: (\d+)", f.read_text(), re.M)[1]) for f in files]
        if len(got[name]) < (calls or a.reps) or (not calls and len(got[name]) % a.reps):
            raise Failure(f"callgrind {name}: {len(got[name])} calls in {a.reps} repetitions: "
                          "renamed, inlined or no longer called?")
    if len(got["paint"]) != 3 * a.reps:
        raise Failure(f"{RENDERED_TEST} painted {len(got['paint'])} times in {a.reps} "
                      "repetitions, not 3 each (the splash, the board, the card)")
    return got


class Screen:
    """The bench's own X connection: map events as they come, pixels, XTest input."""

    def __init__(self, name):
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask, background_pixel=MAGENTA)
        self.root.clear_area(0, 0, 0, 0)
        self.atom = {n: self.d.intern_atom(n) for n in "_NET_WM_PID _NET_WM_NAME UTF8_STRING "
                     "WM_PROTOCOLS WM_DELETE_WINDOW".split()}
        self.d.sync()

    def maps(self, wait):
        """The windows mapped on the root since the last call, each with the moment its event
        was read; waits up to `wait` seconds for one."""
        if not self.d.pending_events():
            select.select([self.d], [], [], wait)
        out = []
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type == X.MapNotify:
                out.append((time.monotonic(), e.window))
        return out

    def client(self, window):
        """The program's window at or under `window` (inside a window manager's frame), with
        its title, pid and box on the screen; (None, "", 0, None) if there is none."""
        todo = [window]
        while todo:
            w = todo.pop(0)
            try:
                pid = w.get_full_property(self.atom["_NET_WM_PID"], X.AnyPropertyType)
                if pid:
                    title = w.get_full_property(self.atom["_NET_WM_NAME"],
                                                self.atom["UTF8_STRING"])
                    g, at = w.get_geometry(), self.root.translate_coords(w, 0, 0)
                    return (w, title.value.decode() if title else "", pid.value[0],
                            (at.x, at.y, g.width, g.height))
                todo += w.query_tree().children
            except error.BadWindow:
                pass  # gone already
        return None, "", 0, None

    def pixels(self, x, y, w, h):
        data = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        return [int.from_bytes(data[i:i + 3], "little") for i in range(0, len(data), 4)]

    def painted(self, box):
        """Half of three rows across the window are no longer the root's colour."""
        x, y, w, h = box
        seen = [p for row in (h // 4, h // 2, 3 * h // 4) for p in self.pixels(x, y + row, w, 1)]
        return sum(p != MAGENTA for p in seen) * 2 >= len(seen)

    def click(self, x, y):
        """The pointer to (x, y), and a press and release a moment later, at the time returned."""
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()
        time.sleep(0.05)
        clicked = time.monotonic()
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.flush()
        return clicked

    def wait_focus(self, w):
        deadline = time.monotonic() + 5
        while getattr(self.d.get_input_focus().focus, "id", 0) != w.id:
            if time.monotonic() > deadline:
                raise Failure(f"window {w.id:#x} did not take the keyboard")
            time.sleep(0.001)

    def close(self, w):
        """Asks as a window manager's close box does."""
        data = (32, [self.atom["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0])
        w.send_event(xevent.ClientMessage(window=w, client_type=self.atom["WM_PROTOCOLS"],
                                          data=data))
        self.d.flush()


def counters(pid):
    """The process's CPU ticks (utime + stime, every thread), and each thread's context
    switches: a thread that sleeps and wakes switches at least once."""
    stat = Path(f"/proc/{pid}/stat").read_text()
    ticks = sum(int(v) for v in stat[stat.rindex(")") + 2:].split()[11:13])
    return ticks, {t.name: sum(int(n) for n in re.findall(r"ctxt_switches:\s+(\d+)",
                                                         (t / "status").read_text()))
                   for t in Path(f"/proc/{pid}/task").iterdir()}


class Bench:
    def __init__(self, s):
        self.s, self.a, self.L = s, s.args, s.layout
        self.x = Screen(s.env["DISPLAY"])
        w, h, rows = read_xpm(Path(self.a.assets) / "dart32.xpm")
        self.dart = (w, h, [(y * w + x, (c[0] << 16) | (c[1] << 8) | c[2])
                            for y, row in enumerate(rows) for x, c in enumerate(row) if c])
        self.runs = 0

    def windows(self, proc, titles):
        """The program's next window, then the windows titled `titles`, once each has mapped
        and painted: {title ('' for the first): [mapped at, painted at, window, box]}."""
        shown = {}
        deadline = time.monotonic() + 10
        while len(shown) <= len(titles) or any(v[1] is None for v in shown.values()):
            if proc.poll() is not None or time.monotonic() > deadline:
                raise Failure(f"{proc.args[0]} did not show and paint {titles or 'a window'} "
                              f"(exit status {proc.poll()}, shown {sorted(shown)})")
            painting = any(v[1] is None for v in shown.values())
            for at, frame in self.x.maps(0.00025 if painting else 0.05):
                w, title, pid, box = self.x.client(frame)
                if pid == proc.pid and (not shown or title in titles):
                    shown.setdefault(title if shown else "", [at, None, w, box])
            for v in shown.values():
                if v[1] is None and self.x.painted(v[3]):
                    v[1] = time.monotonic()
        return shown

    def dart_shown(self, at, shown):
        """The moment every opaque pixel of the dart shows at `at` (shown), or most are gone."""
        w, h, opaque = self.dart
        deadline = time.monotonic() + 5
        while True:
            seen, now = self.x.pixels(*at, w, h), time.monotonic()
            same = sum(seen[i] == colour for i, colour in opaque)
            if same == len(opaque) if shown else same * 2 < len(opaque):
                return now
            if now > deadline:
                raise Failure("the dart did not " + ("show" if shown else "go"))
            time.sleep(0.00025)

    def run(self, side, fig, idle, life):
        """One run of a program: its windows, an idle period, the game's match or the floor's
        wait, then its last box; the game's returns how long it lasted."""
        self.runs += 1
        self.s.step = f"run {self.runs}, the {side}"
        titles = [self.L.caption("Form2"), self.L.caption("Form1")] if side == "game" else [
            FLOOR_TITLE]
        command = {"game": [self.a.velmora], "floor": [self.a.floor],
                   "label": [self.a.floor, "--label"]}[side]
        with open(self.s.work / f"{self.runs:02d}-{side}.log", "wb") as log:
            started = time.monotonic()
            proc = self.s.game = subprocess.Popen(  # the session's cleanup stops it
                command, env=self.s.env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, preexec_fn=die_with_parent, cwd=self.s.work)
        shown = self.windows(proc, titles)
        first, later = shown[""], [shown[t] for t in titles]
        fig["start"].append(1000 * (first[0] - started))
        fig["start painted"].append(1000 * (first[1] - started))
        fig["after"].append(1000 * (max(v[0] for v in later) - first[0]))
        fig["after painted"].append(1000 * (max(v[1] for v in later) - first[0]) - 1000)
        if idle:
            time.sleep(max(0.0, max(v[0] for v in later) + 0.5 - time.monotonic()))  # settling
            ticks, switches = counters(proc.pid)
            time.sleep(self.a.idle)
            ticks2, switches2 = counters(proc.pid)
            fig["ticks"].append(ticks2 - ticks)
            fig["wake-ups"].append(sum(n - switches.get(t, 0) for t, n in switches2.items()))
        if side == "game":
            self.match(fig, *later)
        else:  # up as long as the last game run lasted (a smoke run does not wait), then closed
            time.sleep(0 if self.a.smoke else max(0.0, started + life - time.monotonic()))
            self.x.close(later[0][2])  # which opens its box
        # The memory while the last box is up: what the end does is not counted.
        box = self.windows(proc, [])[""][2]
        self.x.wait_focus(box)
        status = Path(f"/proc/{proc.pid}/status").read_text()
        fig["memory"].append(int(re.search(r"VmHWM:\s+(\d+)", status)[1]) / 1024)
        lasted = time.monotonic() - started
        self.s.key("Return")
        if proc.wait(timeout=10) != 0:
            raise Failure(f"{proc.args[0]} ended with exit status {proc.returncode}")
        return lasted if side == "game" else life

    def match(self, fig, board, card):
        """Two names, a target out of reach, Start, the throws and retrievals, then Alt+X."""
        s, L = self.s, self.L
        self.x.wait_focus(card[2])
        for control, text in (("Text1", "ann"), ("Text2", "bob"), ("Text3", "500")):
            s.click(card[2].id, center(L.box("Form1", control)))
            s.key("ctrl+a")
            s.type(text)
        s.click(card[2].id, center(L.box("Form1", "Command2")))
        time.sleep(0.3)
        (x, y), (left, top) = board[3][:2], L.twips("Form2", "arrow")[:2]
        rest = (x + px(left - FLIGHT_TWIPS), y + px(top))
        for n in range(self.a.throws):
            for control, shown in (("Picture1", True), ("Picture2", False)):
                cx, cy = center(L.box("Form2", control))
                clicked = self.x.click(x + cx, y + cy)
                painted = self.dart_shown(rest, shown)
                if shown:
                    fig["first throw" if n == 0 else "throw"].append(1000 * (painted - clicked))
                time.sleep(0.1)
        # A click on the card's Players caption gives it the keyboard back from the board.
        s.click(card[2].id, center(L.box("Form1", "Label1")))
        self.x.wait_focus(card[2])
        s.key("alt+x")

    def rounds(self, count, idle, warm_up):
        figures = {side: defaultdict(list) for side in SIDES}
        order, life = random.Random(self.a.seed), 4.0
        # A warm-up round, not counted: the first program on a fresh server pays for its caches.
        for r in range(-1 if warm_up else 0, count):
            sides = list(SIDES)
            order.shuffle(sides)
            print(f"round {r + 1 or 'warm-up'}: {', '.join(sides)}", flush=True)
            for side in sides:
                fig = figures[side] if r >= 0 else defaultdict(list)
                life = self.run(side, fig, idle and r >= 0, life)
        return figures


def cell(values, unit, digits=1):
    m, lo, hi = statistics.median(values), min(values), max(values)
    return f"{m:.{digits}f} {unit} ({lo:.{digits}f}–{hi:.{digits}f})"


def mega(n):
    return f"{n / 1e6:.2f} M" if n >= 1e5 else f"{n / 1e3:.0f} k"


def table(f, c, idle):
    g, fl, lb = f["game"], f["floor"], f["label"]
    rows = []
    med = statistics.median

    def row(what, key, unit, judged_by=None, ratios=True):
        r = [med(g[key]) / med(s[key]) for s in (fl, lb)]
        target = ("≤ 1.1 × floor", "≤ 1.1 × label")[judged_by] if judged_by is not None else ""
        if target:
            target += ": met" if r[judged_by] <= 1.1 else ": not met"
        rows.append([what, *(cell(s[key], unit) for s in (g, fl, lb)),
                     f"{r[0]:.2f}, {r[1]:.2f}" if ratios else "", target])

    row("start → first window viewable", "start", "ms")
    row("start → first window painted", "start painted", "ms", 0)
    row("first window viewable → the next ones viewable", "after", "ms", 1)
    row("the same, painted, less 1000 ms", "after painted", "ms", ratios=False)
    row("peak resident memory while running (VmHWM at the last box)", "memory", "MiB", 1)
    if idle:
        quiet = max(g["ticks"]) == 0 and max(g["wake-ups"]) == 0
        rows.append([f"CPU ticks / wake-ups in {idle:g} s idle (the most of any run)",
                     *(f"{max(s['ticks'])} / {max(s['wake-ups'])}" for s in (g, fl, lb)), "",
                     f"0 / 0: {'met' if quiet else 'not met'}"])
    every = sorted(g["first throw"] + g["throw"])
    p99 = every[-(-99 * len(every) // 100) - 1]  # the nearest rank
    rows.append(["Throw click → dart painted, every throw", cell(every, "ms", 2), "", "",
                 f"99th percentile {p99:.2f} ms",
                 f"≤ 16 ms at the 99th percentile: {'met' if p99 <= 16 else 'not met'}"])
    first, later = med(g["first throw"]), g["throw"] and med(g["throw"])
    rows.append(["first Throw of a run / later ones",
                 f"{first:.2f} ms / " + (f"{later:.2f} ms" if later else "–"), "", "",
                 f"{first / later:.2f}" if later else "", ""])
    if c:
        whole = [t + b for t, b in zip(c["throw"], c["grab"])]
        later = med(whole[1:]) if len(whole) > 1 else whole[0]
        rows += [
            ["instructions (callgrind): the Throw handler", f"{mega(med(c['throw']))} ("
             f"{min(c['throw']) / 1e6:.2f}–{mega(max(c['throw']))})", "", "", "", ""],
            ["instructions: the handler and the board drawn whole, the first throw of the "
             "process / later", f"{mega(whole[0])} / {mega(later)}",
             f"{mega(c['floor paint'][0])} (the first paint of its window)", "",
             f"{whole[0] / later:.2f}", ""],
            ["instructions: the splash's timer event and the first paint of both windows / a "
             "second window built, shown and painted",
             f"{mega(c['timer'][0] + sum(c['paint'][1:3]))} (the event alone "
             f"{mega(c['timer'][0])})", mega(c["floor second"][0] + c["floor paint"][1]),
             mega(c["label second"][0] + c["label paint"][1]), "", ""]]
    head = ["what", "game", "floor", "floor with a label", "game / floor, / label", "target"]
    return "\n".join("| " + " | ".join(r) + " |" for r in [head, ["---"] * 6, *rows])


def bench(s):
    a = s.args
    if a.smoke:
        a.rounds, a.openbox_rounds, a.idle, a.throws, a.reps = 1, 0, 0.5, 1, 1
    cpus = len(os.sched_getaffinity(0))
    before = " ".join(f"{v:.1f}" for v in os.getloadavg())
    s.step = "counting instructions"
    counts = instructions(s)
    s.start_xvfb()
    s.env.pop("DBUS_SESSION_BUS_ADDRESS", None)  # the caller's session bus is left out
    b = Bench(s)
    runs = [("bare X", b.rounds(a.rounds, a.idle > 0, not a.smoke), counts, a.idle, a.rounds)]
    if a.openbox_rounds:
        s.step = "starting openbox"
        s.start_window_manager("openbox")
        runs.append(("under openbox, no idle periods", b.rounds(a.openbox_rounds, False, True),
                     None, 0, a.openbox_rounds))
    after = " ".join(f"{v:.1f}" for v in os.getloadavg())
    text = "\n\n".join(
        f"{what}: {n} rounds{'' if a.smoke else ' after a warm-up round'}, {a.throws} throws "
        f"a game, on {cpus} CPUs (load average {before} before, {after} after); median "
        f"(min–max), ratios of the medians\n\n{table(f, c, idle)}" for what, f, c, idle, n in runs)
    print(text, flush=True)
    if a.markdown:
        Path(a.markdown).write_text(text + "\n")


def options(p):
    p.add_argument("--floor", required=True, type=os.path.abspath, help="velmora_floor")
    p.add_argument("--rendered", required=True, type=os.path.abspath,
                   help="velmora_rendered_tests, for the counts")
    p.add_argument("--rounds", type=int, default=10)
    p.add_argument("--openbox-rounds", type=int, default=5, help="0 leaves openbox out")
    p.add_argument("--idle", type=float, default=10.0, help="seconds idle in each bare run")
    p.add_argument("--throws", type=int, default=5, help="throws in each game run")
    p.add_argument("--reps", type=int, default=10, help="repetitions of the rendered test")
    p.add_argument("--seed", type=int, default=23, help="of the shuffled order")
    p.add_argument("--markdown", help="also write the tables to this file")
    p.add_argument("--smoke", action="store_true", help="one quick round, for the test suite")


if __name__ == "__main__":
    main(__doc__.split("\n")[0], bench, options, tools=("Xvfb", "xdotool", "valgrind"),
         budget_s=3600)
