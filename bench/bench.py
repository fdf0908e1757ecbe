#!/usr/bin/python3
"""The game against the toolkit's floor, side by side in one run (bench/README.md says what
each figure is and how it is taken). It prints Markdown tables, each judged row met or missed;
exit status 0 measured (with --judge: and every target met), 1 could not measure, 2 a target
missed (--judge), 77 a tool missing. --smoke takes the roads once, quickly, as the test suite
runs it, and judges nothing.
"""

import configparser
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
from harness import Failure, arguments, center, die_with_parent, px, read_xpm, run  # noqa: E402

try:
    from Xlib import X, display, error
    from Xlib.ext import xtest
    from Xlib.protocol import event as xevent
except ImportError:
    print("SKIP: python3-xlib is not installed", flush=True)
    sys.exit(77)

SIDES = ("game", "floor")
FLOOR_TITLES = ["VelMora floor board", "VelMora floor"]  # its board and its card, as the game's
MAGENTA = 0xFF00FF  # the root's colour, which no program paints: a Qt window shows it until
# its first frame, as Qt gives its windows no background
SPLASH_S = 1.0  # the splash's timer, in both programs
FRAME_MS = 16  # a frame: less than this a player does not see
MEMORY_MIB = 2.5  # what the game may hold more than the floor (bench/README.md says why)
SETTLE_S = 3.0  # from the windows' first frames to the start of an idle period
FLIGHT_TWIPS = 134 * 30  # a throw moves the dart 134 steps of 30 twips to the left
# What callgrind counts, by function: every paint of a window (the game's and the floor's
# alike), the Throw handler, the board drawn whole, the splash's timer event (both game windows
# built and shown) and the floor's. The game's, in a rendered test that paints the splash, then
# the board and the card, and throws once.
PAINT = "QWidgetRepaintManager::paintAndFlush()"
GAME_COUNTS = {"throw": "velmora::Rules::Throw()", "grab": "QWidget::grab(QRect const&)",
               "timer": "velmora::Program::splashTimer()", "paint": PAINT}
# The floor's counts, and the calls to wait for: it runs until its two windows have painted.
FLOOR_COUNTS = {"timer": ("(anonymous namespace)::showGame(QWidget*)", 1), "paint": (PAINT, 3)}
RENDERED_TEST = "Board.AThrowPaintsTheDartWithItsPointOnTheBull"
MISSED = []  # the rows whose target was missed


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
    for k, (f, calls) in FLOOR_COUNTS.items():
        runs[f"floor {k}"] = (*callgrind(s, f"floor-{k}", [a.floor], f), calls)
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
    """The bench's own X connection: windows made and mapped as they come, pixels, XTest."""

    def __init__(self, name):
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask, background_pixel=MAGENTA)
        self.root.clear_area(0, 0, 0, 0)
        self.atom = {n: self.d.intern_atom(n) for n in "_NET_WM_PID _NET_WM_NAME UTF8_STRING "
                     "WM_PROTOCOLS WM_DELETE_WINDOW AT_SPI_BUS".split()}
        self.made = {}  # window id: (when its CreateNotify was read, whether override-redirect)
        self.d.sync()

    def maps(self, wait):
        """The windows mapped on the root since the last call, each with the moment its event
        was read; waits up to `wait` seconds for one. Notes when each window was made."""
        if not self.d.pending_events():
            select.select([self.d], [], [], wait)
        out = []
        while self.d.pending_events():
            e, now = self.d.next_event(), time.monotonic()
            if e.type == X.MapNotify:
                out.append((now, e.window))
            elif e.type == X.CreateNotify:
                self.made[e.window.id] = (now, bool(e.override))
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

    def accessibility_bus(self):
        """The accessibility bus's address, as its launcher puts it on the root ('' if none):
        where Qt finds it on X, and turns its bridge on."""
        value = self.root.get_full_property(self.atom["AT_SPI_BUS"], X.AnyPropertyType)
        return value.value.decode() if value else ""


def service(folder, name):
    """The command D-Bus starts for a service, from its file; None if it is not installed."""
    path = Path("/usr/share/dbus-1") / folder / f"{name}.service"
    parser = configparser.ConfigParser(interpolation=None)
    parser.read(path)
    command = parser.get("D-BUS Service", "Exec", fallback="").split()
    return command if command and os.access(command[0], os.X_OK) else None


class Accessibility:
    """A desktop's accessibility stack on the bench's session bus, started and stopped by the
    bench: at-spi2-core's bus launcher, which puts the bus's address on the root window (a Qt
    program on X that finds it there turns its bridge on), and the registry."""

    def __init__(self, s, x):
        self.s, self.x, self.procs, self.address = s, x, [], ""

    def names(self, address):
        """{connection: pid} of a bus."""
        def call(method, *args):
            return self.s.run("dbus-send", f"--bus={address}", "--print-reply=literal",
                              "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              f"org.freedesktop.DBus.{method}", *args, check=False)
        names = {}
        for name in re.findall(r":\d+\.\d+", call("ListNames")):
            pid = re.search(r"uint32 (\d+)", call("GetConnectionUnixProcessID", f"string:{name}"))
            names[name] = int(pid[1]) if pid else 0
        return names

    def start(self):
        self.s.step = "starting the accessibility bus"
        launcher = self.s.start_helper("at-spi-bus-launcher",
                                       *service("services", "org.a11y.Bus"), "--launch-immediately")
        self.s.wait_until("the accessibility bus's address on the root",
                          lambda: self.x.accessibility_bus(), game_runs=False)
        self.address = self.x.accessibility_bus()
        registry = self.s.start_helper(
            "at-spi2-registryd", *service("accessibility-services", "org.a11y.atspi.Registry"))
        self.s.wait_until("the registry on the accessibility bus",
                          lambda: registry.pid in self.names(self.address).values(),
                          game_runs=False)
        self.procs = [(launcher, "at-spi-bus-launcher"), (registry, "at-spi2-registryd")]

    def stop(self):
        for proc, name in reversed(self.procs):
            self.s.stop(proc, name)
            self.s.helpers.remove((proc, name))
        self.procs, self.address = [], ""
        self.s.wait_until("the accessibility bus's address to go",
                          lambda: not self.x.accessibility_bus(), game_runs=False)

    def check(self, pid):
        """The program's bridge is on the bus when the bus is up."""
        if self.address:
            self.s.wait_until(f"process {pid} on the accessibility bus",
                              lambda: pid in self.names(self.address).values(), timeout=5)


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
        self.accessibility = Accessibility(s, self.x)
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
        """One run of a program: its splash and windows, an idle period, the game's match or
        the floor's wait as long as the last match (`life`), then its last box; returns how
        long the match lasted."""
        self.runs += 1
        self.s.step = f"run {self.runs}, the {side}"
        titles = [self.L.caption("Form2"), self.L.caption("Form1")] if side == "game" else (
            FLOOR_TITLES)
        command = [self.a.velmora] if side == "game" else [self.a.floor]
        self.x.made.clear()
        with open(self.s.work / f"{self.runs:02d}-{side}.log", "wb") as log:
            started = time.monotonic()
            proc = self.s.game = subprocess.Popen(  # the session's cleanup stops it
                command, env=self.s.env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, preexec_fn=die_with_parent, cwd=self.s.work)
        shown = self.windows(proc, titles)
        first, later = shown[""], [shown[t] for t in titles]
        # The splash's timer starts as the splash is made, a fraction of a millisecond before
        # its window is: from that window's CreateNotify, its second is up 1 s later.
        made, bypasses = self.x.made.get(first[2].id, (None, False))
        if made is None or not bypasses:
            raise Failure(f"{command[0]}'s first window is no splash: not made on the root "
                          "before it mapped, or left to the window manager")
        fig["start"].append(1000 * (first[1] - started))
        fig["after"].append(1000 * (max(v[1] for v in later) - made - SPLASH_S))
        self.accessibility.check(proc.pid)
        if idle:
            time.sleep(max(0.0, max(v[1] for v in later) + SETTLE_S - time.monotonic()))
            ticks, switches = counters(proc.pid)
            time.sleep(idle)
            ticks2, switches2 = counters(proc.pid)
            fig["ticks"].append(ticks2 - ticks)
            fig["wake-ups"].append(sum(n - switches.get(t, 0) for t, n in switches2.items()))
        playing = time.monotonic()
        if side == "game":
            self.match(fig, *later)
        else:  # up as long as the last match lasted (a smoke run does not wait), then closed
            time.sleep(0 if self.a.smoke else life)
            self.x.close(later[1][2])  # the card, which opens its box
        # The memory while the last box is up: what the end does is not counted.
        box = self.windows(proc, [])[""][2]
        self.x.wait_focus(box)
        status = Path(f"/proc/{proc.pid}/status").read_text()
        fig["memory"].append(int(re.search(r"VmHWM:\s+(\d+)", status)[1]) / 1024)
        lasted = time.monotonic() - playing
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

    def rounds(self, what):
        """A warm-up round that counts for nothing (the first program of a desktop pays for
        what the server, the buses and the caches do once), then the rounds, each in an order
        shuffled afresh; the first counted one with an idle period."""
        print(f"{what}:", flush=True)
        figures = {side: defaultdict(list) for side in SIDES}
        order, life = random.Random(self.a.seed), 3.0
        for r in range(0 if self.a.smoke else -1, self.a.rounds):
            sides = list(SIDES)
            order.shuffle(sides)
            print(f"  round {r + 1 or 'warm-up'}: {', '.join(sides)}", flush=True)
            for side in sides:
                fig = figures[side] if r >= 0 else defaultdict(list)
                life = self.run(side, fig, self.a.idle if r == 0 else 0, life)
        return figures


def cell(values, unit, digits=1):
    m, lo, hi = statistics.median(values), min(values), max(values)
    return f"{m:.{digits}f} {unit} ({lo:.{digits}f}–{hi:.{digits}f})"


def mega(n):
    return f"{n / 1e6:.2f} M" if n >= 1e5 else f"{n / 1e3:.0f} k"


def verdict(what, where, met, smoke):
    if smoke:
        return "not judged"
    if not met:
        MISSED.append(f"{what}, {where}")
    return "met" if met else "**missed**"


def table(desktops, bus, smoke):
    """One row a figure, the desktops side by side: game, floor, the difference, the verdict."""
    med = statistics.median
    runs = [(f"{where}, {bus}", f) for where, f in desktops.items()]
    rows = []

    def row(what, key, unit, target, allowed):
        r = [what]
        for where, f in runs:
            g, fl = f["game"][key], f["floor"][key]
            over = med(g) - med(fl)
            r += [cell(g, unit), cell(fl, unit), f"{over:+.1f} {unit} ({med(g) / med(fl):.2f} ×)",
                  verdict(what, where, over <= allowed, smoke)]
        rows.append(r + [target])

    row("start → splash painted", "start", "ms", f"game ≤ floor + {FRAME_MS} ms", FRAME_MS)
    row(f"splash's {SPLASH_S * 1000:.0f} ms up → both windows painted", "after", "ms",
        f"game ≤ floor + {FRAME_MS} ms", FRAME_MS)
    row("peak resident memory (VmHWM at the last box)", "memory", "MiB",
        f"game ≤ floor + {MEMORY_MIB} MiB", MEMORY_MIB)
    if all(f["game"]["wake-ups"] for _, f in runs):
        r = ["CPU ticks / wake-ups idle (the most of any run)"]
        for where, f in runs:
            (gt, gw), (ft, fw) = ((max(f[side]["ticks"]), max(f[side]["wake-ups"]))
                                  for side in SIDES)
            r += [f"{gt} / {gw}", f"{ft} / {fw}", f"{gw - fw:+d} wake-ups",
                  verdict("idle", where, gw <= fw, smoke)]
        rows.append(r + ["game's wake-ups ≤ floor's"])
    r = ["Throw click → dart painted, every throw"]
    for where, f in runs:
        every = sorted(f["game"]["first throw"] + f["game"]["throw"])
        p99 = every[-(-99 * len(every) // 100) - 1]  # the nearest rank
        first, later = med(f["game"]["first throw"]), f["game"]["throw"]
        r += [f"99th percentile {p99:.2f} ms, median {cell(every, 'ms', 2)}", "",
              f"first of a run {first:.2f} ms" + (f", later {med(later):.2f} ms" if later else ""),
              verdict("throw", where, p99 <= FRAME_MS, smoke)]
    rows.append(r + [f"≤ {FRAME_MS} ms at the 99th percentile"])
    head = ["what"]
    for where in desktops:
        head += [f"{where}: game", "floor", "game − floor (game / floor)", "verdict"]
    head.append("target")
    return "\n".join("| " + " | ".join(r) + " |" for r in [head, ["---"] * len(head), *rows])


def counts_table(c):
    med = statistics.median
    whole = [t + b for t, b in zip(c["throw"], c["grab"])]
    later = med(whole[1:]) if len(whole) > 1 else whole[0]
    rows = [
        ["the splash's first paint", mega(c["paint"][0]), mega(c["floor paint"][0])],
        ["the splash's timer event, and the first paint of both windows",
         f"{mega(c['timer'][0] + sum(c['paint'][1:3]))} (the event alone {mega(c['timer'][0])})",
         f"{mega(c['floor timer'][0] + sum(c['floor paint'][1:3]))} (the event alone "
         f"{mega(c['floor timer'][0])})"],
        ["the Throw handler", f"{mega(med(c['throw']))} ({min(c['throw']) / 1e6:.2f}–"
         f"{mega(max(c['throw']))})", ""],
        ["the handler and the board drawn whole, the first throw of the process / later",
         f"{mega(whole[0])} / {mega(later)}", ""]]
    head = ["instructions (callgrind, offscreen)", "game", "floor"]
    return "\n".join("| " + " | ".join(r) + " |" for r in [head, ["---"] * 3, *rows])


def bench(s):
    a = s.args
    if a.smoke:
        a.rounds, a.idle, a.throws, a.reps = 1, 0.5, 1, 1
    cpus = len(os.sched_getaffinity(0))
    before = " ".join(f"{v:.1f}" for v in os.getloadavg())
    s.step = "counting instructions"
    counts = instructions(s)
    s.start_xvfb()
    # The bench's own session bus, as every desktop has one; no settings daemon to start.
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        s.env.pop(name, None)
    s.env["GSETTINGS_BACKEND"] = "memory"
    s.start_session_bus()
    b = Bench(s)
    # Both desktops with the accessibility stack up and without it, in an order that starts or
    # stops one thing at each step.
    on, off = {}, {}
    b.accessibility.start()
    on["bare X"] = b.rounds("bare X, accessibility on")
    b.accessibility.stop()
    off["bare X"] = b.rounds("bare X, accessibility off")
    if not a.smoke:
        s.step = "starting openbox"
        s.start_window_manager("openbox")
        off["openbox"] = b.rounds("openbox, accessibility off")
        b.accessibility.start()
        on["openbox"] = b.rounds("openbox, accessibility on")
    after = " ".join(f"{v:.1f}" for v in os.getloadavg())
    text = "\n\n".join([
        f"{a.rounds} rounds a desktop{'' if a.smoke else ' after a warm-up round'}, {a.throws} "
        f"throws a game, idle {a.idle:g} s, on {cpus} CPUs (load average {before} before, "
        f"{after} after); median (min–max), the difference and the ratio of the medians.",
        "With the accessibility bus (at-spi-bus-launcher and at-spi2-registryd on the bench's "
        "session bus):", table(on, "accessibility on", a.smoke),
        "Without it (the session bus alone):", table(off, "accessibility off", a.smoke),
        counts_table(counts)])
    print(text, flush=True)
    if a.markdown:
        Path(a.markdown).write_text(text + "\n")
    if MISSED:
        print("missed: " + "; ".join(MISSED), flush=True)


def options(p):
    p.add_argument("--floor", required=True, type=os.path.abspath, help="velmora_floor")
    p.add_argument("--rendered", required=True, type=os.path.abspath,
                   help="velmora_rendered_tests, for the counts")
    p.add_argument("--rounds", type=int, default=8, help="rounds on each desktop")
    p.add_argument("--idle", type=float, default=45.0,
                   help="seconds idle in each desktop's first round (0 leaves it out)")
    p.add_argument("--throws", type=int, default=5, help="throws in each game run")
    p.add_argument("--reps", type=int, default=10, help="repetitions of the rendered test")
    p.add_argument("--seed", type=int, default=23, help="of the shuffled order")
    p.add_argument("--markdown", help="also write the tables to this file")
    p.add_argument("--judge", action="store_true", help="exit status 2 when a target is missed")
    p.add_argument("--smoke", action="store_true", help="one quick round, for the test suite")


if __name__ == "__main__":
    args = arguments(__doc__.split("\n")[0], options)
    if not (service("services", "org.a11y.Bus") and
            service("accessibility-services", "org.a11y.atspi.Registry")):
        print("SKIP: at-spi2-core is not installed", flush=True)
        sys.exit(77)
    status = run(args, bench, tools=("Xvfb", "xdotool", "valgrind", "dbus-daemon"),
                 needed=("xwininfo", "xprop", "import", "convert", "dbus-send"), budget_s=3600)
    sys.exit(2 if status == 0 and args.judge and MISSED else status)
