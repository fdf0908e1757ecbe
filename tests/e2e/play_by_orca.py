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

With --language LL (de, say) the session is a player's of that language: LANGUAGE=LL, the
locale left C.UTF-8, which every Debian has (a fresh one need have generated no other, and the
game needs none), and Orca's voices set to that language in its settings file, so espeak-ng
speaks with its voice of it. Every text of the game the test listens for, and the status
card's title and the names its boxes are found by, are then taken from the game's catalogue
po/LL.po, and each must be translated there. Orca's own words (its roles, "selected") are
heard in English or in the language, whichever Orca's and at-spi2-core's catalogues give it:
they follow the system, not the game. Last, speech-dispatcher must have spoken in the language
whenever Orca's debug log says which one it speaks.

Orca refuses to start beside another Orca of the same user, so this test runs alone (CTest:
RUN_SERIAL); with another one running it skips, except in CI.

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, no Orca, no speech-dispatcher, ...).
"""

import gettext
import json
import os
import re
import shutil
import subprocess
from pathlib import Path

from catalogue import Catalogue, fill
from harness import Failure, arguments, run
from play_by_screen_reader import ScreenReader, cannot_run, start_accessibility
from play_by_screen_reader import missing as missing_at_spi

# The board's title is the game's name in every language; the status card's is translated.
BOARD = "Kivra VelMora"
CARD = "Kivra VelMora Status Card"
# The thank-you box's text, of which its first words are listened for.
THANKS = ("Thankyou for playing Kivra Velmora, in return for this product being freeware, please "
          "send your comments and suggestions to Kivra at %1")
# A line Orca spoke, as its debug log writes it: the text, maybe a voice's name, then the voice's
# settings, or a list of them.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?(?:\{.*\}|\[.*\])?$")
# What speech-dispatcher told Orca of its voice, in Orca's debug log.
VOICE_LANGUAGE = re.compile(r"\bSD rate \S+, pitch \S+, volume \S+, language ([\w-]+)")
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


class OrcaWords:
    """Orca's own words that the test listens for to follow the play: in English, and in
    another language also as the catalogues Orca takes them from give them, Orca's own for its
    messages and at-spi2-core's for the names of roles (ATK's on Orca 43, at-spi2-core's on
    Orca 48: the same package's). Which of the two Orca says is Orca's business, not the
    game's: it follows the catalogues installed and the C library's reading of LANGUAGE (which
    it ignores under the locale C), and the test judges the game's words alone."""

    DOMAINS = ("orca", "at-spi2-core")

    def __init__(self, language=None):
        self.catalogues = [] if language is None else [
            gettext.translation(domain, "/usr/share/locale", languages=[language], fallback=True)
            for domain in self.DOMAINS]
        self.started = self.forms("Screen reader on.")
        # A push button's role: "push button", or "button" since at-spi2-core 2.56.
        self.button_roles = self.forms("push button") + self.forms("button")
        self.notification = self.forms("notification")
        self.selected = self.forms("selected", "text")

    def forms(self, text, context=None):
        """The English word, then its translations, each once."""
        key = f"{context}\x04{text}" if context else text
        found = [text]
        for catalogue in self.catalogues:
            said = catalogue.gettext(key)
            if said != key and said not in found:
                found.append(said)
        return found


class Orca:
    """Orca with its speech server, and what its debug log says it spoke."""

    def __init__(self, s, language=None):
        self.s = s
        self.language = language
        self.words = OrcaWords(language)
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
            'AudioOutputMethod "libao"\nDefaultModule espeak-ng\n'
            f'DefaultLanguage "{self.language or "en"}"\n'
            'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n')
        if self.language:
            # Orca asks for its voice's language, which it takes from LANG unless its settings
            # name one, and C.UTF-8 makes it English. The player has chosen the language for
            # Orca's voices in its preferences, which keep it in the settings file: Orca's
            # four voices, as they are by default (capitals higher), each in that language.
            lang, _, dialect = self.language.partition("_")
            family = {"family": {"lang": lang, "dialect": dialect}}
            voices = {"default": family, "uppercase": dict(family, **{"average-pitch": 7.0}),
                      "hyperlink": family, "system": family}
            (home / "data" / "orca" / "user-settings.conf").write_text(json.dumps({
                "general": {}, "pronunciations": {}, "keybindings": {},
                "profiles": {"default": {"profile": ["Default", "default"], "voices": voices}},
            }, indent=4))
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
        self.wait_for("Orca to start speaking",
                      lambda said: any(line in self.words.started for line in said),
                      timeout=30, game_runs=False)
        # The speech goes through the server to espeak-ng, its module.
        s.wait_until("speech-dispatcher's espeak-ng module", self.synthesizer, timeout=10,
                     game_runs=False)

    def voice_languages(self):
        """The languages speech-dispatcher answered Orca it speaks in, each time Orca asked
        after setting its voice, as its debug log writes them ("SD rate 2, ..., language de")."""
        return set(VOICE_LANGUAGE.findall(self.log.read_text(errors="replace")))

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

        want = words(button)

        def focused():
            last = last_button(self.said(), self.words.button_roles)
            if last is None:
                return None, None
            return last[-len(want) :] == want or (None, " ".join(last[-3:]))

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


def spoke_after(leads, text):
    """A probe: the words of `text` were spoken in a row after one of the words `leads`, as
    Orca says a notification's text after its role."""
    return lambda said: any(heard_at(said, f"{lead} {text}") >= 0 for lead in leads)


def button(name, roles):
    """A probe: Orca named the button `name` with its role (one of `roles`), as it does when it
    takes the focus."""
    return lambda said: any(heard_at(said, f"{name} {role}") >= 0 for role in roles)


def last_button(said, roles):
    """The words Orca spoke before the role (one of `roles`) of the last button it named: the
    button's name is the last of them. None when it named no button."""
    heard = words(" ".join(said))
    # The longest role first: "push button" is a "button" too.
    roles = sorted((words(role) for role in roles), key=len, reverse=True)
    for end in range(len(heard), 0, -1):
        for role in roles:
            if heard[end - len(role) : end] == role:
                return heard[: end - len(role)]
    return None


def read_whole(name, text, selected):
    """A probe: a focused box named `name` spoken with all of its text: Orca says the name and
    the role, then the line the box holds ("40 selected.", not "4 selected."), `selected` being
    Orca's words for "selected"."""

    def probe(said):
        named = [i for i, line in enumerate(said) if heard_at([line], name) >= 0]
        # Orca 48, busy with the keys just echoed, at times says the box's line without its
        # name: the line is what shows whether the box is read whole.
        after = said[named[0] + 1 :] if named else said
        return any(holds(line, text, selected) for line in after)

    return probe


def holds(line, text, selected):
    """Whether a line Orca spoke is a box's text alone, whole, maybe said to be selected."""
    return words(line) in [words(text)] + [words(f"{text} {word}") for word in selected]


def winner_in(said, winner):
    """The name in the winner's text `winner` ("%1 is the winner!" in its language), as Orca
    reads the winner's box, or None."""
    heard = words(" ".join(said))
    before, after = (words(part) for part in winner.split("%1", 1))
    for i in range(len(before), len(heard) - len(after)):
        if heard[i - len(before) : i] == before and heard[i + 1 : i + 1 + len(after)] == after:
            return heard[i]
    return None


def play(s):
    start_accessibility(s)
    reader = ScreenReader(s)
    s.start_window_manager("openbox")
    language = s.args.language
    texts = Catalogue(language)
    if language:
        # A player of that language: the desktop's language alone, with the locale C.UTF-8
        # that every system has; a fresh Debian need have generated no other.
        s.env["LANGUAGE"] = language

    s.step = "start speech-dispatcher and Orca"
    orca = Orca(s, language)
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
    orca.wait_for("the status card's first name box", spoke(texts.tr("Player 1 name")),
                  timeout=20)
    card = reader.need("frame", texts.tr(CARD))
    target = reader.need("text", texts.tr("Play up until"), card)
    total1 = reader.need("text", texts.tr("Player 1 score"), card)
    total2 = reader.need("text", texts.tr("Player 2 score"), card)
    board = reader.need("frame", BOARD)
    points = reader.need("label", texts.tr("Points"), board)
    comment = reader.need("label", texts.tr("Comment"), board)
    roles = orca.words.button_roles
    selected = orca.words.selected
    notification = orca.words.notification
    whose_go = texts.tr("%1's go")
    up_until = texts.tr("Play up until:")

    s.step = "names and target"
    s.type("Ann")
    s.key("Tab")
    s.type("Bob")
    s.key("Tab")
    orca.wait_for("the target box", spoke(texts.tr("Play up until")))
    s.type(TARGET)
    s.key("shift+Tab")
    # Orca names the box, or (Orca 48 at times, the keys just typed still echoing) says only
    # the name it holds.
    orca.wait_for("back to player 2's name",
                  lambda said: spoke(texts.tr("Player 2 name"))(said) or
                  any(holds(line, "Bob", selected) for line in said))
    s.key("Tab")
    orca.wait_for("the target read whole",
                  read_whole(texts.tr("Play up until"), TARGET, selected))

    s.step = "Start"
    s.key("Tab")
    orca.wait_for("Start", button(texts.tr("Start"), roles))
    s.key("space")
    orca.wait_for("whose go and the target at Start",
                  spoke_after(notification, f"{fill(whose_go, 'Ann')}. {up_until} {TARGET}."))

    s.step = "to the board"
    s.key("alt+Tab")
    orca.wait_for("the board with Throw", spoke(texts.tr("Throw")))

    def standing():
        """Both totals as the card shows them, in its order, as a change of turn says them."""
        return fill(texts.tr("%1 %2, %3 %4."),
                    "Ann", reader.text(total1), "Bob", reader.text(total2))

    comments = ("", texts.tr("Well Done!"), texts.tr("Bad Luck!"))
    winner_text = texts.tr("%1 is the winner!")
    totals = {"Ann": 0, "Bob": 0}
    thrower = "Ann"
    winner = None
    for n in range(1, 19):
        s.step = f"throw {n}, {thrower}'s"
        orca.wait_for_focus(texts.tr("Throw"))
        s.key("KP_Divide")
        left = 3 - n % 3
        after = "Bob" if thrower == "Ann" else "Ann"

        def expected():
            """This throw's own line, from what the windows show now: its points and comment,
            then the darts left, or whose go it is and both totals."""
            shown = reader.text(points)
            said = f"{shown}. {reader.text(comment)} "
            if left < 3:
                said += texts.ntr("Goes left: %n.", left)
            else:
                said += f"{fill(whose_go, after)}. {standing()}"
            return shown, said

        def announced(said):
            shown, line = expected()
            return (shown.isdigit() and spoke_after(notification, line)(said) and
                    f"{notification[0]} {line}")

        said = orca.wait_for(f"throw {n}'s own line",
                             lambda said: announced(said) or winner_in(said, winner_text))
        if winner_in(said, winner_text) and not announced(said):
            winner = winner_in(said, winner_text)
            if winner != thrower:
                raise Failure(f"{thrower} threw, and the box says {winner} is the winner")
            # The box has the keyboard: OK, and the throw goes on to its end.
            s.key("Return")
            said = orca.wait_for(f"throw {n}'s own line after the winner's box", announced)
        line = announced(said)
        if reader.text(comment) not in comments:
            raise Failure(f"the comment reads {reader.text(comment)!r}, not one of {comments}")
        totals[thrower] += int(reader.text(points))
        if n == 1:
            # What a sighted player sees meanwhile (--keep-screenshots): the board as ever.
            s.screenshot(f"the board after {line!r} was spoken")
        if left == 3:
            thrower = after
        s.step = f"Retrieve after throw {n}"
        orca.wait_for_focus(texts.tr("Retrieve"))
        s.key("KP_Divide")
        orca.wait_for("Throw to have the focus again", button(texts.tr("Throw"), roles))
        if winner is not None:
            break
    if winner is None:
        raise Failure(f"no winner's text was heard in 18 throws: {totals}")

    s.step = "the scores read whole"
    s.key("alt+Tab")
    # Back on the card, Orca names the box that has the focus, player 1's score.
    orca.wait_for("the status card", spoke(words(texts.tr("Player 1 score"))[0]))
    for box, name in ((total1, "Ann"), (total2, "Bob")):
        want = reader.text(box)
        if int(want) != totals[name]:
            raise Failure(f"{name}'s score box reads {want}, the throws heard make {totals[name]}")
    # From Start, Tab goes to player 1's score, then to player 2's, then to Exit and Reset.
    s.key("shift+Tab")
    orca.wait_for("Start", spoke(texts.tr("Start")))
    s.key("Tab")
    orca.wait_for("player 1's score read whole",
                  read_whole(texts.tr("Player 1 score"), reader.text(total1), selected))
    s.key("Tab")
    moves = orca.wait_for("player 2's score read whole",
                          read_whole(texts.tr("Player 2 score"), reader.text(total2), selected))
    s.key("Tab")
    moves += orca.wait_for("Exit", button(texts.tr("Exit"), roles))
    # The scores and Exit are all drawn in the Status frame: no move between them enters it.
    if heard_at(moves, texts.tr("Status")) >= 0:
        raise Failure(f"Orca named the Status frame again among its boxes: {moves}")

    s.step = "Reset"
    s.key("Tab")
    orca.wait_for("Reset", button(texts.tr("Reset"), roles))
    s.key("space")
    news = f"{texts.tr('Reset')}. {texts.tr('The match starts afresh.')} {up_until}"
    said = orca.wait_for("Reset's news", spoke_after(notification, news))
    drawn = reader.text(target)
    if heard_at(said, f"{news} {drawn}.") < 0:
        raise Failure(f"the target box reads {drawn} after Reset, and Orca said {said}")

    s.step = "Exit"
    s.key(f"alt+{texts.access_key('E&xit')}")
    orca.wait_for("the thank-you box", spoke(" ".join(words(texts.tr(THANKS))[:3])))
    s.key("Return")
    s.wait_for_end("the thank-you box")

    if language:
        # All of it in the language's voice of espeak-ng.
        voices = orca.voice_languages()
        others = {v for v in voices if v.split("-")[0].lower() != language.split("_")[0]}
        if others:
            raise Failure(f"speech-dispatcher spoke in {sorted(others)}, not {language}")
        heard = ", ".join(sorted(voices)) if voices else "none named in Orca's debug log"
        print(f"speech-dispatcher's language: {heard}", flush=True)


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


def options(parser):
    parser.add_argument("--language", metavar="LL",
                        help="play in this language of po/ (LANGUAGE=LL), the words expected "
                             "read from its catalogue po/LL.po, with espeak-ng's voice of it")


def main():
    args = arguments(__doc__.splitlines()[1], options)
    lacking = missing()
    if lacking:
        return cannot_run(f"{lacking} is not installed")
    other = other_orca()
    if other:
        return cannot_run(f"another Orca of this user runs (pid {other})")
    return run(args, play, needed=("xwininfo", "xprop", "import", "convert"), budget_s=240.0)


if __name__ == "__main__":
    raise SystemExit(main())
