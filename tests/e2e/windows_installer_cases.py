#!/usr/bin/env python3
"""The Windows installer's hard cases under Wine: an upgrade, a running game, made folders.

In a Wine prefix of its own (no host fonts; Windows's own faces in its font folder, as
fonts-wine has them), on a private Xvfb under openbox, one after the other:

1. an earlier version (made here from the program folder, with a file of its own and another
   version number) is installed silently into a folder whose parents do not exist yet;
2. the installer given, run silently while that version's game runs, changes nothing and ends
   with exit status 2;
3. run as a player runs it while the game runs, its licence page shows the licence as
   paragraphs (no line of a paragraph ends short of the text's width, as a hard-wrapped text
   wrapped again does); Cancel in the box that asks for the game to be closed ends it with a
   box that says nothing was changed, whose OK closes it, with the exit status 2;
4. run again, once the game is closed and Retry chosen, it upgrades the install where it is:
   the earlier version's own file gone, the new files in place, one entry in the list of
   programs, with the new version and a description a player reads;
5. the quiet uninstall, while the game runs, removes nothing;
6. the player's uninstall, while the game runs and cancelled, says that nothing was changed
   and closes with its box's OK, never on its "Completed" page, and removes nothing;
7. once the game is closed, the quiet uninstall removes the program folder and the folders the
   first install made, and after a restart the prefix's files and registry are as they were
   before the first install.

What a box says is read from Wine's trace of its message boxes (WINEDEBUG=trace+msgbox).

Exit status: 0 passed, 1 failed, 77 skipped (no Wine, Xvfb, xdotool, openbox or makensis).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from collections import Counter
from pathlib import Path

import harness
from windows_install_and_play import (UNINSTALL_KEY, WINDOWS_FONTS, WINE_FONTS, Prefix,
                                      differences)

EARLIER_VERSION = "1.0.0.5"
# A folder none of whose parents are there before the install.
FOLDER = r"C:\Games\Kivra\VelMora"
MADE = r"C:\Games"
EARLIER_ONLY = "earlier-notes.txt"
WINE_TIMEOUT_S = 120
# What the list of programs says of the game.
COMMENTS = "Two players take turns throwing darts at a board"
# What a box that ends a cancelled install or uninstall says.
NOTHING_CHANGED = "nothing was changed"


def host_path(prefix, windows_path):
    return prefix.root / "drive_c" / windows_path[3:].replace("\\", "/")


def files_in(folder):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*"))


def make_earlier_installer(stage, work):
    """The program folder as an earlier version had it: with a file the new one has not."""
    earlier = work / "earlier-stage"
    shutil.copytree(stage, earlier)
    (earlier / EARLIER_ONLY).write_text("Only the earlier version has this file.\r\n")
    installer = work / f"velmora-{EARLIER_VERSION}-setup.exe"
    here = Path(__file__).resolve().parent
    subprocess.run([str(here.parent.parent / "packaging/windows/make-installer.sh"), str(earlier),
                    EARLIER_VERSION, str(installer)],
                   check=True, capture_output=True, timeout=300)
    return installer


def listed(prefix, name):
    done = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY, "/v", name], env=prefix.env,
                          capture_output=True, timeout=WINE_TIMEOUT_S)
    m = re.search(rf"{name}\s+REG_\w+\s+(.*\S)", done.stdout.decode(errors="replace"))
    return m.group(1) if m else None


def uninstallers_running():
    """Processes of the uninstaller's temporary copy (in a ~nsu*.tmp folder), by pid."""
    found = []
    for proc in Path("/proc").iterdir():
        try:
            if proc.name.isdigit() and b"~nsu" in (proc / "cmdline").read_bytes():
                found.append(int(proc.name))
        except OSError:
            pass
    return found


def quiet_uninstall(prefix, work):
    """The list of programs' quiet uninstall command, word for word, from a batch file; it
    returns at once, leaving the work to a copy of itself, which this waits for."""
    quiet = listed(prefix, "QuietUninstallString")
    if not quiet or "/S" not in quiet:
        raise harness.Failure(f"no quiet uninstall command in the list of programs: {quiet}")
    batch = work / "uninstall.bat"
    batch.write_text(f"@{quiet}\r\n", encoding="ascii")
    subprocess.run(["wine", "cmd", "/c", str(batch)], env=prefix.env, stdin=subprocess.DEVNULL,
                   capture_output=True, timeout=WINE_TIMEOUT_S, check=True)
    deadline = time.monotonic() + WINE_TIMEOUT_S
    while uninstallers_running():
        if time.monotonic() > deadline:
            raise harness.Failure("the uninstaller did not end")
        time.sleep(0.1)


def boxes_said(log):
    """The texts of the message boxes a run of the installer or the uninstaller showed, in turn,
    as Wine's trace of them has it."""
    text = log.read_text(encoding="utf-8", errors="replace") if log.exists() else ""
    return [m.group(1).replace("\\n", "\n") for m in
            re.finditer(r'trace:msgbox:MSGBOX_OnInit L"(.*)"', text)]


def ink_lines(shot, window, dark=60):
    """The lines of dark ink in a window, top to bottom: (top, left, right) of each band of rows
    that holds ink, in screen pixels."""
    lines = []
    bottom = None
    for y in range(window["y"], window["y"] + window["h"]):
        ink = [x for x in range(window["x"], window["x"] + window["w"])
               if harness.luminance(shot.pixel(x, y)) < dark]
        if not ink:
            continue
        if lines and bottom == y - 1:
            top, left, right = lines[-1]
            lines[-1] = (top, min(left, ink[0]), max(right, ink[-1]))
        else:
            lines.append((y, ink[0], ink[-1]))
        bottom = y
    return lines


def short_lines(shot, window):
    """The licence page's lines that end short of the text's width although their paragraph
    goes on, as a hard-wrapped text wrapped again to a narrower width ends them (a word or two
    on a line of its own), and how many lines were judged. The licence's lines are those that
    start at its field's margin, where most of the page's lines start (the heading beside the
    icon and the buttons' captions start elsewhere); a line is followed in its paragraph by one
    a line's height below it, where a paragraph's end leaves an empty line."""
    lines = ink_lines(shot, window)
    if not lines:
        return [], 0
    margin = Counter(left for _, left, _ in lines).most_common(1)[0][0]
    text = [line for line in lines if abs(line[1] - margin) <= 3]
    if len(text) < 3:
        return [], 0
    pitch = sorted(b[0] - a[0] for a, b in zip(text, text[1:]))[(len(text) - 1) // 2]
    width = max(right - left + 1 for _, left, right in text)
    judged = [(a, b) for a, b in zip(text, text[1:]) if b[0] - a[0] <= pitch * 1.5]
    short = [a for a, _ in judged if a[2] - a[1] + 1 < 0.6 * width]
    return [(top - window["y"], right - left + 1, width) for top, left, right in short], \
        len(judged)


class Cases:
    def __init__(self, s, prefix, work, installer, earlier, stage):
        self.s = s
        self.prefix = prefix
        self.work = work
        self.installer = installer
        self.earlier = earlier
        self.stage = stage
        self.folder = host_path(prefix, FOLDER)
        self.before = None
        self.earlier_files = None

    def start_game(self):
        s = self.s
        s.args.velmora = str(self.folder / "velmora.exe")
        s.start_game()
        s.card = s.wait_until("the installed game's status card", lambda: next(
            (w for w in s.visible_windows() if w["name"] == "Kivra VelMora Status Card"), None),
            timeout=30)

    def close_game(self):
        """The status card's close box, as a player closes the game."""
        s = self.s
        s.run("xdotool", "windowactivate", "--sync", str(s.card["id"]))
        s.key("alt+F4")
        s.wait_for_end("the close box", timeout=20)
        s.game = None  # ended as it should: what follows waits for other things

    def setup_windows(self, name="^VelMora Setup"):
        return [w for w in map(self.s.window, self.s.run(
            "xdotool", "search", "--onlyvisible", "--name", name, check=False).split())
            if w is not None]

    def named(self, name, windows="^VelMora Setup"):
        return next((w for w in self.setup_windows(windows) if w["name"] == name), None)

    def start_setup(self, program, log_name):
        """A program of the installer's, run as a player runs it, with its boxes traced."""
        log_path = self.work / log_name
        log = open(log_path, "wb")
        try:
            return subprocess.Popen(["wine", str(program)],
                                    env=dict(self.s.env, WINEDEBUG="-all,trace+msgbox"),
                                    stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT), log_path
        finally:
            log.close()

    def take_page(self, page, windows="^VelMora Setup"):
        """Waits for a page and takes what it offers (its default button)."""
        s = self.s
        window = s.wait_until(page, lambda: self.named(page, windows), timeout=30)
        s.run("xdotool", "windowactivate", "--sync", str(window["id"]))
        s.key("Return")
        return window

    def cancel_and_close(self, title, log, completed):
        """Cancel in the box that asks for the game to be closed, then OK in the box that
        follows, which must say that nothing was changed; returns what that box said."""
        s = self.s
        box = s.wait_until("the box that asks to close the game", lambda: next(
            (w for w in self.setup_windows(f"^{title}$") if w["name"] == title), None),
            timeout=30)
        s.screenshot(f"{title} asks for the game to be closed")
        s.run("xdotool", "windowactivate", "--sync", str(box["id"]))
        s.key("Escape")  # Cancel

        def told():
            if self.named(completed, f"^{title}"):
                raise harness.Failure(f"cancelled, it shows its {completed!r} page instead of "
                                      f"saying that nothing was changed: {boxes_said(log)}")
            said = boxes_said(log)
            after = next((w for w in self.setup_windows(f"^{title}$")
                          if w["name"] == title and w["id"] != box["id"]), None)
            return (after if len(said) >= 2 and after else
                    (None, f"boxes said {said}, windows {self.setup_windows(f'^{title}')}"))
        told_box = s.wait_until("the box that says nothing was changed", told, timeout=30)
        said = boxes_said(log)
        if NOTHING_CHANGED not in said[-1]:
            raise harness.Failure(f"the box after Cancel says {said[-1]!r}, not that "
                                  f"{NOTHING_CHANGED}")
        s.screenshot(f"{title} says nothing was changed")
        s.run("xdotool", "windowactivate", "--sync", str(told_box["id"]))
        s.key("Return")  # OK
        return said[-1]

    def unchanged(self, what):
        if files_in(self.folder) != self.earlier_files:
            raise harness.Failure(f"{what} changed the installed files: "
                                  f"{differences(self.earlier_files, files_in(self.folder))[:20]}")
        if listed(self.prefix, "DisplayVersion") != EARLIER_VERSION:
            raise harness.Failure(f"{what} changed the list of programs' entry")

    def earlier_into_new_folders(self):
        s = self.s
        s.step = "the earlier version, into new folders"
        self.before = self.prefix.snapshot()
        self.prefix.wine("wine", str(self.earlier), "/S", f"/D={FOLDER}")
        if not (self.folder / EARLIER_ONLY).is_file():
            raise harness.Failure(f"the earlier version is not in {FOLDER}")
        if listed(self.prefix, "MadeFolder") != MADE:
            raise harness.Failure(f"the install made {MADE}, but says it made "
                                  f"{listed(self.prefix, 'MadeFolder')!r}")
        self.earlier_files = files_in(self.folder)
        print(f"1. the earlier version {EARLIER_VERSION} installed in {FOLDER}, "
              f"which it made from {MADE} down", flush=True)

    def silent_while_running(self):
        s = self.s
        s.step = "a silent install while the game runs"
        self.start_game()
        done = subprocess.run(["wine", str(self.installer), "/S"], env=self.prefix.env,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=WINE_TIMEOUT_S)
        if done.returncode != 2:
            raise harness.Failure(f"a silent install while the game runs ended with "
                                  f"{done.returncode}, expected 2")
        self.unchanged("a silent install while the game runs")
        print("2. a silent install while the game runs: exit status 2, nothing changed",
              flush=True)

    def licence_as_paragraphs(self, page):
        s = self.s

        def painted():
            found = short_lines(s.screenshot("the licence page"), s.window(page["id"]))
            return found if found[1] >= 3 else (None, f"{found[1]} lines of a paragraph seen")
        short, judged = s.wait_until("the licence page's text", painted, timeout=20)
        if short:
            raise harness.Failure(
                "the licence page breaks its paragraphs into short lines: " + ", ".join(
                    f"{width} px of {full} at y {top}" for top, width, full in short))
        return judged

    def player_cancels_while_running(self):
        s = self.s
        s.step = "a player's install while the game runs, cancelled"
        setup, log = self.start_setup(self.installer, "setup-cancelled.log")
        try:
            page = s.wait_until("the licence page", lambda: self.named(
                "VelMora Setup: License Agreement"), timeout=30)
            judged = self.licence_as_paragraphs(page)
            self.take_page("VelMora Setup: License Agreement")
            self.take_page("VelMora Setup: Installation Folder")
            said = self.cancel_and_close("VelMora Setup", log, "VelMora Setup: Completed")
            try:
                code = setup.wait(timeout=30)
            except subprocess.TimeoutExpired:
                raise harness.Failure(
                    f"the installer stays open after saying {said!r}: "
                    f"{[w['name'] for w in self.setup_windows()]}") from None
        finally:
            if setup.poll() is None:
                setup.kill()
                setup.wait(timeout=5)
        if code != 2:
            raise harness.Failure(f"the cancelled install ended with {code}, expected 2")
        self.unchanged("a cancelled install while the game runs")
        print(f"3. a player's install while the game runs: the licence in paragraphs ({judged} "
              f"lines of them judged), Cancel said {said!r} and closed it, exit status 2, "
              f"nothing changed", flush=True)

    def player_while_running(self):
        s = self.s
        s.step = "a player's install while the game runs"
        setup, _ = self.start_setup(self.installer, "setup.log")
        try:
            # The licence, then the folder (the installed one), each taken as offered.
            for page in ("VelMora Setup: License Agreement", "VelMora Setup: Installation Folder"):
                self.take_page(page)
            box = s.wait_until("the box that asks to close the game",
                               lambda: self.named("VelMora Setup"), timeout=30)
            s.screenshot("the installer asks for the game to be closed")
            self.unchanged("the installer waiting for the game")
            self.close_game()
            s.run("xdotool", "windowactivate", "--sync", str(box["id"]))
            s.key("Return")  # Retry, the box's default
            done = s.wait_until("the installer to complete",
                                lambda: self.named("VelMora Setup: Completed"), timeout=60)
            s.screenshot("the installer completed")
            s.run("xdotool", "windowactivate", "--sync", str(done["id"]))
            s.key("Return")  # Close
            code = setup.wait(timeout=30)
        finally:
            if setup.poll() is None:
                setup.kill()
                setup.wait(timeout=5)
        if code != 0:
            raise harness.Failure(f"the installer ended with {code}")
        want = sorted(files_in(self.stage) + ["uninstall.exe"])
        if files_in(self.folder) != want:
            raise harness.Failure(f"the upgraded folder is not the new program folder: "
                                  f"{differences(want, files_in(self.folder))[:20]}")
        version = listed(self.prefix, "DisplayVersion")
        location = listed(self.prefix, "InstallLocation")
        if version != "1.0.0.6" or location != FOLDER:
            raise harness.Failure(f"the list of programs says {version} in {location}")
        if listed(self.prefix, "Comments") != COMMENTS:
            raise harness.Failure(f"the list of programs describes the game as "
                                  f"{listed(self.prefix, 'Comments')!r}, not {COMMENTS!r}")
        default = host_path(self.prefix, r"C:\Program Files\VelMora")
        if default.exists():
            raise harness.Failure(f"a second install was made in {default}")
        print(f"4. a player's install while the game runs asked for it to be closed, then "
              f"upgraded {FOLDER} in place to 1.0.0.6 ({EARLIER_ONLY} gone), described as "
              f"{COMMENTS!r}", flush=True)

    def uninstall_while_running(self):
        s = self.s
        s.step = "a quiet uninstall while the game runs"
        self.start_game()
        installed = files_in(self.folder)
        quiet_uninstall(self.prefix, self.work)
        if files_in(self.folder) != installed or listed(self.prefix, "DisplayName") != "VelMora":
            raise harness.Failure("a quiet uninstall while the game runs removed something")
        self.close_game()
        print("5. a quiet uninstall while the game runs removed nothing", flush=True)

    def player_uninstall_cancelled(self):
        s = self.s
        s.step = "a player's uninstall while the game runs, cancelled"
        self.start_game()
        installed = files_in(self.folder)
        # As the list of programs starts it; it goes on in a copy of itself, and returns.
        uninstall, log = self.start_setup(self.folder / "uninstall.exe", "uninstall.log")
        try:
            self.take_page("VelMora Uninstall: Confirmation", "^VelMora Uninstall")
            said = self.cancel_and_close("VelMora Uninstall", log, "VelMora Uninstall: Completed")
            s.wait_until("the uninstaller to close", lambda: not uninstallers_running() or (
                None, [w["name"] for w in self.setup_windows("^VelMora Uninstall")]),
                timeout=30)
        finally:
            for pid in uninstallers_running():
                os.kill(pid, 9)
            if uninstall.poll() is None:
                uninstall.kill()
            uninstall.wait(timeout=5)
        if files_in(self.folder) != installed or listed(self.prefix, "DisplayName") != "VelMora":
            raise harness.Failure("a cancelled uninstall while the game runs removed something")
        self.close_game()
        print(f"6. a player's uninstall while the game runs, cancelled: said {said!r}, closed "
              f"with its OK, removed nothing", flush=True)

    def uninstall(self):
        s = self.s
        s.step = "the quiet uninstall"
        quiet_uninstall(self.prefix, self.work)
        made = host_path(self.prefix, MADE)
        if made.exists():
            raise harness.Failure(f"the uninstall left {made}: {files_in(made)}")
        # What Windows finishes at its next start (the uninstaller's temporary copy).
        self.prefix.wine("wineboot", "-r")
        after = self.prefix.snapshot()
        left = differences(self.before[0], after[0]) + differences(self.before[1], after[1])
        if left:
            raise harness.Failure("the prefix is not as it was before the first install:\n  " +
                                  "\n  ".join(left[:100]))
        print(f"7. uninstalled: {MADE} is gone, and after a restart the prefix's files and "
              f"registry are as before the first install", flush=True)


def main():
    def options(parser):
        parser.add_argument("--stage", required=True,
                            help="the program folder the installer was made from")

    args = harness.arguments(__doc__.splitlines()[0], options)
    for tool in ("wine", "wineserver", "Xvfb", "xdotool", "openbox", "makensis"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed", flush=True)
            return harness.SKIP
    installer = Path(args.velmora)
    stage = Path(args.stage).resolve()
    work = Path(tempfile.mkdtemp(prefix="velmora-wine-cases-"))
    try:
        fonts_conf = work / "fonts.conf"
        fonts_conf.write_text('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                              f"<fontconfig><cachedir>{work}/fontconfig</cachedir></fontconfig>\n")
        prefix = Prefix(work / "prefix", fonts_conf)
        print("making a Wine prefix and the earlier version's installer", flush=True)
        prefix.wine("wineboot", "-i")
        for font in sorted(WINE_FONTS.glob("*")):
            shutil.copy(font, prefix.root / WINDOWS_FONTS / font.name)
        earlier = make_earlier_installer(stage, work)

        os.environ.update({k: v for k, v in prefix.env.items() if k != "FONTCONFIG_FILE"})
        args.launcher = ["wine"]
        args.game_environment = {"FONTCONFIG_FILE": prefix.env["FONTCONFIG_FILE"]}

        def cases(s):
            s.start_xvfb()
            s.start_window_manager("openbox")
            # The installer on this display sees no host fonts either.
            s.env["FONTCONFIG_FILE"] = prefix.env["FONTCONFIG_FILE"]
            c = Cases(s, prefix, work, installer, earlier, stage)
            for case in (c.earlier_into_new_folders, c.silent_while_running,
                         c.player_cancels_while_running, c.player_while_running,
                         c.uninstall_while_running, c.player_uninstall_cancelled, c.uninstall):
                case()

        status = harness.run(args, cases, tools=("Xvfb", "xdotool", "openbox"), budget_s=400.0)
        subprocess.run(["wineserver", "-k"], env=prefix.env, timeout=WINE_TIMEOUT_S)
        return status
    except (harness.Failure, subprocess.SubprocessError) as e:
        print(f"FAIL: {e}", flush=True)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
