#!/usr/bin/python3
"""VelMora started from its menu entry, as a desktop's menu starts it: GLib reads the installed
entry and runs its Exec line on a private Xvfb. The game's splash, then its board and status
card, must come up in the process GLib started, which must be the program given.

launch_from_menu.py PROGRAM --entry DESKTOP_FILE --layout layout.json [--artifacts DIR]

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, no xdotool, or no GLib for Python:
python3-gi). It needs dbus-daemon too.
"""

import os
import signal
import sys

from harness import Failure, arguments, run


class Launched:
    """The game as GLib spawned it, with as much of subprocess.Popen as the session uses."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        # The session only waits after a signal; the harness bounds it by the signal it sends.
        _, status = os.waitpid(self.pid, 0)
        self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def send_signal(self, signum):
        if self.poll() is None:
            os.kill(self.pid, signum)

    def kill(self):
        self.send_signal(signal.SIGKILL)


def launch(s, entry):
    import gi

    gi.require_version("Gio", "2.0")
    gi.require_version("GLib", "2.0")
    from gi.repository import Gio, GLib

    app = Gio.DesktopAppInfo.new_from_filename(entry)
    if app is None:
        raise Failure(f"GLib does not load {entry} as an application")
    if os.path.realpath(app.get_executable()) != os.path.realpath(s.args.velmora):
        raise Failure(f"the entry runs {app.get_executable()}, not {s.args.velmora}")

    # The session's environment for the program, as a desktop hands it its own.
    context = Gio.AppLaunchContext()
    for name in os.environ:
        if name not in s.env:
            context.unsetenv(name)
    for name, value in s.env.items():
        context.setenv(name, value)
    pids = []
    launched = app.launch_uris_as_manager(
        [], context, GLib.SpawnFlags.DO_NOT_REAP_CHILD, None, None,
        lambda _app, pid, *_: pids.append(pid), None)
    if not launched or len(pids) != 1:
        raise Failure(f"GLib did not start the entry's program (pids {pids})")
    s.game = Launched(pids[0])
    print(f"velmora pid {pids[0]}, started from {entry}", flush=True)


def test(s):
    L = s.layout
    s.step = "start Xvfb"
    s.start_xvfb()

    # GLib announces each launch on the session bus; a bus of the test's own, so it neither
    # reaches the developer's desktop nor starts one of its own (D-Bus autolaunch on X).
    s.step = "start a session bus"
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = s.start_session_bus()

    s.step = "launch from the menu entry"
    launch(s, s.args.entry)

    def windows_named(*names):
        def probe():
            shown = sorted(w["name"] for w in s.visible_windows())
            return shown == sorted(names) or (None, f"windows {shown}")
        return probe

    s.step = "the splash"
    s.wait_until("the splash", lambda: len(s.visible_windows()) == 1 or (None, "no splash"),
                 timeout=15)
    s.step = "the board and the status card"
    s.wait_until("the board and the status card",
                 windows_named(L.caption("Form2"), L.caption("Form1")), timeout=15)


def options(parser):
    parser.add_argument("--entry", required=True, help="the installed desktop entry")


if __name__ == "__main__":
    try:
        import gi  # noqa: F401
    except ImportError:
        print("SKIP: no GLib for Python (python3-gi)", flush=True)
        sys.exit(77)
    sys.exit(run(arguments(__doc__.splitlines()[0], options), test, needed=("xwininfo", "dbus-daemon")))
