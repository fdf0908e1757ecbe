#!/usr/bin/env python3
"""The Windows installer's hard cases under Wine: an upgrade, a running game, made folders.

In a Wine prefix of its own (no host fonts; Windows's own faces in its font folder, as
fonts-wine has them), on a private Xvfb under openbox, one after the other:

1. an earlier version (made here from the program folder, with a file of its own and another
   version number) is installed silently into a folder whose parents do not exist yet;
2. the installer given, run silently while that version's game runs, changes nothing and ends
   with exit status 2;
3. run as a player runs it while the game runs, it asks for the game to be closed (its box is
   photographed), changes nothing until it is, and once the game is closed and Retry chosen,
   upgrades the install where it is: the earlier version's own file gone, the new files in
   place, one entry in the list of programs, with the new version;
4. the quiet uninstall, while the game runs, removes nothing;
5. once the game is closed, the quiet uninstall removes the program folder and the folders the
   first install made, and after a restart the prefix's files and registry are as they were
   before the first install.

Exit status: 0 passed, 1 failed, 77 skipped (no Wine, Xvfb, xdotool, openbox or makensis).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import harness
from windows_install_and_play import (UNINSTALL_KEY, WINDOWS_FONTS, WINE_FONTS, Prefix,
                                      differences)

EARLIER_VERSION = "1.0.0.5"
DESCRIPTION = "Dart simulation game for Windows '95."
# A folder none of whose parents are there before the install.
FOLDER = r"C:\Games\Kivra\VelMora"
MADE = r"C:\Games"
EARLIER_ONLY = "earlier-notes.txt"
WINE_TIMEOUT_S = 120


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
                    EARLIER_VERSION, DESCRIPTION, str(installer)],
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

    def setup_windows(self):
        return [w for w in map(self.s.window, self.s.run(
            "xdotool", "search", "--onlyvisible", "--name", "^VelMora Setup", check=False).split())
            if w is not None]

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

    def player_while_running(self):
        s = self.s
        s.step = "a player's install while the game runs"
        log = open(self.work / "setup.log", "wb")
        setup = subprocess.Popen(["wine", str(self.installer)], env=s.env,
                                 stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        try:
            # The licence, then the folder (the installed one), each taken as offered.
            for page in ("VelMora Setup: License Agreement", "VelMora Setup: Installation Folder"):
                window = s.wait_until(page, lambda: next(
                    (w for w in self.setup_windows() if w["name"] == page), None), timeout=30)
                s.run("xdotool", "windowactivate", "--sync", str(window["id"]))
                s.key("Return")
            box = s.wait_until("the box that asks to close the game", lambda: next(
                (w for w in self.setup_windows() if w["name"] == "VelMora Setup"), None),
                timeout=30)
            s.screenshot("the installer asks for the game to be closed")
            self.unchanged("the installer waiting for the game")
            self.close_game()
            s.run("xdotool", "windowactivate", "--sync", str(box["id"]))
            s.key("Return")  # Retry, the box's default
            done = s.wait_until("the installer to complete", lambda: next(
                (w for w in self.setup_windows() if w["name"] == "VelMora Setup: Completed"),
                None), timeout=60)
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
        default = host_path(self.prefix, r"C:\Program Files\VelMora")
        if default.exists():
            raise harness.Failure(f"a second install was made in {default}")
        print(f"3. a player's install while the game runs asked for it to be closed, then "
              f"upgraded {FOLDER} in place to 1.0.0.6 ({EARLIER_ONLY} gone)", flush=True)

    def uninstall_while_running(self):
        s = self.s
        s.step = "a quiet uninstall while the game runs"
        self.start_game()
        installed = files_in(self.folder)
        quiet_uninstall(self.prefix, self.work)
        if files_in(self.folder) != installed or listed(self.prefix, "DisplayName") != "VelMora":
            raise harness.Failure("a quiet uninstall while the game runs removed something")
        self.close_game()
        print("4. a quiet uninstall while the game runs removed nothing", flush=True)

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
        print(f"5. uninstalled: {MADE} is gone, and after a restart the prefix's files and "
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
                         c.player_while_running, c.uninstall_while_running, c.uninstall):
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
