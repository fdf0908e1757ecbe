#!/usr/bin/env python3
"""VelMora under the real Orca: a match played by keyboard, judged by what Orca says it spoke.

The script starts its own Xvfb with openbox, its own D-Bus session bus and accessibility bus
(at-spi2-core's bus launcher and registry), speech-dispatcher with espeak-ng sending its audio
to libao's null driver, and Debian's Orca with a debug log, everything under a private home
and stopped by its pid. Then it plays as a blind player does, with keys alone (xdotool): the
names and the target typed, Tab and Space for Start, Alt+Tab to the board, and Orca's own
left-click command (KP_Divide, the keypad's slash) on Throw and Retrieve, since no key throws.
It reads what Orca spoke from the lines of its debug log ("SPEECH OUTPUT: ..."): whose go it is
and the target at Start, every throw's own line (its points, the darts left, or at a change of
turn whose go it is and both totals), the winner's text, both scores spoken whole when their
boxes have the focus, with no frame named again on leaving them, and the new target at Reset.
It judges what was said by its words in order: releases of Orca cut the same speech into lines
differently (Orca 48 says "notification" apart from the text) and name a role differently
("push button", "button" with at-spi2-core 2.56).

Orca refuses to start beside another Orca of the same user, so this test runs alone (CTest:
RUN_SERIAL); with another one running it skips, except in CI.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, no Orca, no speech-dispatcher, ...).
"""

import os
import re
import shutil
import subprocess
from pathlib import Path

from harness import Failure, arguments, run
from play_by_screen_reader import ScreenReader, cannot_run, start_accessibility
from play_by_screen_reader import missing as missing_at_spi

BOARD = "Kivra VelMora"
CARD = "Kivra VelMora Status Card"
# A line Orca spoke, as its debug log writes it: the text, maybe a voice's name, then the voice's
# settings, or a list of them.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?(?:\{.*\}|\[.*\])?$")
# The target: reached in a turn or two, so that the match has a winner soon.
TARGET = "40"

LINE_BUFFERED_LOG = """\
import builtins
import os
import sys

_log = os.environ.get("VELMORA_ORCA_LOG")
_open = builtins.open


def _open_log_by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    if _log and file == _log and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_log_by_lines
# The system's own start-up file, which this one hides.
_system = "/etc/python%d.%d/sitecustomize.py" % sys.version_info[:2]
if os.path.exists(_system):
    exec(compile(_open(_system).read(), _system, "exec"))
"""


class Orca:
    """Orca with its speech server, and what its debug log says it spoke."""

    def __init__(self, s):
        self.s = s
        self.log = s.work / "orca-debug.log"
        self.read = 0  # the lines of speech already looked at by a wait

    def start(self):
        s = self.s
        home = s.work / "home"
        for sub in ("config/speech-dispatcher/modules", "data/orca", "cache", "speechd"):
            (home / sub).mkdir(parents=True, exist_ok=True)
        s.env.update({
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / "config"),
            "XDG_DATA_HOME": str(home / "data"),
            "XDG_CACHE_HOME": str(home / "cache"),
            "SPEECHD_ADDRESS": f"unix_socket:{home / 'speechd' / 'speechd.sock'}",
        })
        # espeak-ng speaks to libao, whose default driver here is the null one: no sound card.
        (home / ".libao").write_text("default_driver=null\n")
        conf = home / "config" / "speech-dispatcher"
        (conf / "speechd.conf").write_text(
            'LogLevel 3\nLogDir "' + str(home / "speechd") + '"\n'
            'AudioOutputMethod "libao"\nDefaultModule espeak-ng\nDefaultLanguage "en"\n'
            'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n')
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf", conf / "modules")
        s.start_helper("speech-dispatcher", "speech-dispatcher", "--run-single", "--timeout", "0",
                       "--config-dir", str(conf), "--communication-method", "unix_socket",
                       "--socket-path", str(home / "speechd" / "speechd.sock"))
        s.wait_until("speech-dispatcher's socket",
                     lambda: (home / "speechd" / "speechd.sock").exists(), game_runs=False)
        # Orca writes its debug log through a buffer of a few kilobytes and never flushes it:
        # Python, started for Orca alone, opens that file line-buffered instead, so each line
        # is there to read the moment Orca has written it.
        startup = s.work / "orca-python"
        startup.mkdir()
        (startup / "sitecustomize.py").write_text(LINE_BUFFERED_LOG)
        env = dict(s.env, PYTHONPATH=str(startup), VELMORA_ORCA_LOG=str(self.log))
        self.proc = s.start_helper("orca", "orca", "--user-prefs", str(home / "data" / "orca"),
                                   "--debug-file", str(self.log), env=env)
        self.wait_for("Orca to start speaking", lambda said: "Screen reader on." in said,
                      timeout=30, game_runs=False)
        # The speech goes through the server to espeak-ng, its module.
        s.wait_until("speech-dispatcher's espeak-ng module", self.synthesizer, timeout=10,
                     game_runs=False)

    def synthesizer(self):
        server = self.s.helpers[-2][0].pid
        children = subprocess.run(["pgrep", "-P", str(server), "-x", "sd_espeak-ng"],
                                  capture_output=True, text=True, check=False).stdout.split()
        return children or (None, f"no sd_espeak-ng under pid {server}")

    def said(self):
        """Every line Orca spoke so far, in order."""
        if not self.log.exists():
            return []
        lines = []
        for line in self.log.read_text(errors="replace").splitlines():
            m = SPEECH.search(line)
            if m:
                lines.append(m.group(1))
        return lines

    def wait_for(self, what, probe, timeout=15, game_runs=True):
        """Waits until probe(lines spoken since the last wait) holds; returns those lines."""

        def check():
            if self.proc.poll() is not None:
                raise Failure(f"Orca ended with exit code {self.proc.returncode}")
            new = self.said()[self.read :]
            return new if probe(new) else (None, new[-6:])

        new = self.s.wait_until(what, check, timeout=timeout, interval=0.1, game_runs=game_runs)
        self.read += len(new)
        print(f"Orca spoke, {what}: {new}", flush=True)
        return new

    def wait_for_focus(self, button):
        """Waits until the last button Orca named as it took the focus is `button`: Orca clicks
        where its own idea of the focus is, which follows the program's a moment later."""

        def focused():
            last = last_button(self.said())
            return last == button or (None, last)

        self.s.wait_until(f"Orca to have {button} as its focus", focused, interval=0.1)


def words(text):
    """The words of a spoken text without its punctuation: what a listener hears of it."""
    return re.findall(r"[\w']+", text)


def heard_at(said, text):
    """Where the words of `text` were spoken one after another in `said` (lines, in order),
    across the lines, as an index into their words; -1 when they were not."""
    heard = words(" ".join(said))
    want = words(text)
    for i in range(len(heard) - len(want) + 1):
        if heard[i : i + len(want)] == want:
            return i
    return -1


def spoke(text):
    """A probe: the words of `text` were spoken in a row."""
    return lambda said: heard_at(said, text) >= 0


# A push button's role, as Orca says it: "push button", or "button" since at-spi2-core 2.56.
BUTTON_ROLES = ("push button", "button")


def button(name):
    """A probe: Orca named the button `name` with its role, as it does when it takes the focus."""
    return lambda said: any(heard_at(said, f"{name} {role}") >= 0 for role in BUTTON_ROLES)


def last_button(said):
    """The one-word name of the last button Orca named with its role, or None."""
    heard = words(" ".join(said))
    for i in range(len(heard) - 1, 0, -1):
        if heard[i] == "button":
            at = i - 2 if heard[i - 1] == "push" else i - 1
            return heard[at] if at >= 0 else None
    return None


def read_whole(name, text):
    """A probe: a focused box named `name` spoken with all of its text: Orca says the name and
    the role, then the line the box holds ("40 selected.", not "4 selected.")."""

    def probe(said):
        named = [i for i, line in enumerate(said) if heard_at([line], name) >= 0]
        # Orca 48, busy with the keys just echoed, at times says the box's line without its
        # name: the line is what shows whether the box is read whole.
        after = said[named[0] + 1 :] if named else said
        return any(words(line) in ([text], [text, "selected"]) for line in after)

    return probe


def winner_in(said):
    """The name in "<name> is the winner!", as Orca reads the winner's box, or None."""
    heard = words(" ".join(said))
    at = heard_at(said, "is the winner")
    return heard[at - 1] if at > 0 else None


def play(s):
    start_accessibility(s)
    reader = ScreenReader(s)
    s.start_window_manager("openbox")

    s.step = "start speech-dispatcher and Orca"
    orca = Orca(s)
    orca.start()

    s.step = "the game opens"
    env = dict(s.env)
    if "ASAN_OPTIONS" in env:
        # Under a screen reader Qt holds each key back until the accessibility registry says
        # whether the reader takes it; when the busy reader answers late, Qt gives up and
        # loses the held keys of a window that has gone meanwhile, as the Return that closes
        # the thank-you box and ends the game: a loss of Qt's own, in none of the program's
        # code, that the leak checks of the other tests would have found.
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    s.start_game(env=env)
    orca.wait_for("the status card's first name box", spoke("Player 1 name"), timeout=20)
    card = reader.need("frame", CARD)
    target = reader.need("text", "Play up until", card)
    total1 = reader.need("text", "Player 1 score", card)
    total2 = reader.need("text", "Player 2 score", card)
    board = reader.need("frame", BOARD)
    points = reader.need("label", "Points", board)
    comment = reader.need("label", "Comment", board)

    s.step = "names and target"
    s.type("Ann")
    s.key("Tab")
    s.type("Bob")
    s.key("Tab")
    orca.wait_for("the target box", spoke("Play up until"))
    s.type(TARGET)
    s.key("shift+Tab")
    # Orca names the box, or (Orca 48 at times, the keys just typed still echoing) says only
    # the name it holds.
    orca.wait_for("back to player 2's name", lambda said: spoke("Player 2 name")(said) or any(
        words(line) in (["Bob"], ["Bob", "selected"]) for line in said))
    s.key("Tab")
    orca.wait_for("the target read whole", read_whole("Play up until", TARGET))

    s.step = "Start"
    s.key("Tab")
    orca.wait_for("Start", button("Start"))
    s.key("space")
    orca.wait_for("whose go and the target at Start",
                  spoke(f"notification Ann's go. Play up until: {TARGET}."))

    s.step = "to the board"
    s.key("alt+Tab")
    orca.wait_for("the board with Throw", spoke("Throw"))

    def standing():
        """Both totals as the card shows them, in its order, as a change of turn says them."""
        return f"Ann {reader.text(total1)}, Bob {reader.text(total2)}."

    totals = {"Ann": 0, "Bob": 0}
    thrower = "Ann"
    winner = None
    for n in range(1, 19):
        s.step = f"throw {n}, {thrower}'s"
        orca.wait_for_focus("Throw")
        s.key("KP_Divide")
        left = 3 - n % 3
        after = "Bob" if thrower == "Ann" else "Ann"

        def expected():
            """This throw's own line, from what the windows show now: its points and comment,
            then the darts left, or whose go it is and both totals."""
            shown = reader.text(points)
            said = f"notification {shown}. {reader.text(comment)} "
            said += f"Goes left: {left}." if left < 3 else f"{after}'s go. {standing()}"
            return shown, said

        def announced(said):
            shown, line = expected()
            return shown.isdigit() and heard_at(said, line) >= 0 and line

        said = orca.wait_for(f"throw {n}'s own line",
                             lambda said: announced(said) or winner_in(said))
        if winner_in(said) and not announced(said):
            winner = winner_in(said)
            if winner != thrower:
                raise Failure(f"{thrower} threw, and the box says {winner} is the winner")
            # The box has the keyboard: OK, and the throw goes on to its end.
            s.key("Return")
            said = orca.wait_for(f"throw {n}'s own line after the winner's box", announced)
        line = announced(said)
        totals[thrower] += int(reader.text(points))
        if n == 1:
            # What a sighted player sees meanwhile (--keep-screenshots): the board as ever.
            s.screenshot(f"the board after {line!r} was spoken")
        if left == 3:
            thrower = after
        s.step = f"Retrieve after throw {n}"
        orca.wait_for_focus("Retrieve")
        s.key("KP_Divide")
        orca.wait_for("Throw to have the focus again", button("Throw"))
        if winner is not None:
            break
    if winner is None:
        raise Failure(f"no winner's text was heard in 18 throws: {totals}")

    s.step = "the scores read whole"
    s.key("alt+Tab")
    orca.wait_for("the status card", spoke("Player"))
    for box, name in ((total1, "Ann"), (total2, "Bob")):
        want = reader.text(box)
        if int(want) != totals[name]:
            raise Failure(f"{name}'s score box reads {want}, the throws heard make {totals[name]}")
    # From Start, Tab goes to player 1's score, then to player 2's, then to Exit and Reset.
    s.key("shift+Tab")
    orca.wait_for("Start", spoke("Start"))
    s.key("Tab")
    orca.wait_for("player 1's score read whole",
                  read_whole("Player 1 score", reader.text(total1)))
    s.key("Tab")
    moves = orca.wait_for("player 2's score read whole",
                          read_whole("Player 2 score", reader.text(total2)))
    s.key("Tab")
    moves += orca.wait_for("Exit", button("Exit"))
    # The scores and Exit are all drawn in the Status frame: no move between them enters it.
    if heard_at(moves, "Status") >= 0:
        raise Failure(f"Orca named the Status frame again among its boxes: {moves}")

    s.step = "Reset"
    s.key("Tab")
    orca.wait_for("Reset", button("Reset"))
    s.key("space")
    said = orca.wait_for("Reset's news",
                         spoke("notification Reset. The match starts afresh. Play up until:"))
    drawn = reader.text(target)
    if heard_at(said, f"Reset. The match starts afresh. Play up until: {drawn}.") < 0:
        raise Failure(f"the target box reads {drawn} after Reset, and Orca said {said}")

    s.step = "Exit"
    s.key("alt+x")
    orca.wait_for("the thank-you box", spoke("Thankyou for playing"))
    s.key("Return")
    s.wait_for_end("the thank-you box")


def missing():
    lacking = missing_at_spi()
    if lacking:
        return lacking
    for tool in ("xdotool", "openbox", "orca", "speech-dispatcher", "pgrep"):
        if shutil.which(tool) is None:
            return tool
    if not Path("/usr/lib/speech-dispatcher-modules/sd_espeak-ng").exists():
        return "speech-dispatcher-espeak-ng"
    if not list(Path("/usr/lib").glob("*/speech-dispatcher/spd_libao.so")):
        return "speech-dispatcher-audio-plugins"
    return None


def other_orca():
    """Another Orca of this user, which this one would have to kill to start."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           capture_output=True, text=True, check=False).stdout.split()
    return found[0] if found else None


def main():
    args = arguments(__doc__.splitlines()[1])
    lacking = missing()
    if lacking:
        return cannot_run(f"{lacking} is not installed")
    other = other_orca()
    if other:
        return cannot_run(f"another Orca of this user runs (pid {other})")
    return run(args, play, needed=("xwininfo", "xprop", "import", "convert"), budget_s=240.0)


if __name__ == "__main__":
    raise SystemExit(main())
