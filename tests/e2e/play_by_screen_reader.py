#!/usr/bin/env python3
"""VelMora through a screen reader: a whole match played through AT-SPI alone.

The script starts its own Xvfb, its own D-Bus session bus and accessibility bus (at-spi2-core's
bus launcher and registry), turns the screen reader flag on as a screen reader does, and runs
the game. Then, with python3-pyatspi and nothing else — no mouse, no keys — it finds every
control by role and name, types both names through the editable-text interface, presses Start,
Throw and Retrieve, reads the points, the totals and the turn banner as text, follows the
text-changed events a screen reader hears, lowers the target, reads the winner's alert and
dismisses it, and ends with Exit, after which the game must end by itself with status 0.

With --wayland the game runs on Wayland alone, in a weston that draws into a window covering
the private X server's screen and takes that server's keyboard as its own, as a Wayland desktop
has one. Player 1's name is then typed on that keyboard, into the status card, which the
compositor gave the focus as it opened last; the rest goes through AT-SPI as on X. Exit is the
only normal end there, the one a sanitized build's leak check judges a Wayland session by.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, no dbus-daemon, no at-spi2-core or no
python3-pyatspi; with --wayland, no weston, no xdotool or no Qt Wayland platform).
"""

import configparser
import glob
import importlib.util
import os
import re
import shutil
from pathlib import Path

from harness import SKIP, Failure, arguments, run

SERVICES = Path("/usr/share/dbus-1")
BOARD = "Kivra VelMora"
CARD = "Kivra VelMora Status Card"


def service_program(folder, name):
    """The program D-Bus would start for a service name, from its service file."""
    path = SERVICES / folder / f"{name}.service"
    if not path.exists():
        return None
    service = configparser.ConfigParser(interpolation=None)
    service.read(path)
    program = service.get("D-BUS Service", "Exec", fallback="").split()
    return program if program and os.access(program[0], os.X_OK) else None


def bus_launcher():
    return service_program("services", "org.a11y.Bus")


def registry():
    return service_program("accessibility-services", "org.a11y.atspi.Registry")


class Bus:
    """Plain calls on one D-Bus bus, through GLib's own client."""

    def __init__(self, address):
        from gi.repository import Gio

        self.Gio = Gio
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, name, path, interface, method, args=None, timeout_ms=3000):
        reply = self.connection.call_sync(name, path, interface, method, args, None,
                                          self.Gio.DBusCallFlags.NONE, timeout_ms, None)
        return reply.unpack() if reply is not None else ()

    def owner_pid(self, name):
        from gi.repository import GLib

        try:
            return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                             GLib.Variant("(s)", (name,)))[0]
        except Exception:  # noqa: BLE001 - no owner yet
            return None

    def close(self):
        self.connection.close_sync(None)


class ScreenReader:
    """What the test knows of the game through AT-SPI: its accessible objects, found by role
    and name, and the text-changed events it has heard."""

    def __init__(self, session):
        import pyatspi
        from gi.repository import GLib

        self.s = session
        self.pyatspi = pyatspi
        self.GError = GLib.GError
        self.context = GLib.MainContext.default()
        self.heard = []  # (object's name, "insert" or "delete", text)
        pyatspi.Registry.registerEventListener(self.hear, "object:text-changed")

    def hear(self, event):
        try:
            name = event.source.name
        except Exception:  # noqa: BLE001 - an object that went in the meantime
            name = "?"
        kind = event.type.split(":")[-1]
        self.heard.append((name, kind, str(event.any_data)))

    def pump(self):
        """Delivers the events that have arrived."""
        while self.context.iteration(False):
            pass

    def app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.name == "VelMora":
                return child
        return None

    def tree(self, root=None):
        """Every accessible object under the game's application object, depth first."""
        found = []

        def walk(obj):
            found.append(obj)
            for i in range(obj.childCount):
                child = obj.getChildAtIndex(i)
                if child is not None:
                    walk(child)

        root = root or self.app()
        if root is not None:
            walk(root)
        return found

    def role(self, name):
        """The role a name such as "push button" stands for: compared as a role, since
        at-spi2-core 2.56 names the push button's "button"."""
        return getattr(self.pyatspi, "ROLE_" + name.upper().replace(" ", "_"))

    def find(self, role, name, root=None):
        hits = [o for o in self.tree(root) if o.getRole() == self.role(role) and o.name == name]
        if len(hits) > 1:
            raise Failure(f"{len(hits)} objects are a {role} named {name!r}")
        return hits[0] if hits else None

    def need(self, role, name, root=None, timeout=10):
        return self.wait(f"a {role} named {name!r}",
                         lambda: self.find(role, name, root) or (None, "not in the tree"),
                         timeout)

    def wait(self, what, probe, timeout=10):
        def pumped():
            self.pump()
            try:
                return probe()
            except self.GError as e:
                # An object that went while the tree was read, as a closing box does: read
                # the tree again.
                return (None, f"the tree changed while it was read: {e}")

        return self.s.wait_until(what, pumped, timeout=timeout, interval=0.05)

    # --- reading and acting, as a screen reader does

    def states(self, obj):
        return {self.pyatspi.stateToString(s) for s in obj.getState().getStates()}

    def text(self, obj):
        return obj.queryText().getText(0, -1)

    def actions(self, obj):
        try:
            action = obj.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def act(self, obj, name):
        names = self.actions(obj)
        if name not in names:
            raise Failure(f"{obj.getRoleName()} {obj.name!r} offers no {name} (only {names})")
        obj.queryAction().doAction(names.index(name))

    def type_into(self, obj, text):
        obj.queryEditableText().setTextContents(text)

    def heard_text(self, name, kind, text):
        self.pump()
        return (name, kind, text) in self.heard


def start_accessibility(s):
    """Xvfb, a session bus and an accessibility bus with its registry, all the test's own, with
    the screen reader flag on; this process talks to the same buses as the game. Returns the
    session bus and the accessibility bus."""
    s.step = "start Xvfb"
    s.start_xvfb()
    # The game's bridge reaches the accessibility bus through this session bus alone.
    for name in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "GSETTINGS_BACKEND"):
        s.env.pop(name, None)
    s.env["GSETTINGS_BACKEND"] = "memory"  # no settings daemon to start

    s.step = "start the buses"
    address = s.start_session_bus()
    s.start_helper("at-spi-bus-launcher", *bus_launcher(), "--launch-immediately")
    os.environ.update({k: s.env[k] for k in
                       ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY",
                        "GSETTINGS_BACKEND")})
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    session_bus = Bus(address)
    s.wait_until("the accessibility bus launcher",
                 lambda: session_bus.owner_pid("org.a11y.Bus") or (None, "no org.a11y.Bus"))
    a11y_address = session_bus.call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress")[0]
    a11y_bus = Bus(a11y_address)
    s.start_helper("at-spi2-registryd", *registry())
    s.wait_until("the accessibility registry",
                 lambda: a11y_bus.owner_pid("org.a11y.atspi.Registry") or (None, "not yet"))
    # As a screen reader announces itself: applications then start their bridges.
    from gi.repository import GLib

    session_bus.call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                     GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                            GLib.Variant("b", True))))
    return session_bus, a11y_bus


def play(s):
    session_bus, a11y_bus = start_accessibility(s)
    reader = ScreenReader(s)

    s.step = "the game appears to the screen reader"
    if s.args.wayland:
        s.step = "start weston"
        socket, _ = s.start_weston(on_screen=True)
        s.step = "the game appears to the screen reader, on Wayland"
        s.start_game(env=dict({k: v for k, v in s.env.items() if k != "DISPLAY"},
                              WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland"))
    else:
        s.start_game()

    def two_frames():
        app = reader.app()
        if app is None:
            return None, "no application named VelMora"
        # A window that goes while the tree is read (the splash) leaves no child at its index.
        children = [c for c in (app.getChildAtIndex(i) for i in range(app.childCount)) if c]
        frames = sorted(c.name for c in children
                        if c.getRole() == reader.role("frame") and "showing" in reader.states(c))
        return frames == sorted([BOARD, CARD]) or (None, f"showing frames {frames}")

    reader.wait("the board and the status card as frames", two_frames, timeout=20)
    board = reader.need("frame", BOARD)
    card = reader.need("frame", CARD)

    s.step = "finding every control by role and name"
    name1 = reader.need("text", "Player 1 name", card)
    name2 = reader.need("text", "Player 2 name", card)
    target = reader.need("text", "Play up until", card)
    total1 = reader.need("text", "Player 1 score", card)
    total2 = reader.need("text", "Player 2 score", card)
    start = reader.need("push button", "Start", card)
    reader.need("push button", "Reset", card)
    exit_button = reader.need("push button", "Exit", card)
    banner = reader.need("label", "Turn", card)
    darts = [reader.need("check box", f"{n} dart", card) for n in ("First", "Second", "Third")]
    dartboard = reader.need("image", "Dartboard", board)
    throw = reader.need("push button", "Throw", board)
    points = reader.need("label", "Points", board)
    comment = reader.need("label", "Comment", board)

    # Nothing a player cannot see or use is in the tree, and nothing in it goes unnamed:
    # no hidden counters, no rings, no dart.
    for obj in reader.tree():
        role = obj.getRoleName()
        if obj.getRole() == reader.role("filler") or not obj.name:
            raise Failure(f"an unnamed or filler object in the tree: {role} {obj.name!r}")
        if "showing" not in reader.states(obj) and obj.getRole() != reader.role("application"):
            raise Failure(f"a {role} named {obj.name!r} is in the tree but not on screen")
    for obj in (total1, total2):
        if "read only" not in reader.states(obj):
            raise Failure(f"{obj.name} does not say it is read only")

    # Before Start the board takes nothing.
    if "Press" in reader.actions(throw) or "About" in reader.actions(dartboard):
        raise Failure("the disabled board offers Throw's Press or the about box")

    if s.args.wayland:
        s.step = "typing Player 1's name on the compositor's keyboard"
        reader.wait("the status card to have the compositor's focus",
                    lambda: "active" in reader.states(card) or (None, reader.states(card)))
        s.type("Ann")
        reader.wait("Player 1 name to read 'Ann'",
                    lambda: reader.text(name1) == "Ann" or (None, reader.text(name1)))
        s.step = "typing Player 2's name through the editable-text interface"
    else:
        s.step = "typing the names through the editable-text interface"
        reader.type_into(name1, "Ann")
    reader.type_into(name2, "Bob")
    # A locked score box refuses the same way of writing.
    reader.type_into(total1, "99")
    for obj, want in ((name1, "Ann"), (name2, "Bob"), (total1, "0")):
        reader.wait(f"{obj.name} to read {want!r}",
                    lambda obj=obj, want=want: reader.text(obj) == want or
                    (None, reader.text(obj)))
    # Out of reach of one turn, so that the match runs on until the target is lowered.
    reader.type_into(target, "500")

    s.step = "Start"
    reader.act(start, "Press")
    reader.wait("the banner to read \"Ann's go\"",
                lambda: reader.text(banner) == "Ann's go" or (None, repr(reader.text(banner))))
    reader.wait("the banner's change to be heard",
                lambda: reader.heard_text("Turn", "insert", "Ann's go") or (None, reader.heard))
    reader.wait("Start to be unusable",
                lambda: "sensitive" not in reader.states(start) or (None, "still sensitive"))
    for box in darts:
        if "checked" not in reader.states(box):
            raise Failure(f"{box.name} is not checked after Start")

    s.step = "Throw"
    reader.wait("Throw to offer Press", lambda: "Press" in reader.actions(throw) or
                (None, reader.actions(throw)))
    reader.act(throw, "Press")
    reader.wait("points on the scoreboard",
                lambda: re.fullmatch(r"\d+", reader.text(points)) or
                (None, repr(reader.text(points))))
    scored = int(reader.text(points))
    if not 1 <= scored <= 20:
        raise Failure(f"the scoreboard reads {scored} points")
    print(f"the first dart scored {scored}", flush=True)
    reader.wait("player 1's total to equal the points",
                lambda: reader.text(total1) == str(scored) or (None, reader.text(total1)))
    reader.wait("the points to be heard",
                lambda: reader.heard_text("Points", "insert", str(scored)) or
                (None, reader.heard))
    want_comment = {20: "Well Done!", 1: "Bad Luck!"}.get(scored, "")
    if reader.text(comment) != want_comment:
        raise Failure(f"the comment reads {reader.text(comment)!r} after {scored} points")
    reader.wait("the first dart box to be cleared",
                lambda: "checked" not in reader.states(darts[0]) or (None, "still checked"))
    # Retrieve has taken Throw's place in the tree.
    retrieve = reader.need("push button", "Retrieve", board)
    if reader.find("push button", "Throw", board) is not None:
        raise Failure("the hidden Throw is still in the tree after a throw")

    s.step = "Retrieve"
    reader.act(retrieve, "Press")
    throw = reader.need("push button", "Throw", board)
    reader.wait("Retrieve to leave the tree",
                lambda: reader.find("push button", "Retrieve", board) is None or
                (None, "still there"))
    if reader.text(banner) != "Ann's go":
        raise Failure(f"the banner reads {reader.text(banner)!r} after one dart of three")

    s.step = "the about box"
    reader.act(dartboard, "About")
    about = reader.need("alert", BOARD)
    about_text = " ".join(o.name for o in reader.tree(about) if o.getRole() == reader.role("label"))
    if "VelMora, by Kivra. For more information e-mail " not in about_text:
        raise Failure(f"the about box reads {about_text!r}")
    reader.act(reader.need("push button", "OK", about), "Press")
    reader.wait("the about box to go", lambda: reader.find("alert", BOARD) is None or
                (None, "still open"))

    s.step = "the win"
    reader.type_into(target, str(scored + 1))
    reader.wait("the target to take", lambda: reader.text(target) == str(scored + 1) or
                (None, reader.text(target)))
    reader.act(throw, "Press")
    winner = reader.need("alert", "VelMora Winner")
    said = [o.name for o in reader.tree(winner) if o.getRole() == reader.role("label")]
    if "Ann is the winner!" not in said:
        raise Failure(f"the winner's alert reads {said}")
    reader.act(reader.need("push button", "OK", winner), "Press")
    reader.wait("the winner's alert to go",
                lambda: reader.find("alert", "VelMora Winner") is None or (None, "still open"))
    reader.wait("Start to be usable again",
                lambda: "sensitive" in reader.states(start) or (None, "not sensitive"))

    s.step = "Exit"
    reader.act(exit_button, "Press")
    thanks = reader.need("alert", BOARD)
    said = " ".join(o.name for o in reader.tree(thanks) if o.getRole() == reader.role("label"))
    if not said.startswith("Thankyou for playing Kivra Velmora"):
        raise Failure(f"the thank-you alert reads {said!r}")
    reader.act(reader.need("push button", "OK", thanks), "Press")
    s.wait_for_end("the thank-you box")
    # Nothing said on the way but, on Wayland, the program's note on who places the windows.
    said = s.game_output().splitlines()
    if len(said) > (1 if s.args.wayland else 0) or \
            (said and "the compositor places the windows" not in said[0]):
        raise Failure(f"the game said {said!r}")
    a11y_bus.close()
    session_bus.close()


def missing(wayland=False):
    """What this test needs that is not installed, or None."""
    for tool in ("Xvfb", "dbus-daemon", *(("weston", "xdotool") if wayland else ())):
        if shutil.which(tool) is None:
            return tool
    if wayland and not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
        return "qt6-wayland"
    if bus_launcher() is None or registry() is None:
        return "at-spi2-core"
    # Looked for, not imported: it would find its bus now, before the test has made one.
    if importlib.util.find_spec("pyatspi") is None:
        return "python3-pyatspi (for this interpreter)"
    return None


def cannot_run(why):
    """The exit status of a test that cannot run here: a skip, except in CI, where scripts/test
    has installed everything and a lack is a failure."""
    verdict = "FAIL" if os.environ.get("CI") else "SKIP"
    print(f"{verdict}: {why}", flush=True)
    return 1 if verdict == "FAIL" else SKIP


def options(parser):
    parser.add_argument("--wayland", action="store_true",
                        help="run the game on Wayland alone, in a weston on the X screen")


def main():
    args = arguments(__doc__.splitlines()[1], options)
    lacking = missing(args.wayland)
    if lacking:
        return cannot_run(f"{lacking} is not installed")
    return run(args, play, tools=("Xvfb",), needed=("import", "convert"))


if __name__ == "__main__":
    raise SystemExit(main())
