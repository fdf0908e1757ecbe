#!/usr/bin/env python3
"""The Windows program end to end under Wine: installed, played, uninstalled.

In a Wine prefix of its own, the installer runs silently (/S); the program folder, the
Start-menu entry, the version record in the program and its entry in Windows' list of programs
are checked; then the installed program plays play_a_match.py's match under openbox on a
private Xvfb, and the uninstaller runs silently. The prefix's files and registry must then be
as they were before the install. The host's own fonts are hidden from Wine, as a Windows
machine has neither Liberation Sans nor DSEG7: the program must bring its own. Windows's own
faces are in the prefix's font folder, as Wine's fonts-wine has them, a bitmap "MS Sans Serif"
among them: the program must draw in its own faces all the same.

Exit status: 0 passed, 1 failed, 77 skipped (no Wine, Xvfb, xdotool or openbox).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import harness
import play_a_match

VERSION = "1.0.0.6"
DISPLAY_VERSION = "1.00.0006"
DESCRIPTION = "Dart simulation game for Windows '95."
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelMora"
PROGRAM_FILES = Path("drive_c/Program Files/VelMora")
WINDOWS_FONTS = Path("drive_c/windows/Fonts")
# Windows's own faces, as Wine has them (fonts-wine).
WINE_FONTS = Path("/usr/share/wine/fonts")
START_MENU_ENTRY = Path("drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VelMora.lnk")
WINE_TIMEOUT_S = 120
# What Wine writes of the hardware it finds each time a program starts (display adapters and
# monitors once there is a display, and their device interfaces; network cards): the
# machine's, not the program's. (Wine 10 writes the current control set under its own name,
# ControlSet001.)
WINE_HARDWARE_KEYS = [
    r"System\\\\(CurrentControlSet|ControlSet001)\\\\Control\\\\Class\\\\",
    r"System\\\\(CurrentControlSet|ControlSet001)\\\\Enum\\\\",
    r"System\\\\(CurrentControlSet|ControlSet001)\\\\Control\\\\Video",
    r"System\\\\(CurrentControlSet|ControlSet001)\\\\Control\\\\DeviceClasses\\\\",
    r"Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards",
]


class Prefix:
    """A Wine prefix of the test's own, run without a display (the silent installer shows
    nothing) and with no host fonts."""

    def __init__(self, root, fonts_conf):
        self.root = root
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("QT_")}
        self.env.update(WINEPREFIX=str(root), WINEDEBUG="-all", FONTCONFIG_FILE=str(fonts_conf),
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")

    def wine(self, *cmd, check=True):
        """Runs a command in the prefix and waits for the prefix's processes to end."""
        done = subprocess.run(list(cmd), env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=WINE_TIMEOUT_S)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=WINE_TIMEOUT_S)
        if check and done.returncode != 0:
            raise harness.Failure(f"{' '.join(cmd)} failed ({done.returncode}): "
                                  f"{done.stderr.decode(errors='replace').strip()[-800:]}")
        return done.stdout.decode("utf-8", errors="replace")

    def snapshot(self):
        """The prefix's files (with their sizes) and its registry, as Wine leaves them when a
        program has started, less what Wine itself stamps on every start: the registry's times
        of change. (Wine 10 registers its own fonts anew at a start after they were copied into
        the font folder.)"""
        self.wine("wine", "cmd", "/c", "exit")
        files = []
        for path in sorted(self.root.rglob("*")):
            rel = path.relative_to(self.root)
            if path.is_symlink():
                files.append(f"{rel} -> {os.readlink(path)}")
            elif path.is_file() and path.suffix != ".reg":
                files.append(f"{rel} {path.stat().st_size}")
            elif path.is_dir():
                files.append(f"{rel}/")
        registry = []
        for hive in sorted(self.root.glob("*.reg")):
            key = ""
            for line in hive.read_text(encoding="utf-8", errors="replace").splitlines():
                if line.startswith("#time=") or not line.strip():
                    continue
                section = re.match(r"^\[(.*)\](?: \d+)?$", line)
                if section:
                    key = section.group(1)
                    line = ""
                if not any(re.match(p, key) for p in WINE_HARDWARE_KEYS):
                    registry.append(f"{hive.name}: [{key}] {line}".rstrip())
        return files, registry


def differences(before, after):
    removed = sorted(set(before) - set(after))
    added = sorted(set(after) - set(before))
    return [f"- {line}" for line in removed] + [f"+ {line}" for line in added]


def version_strings(exe):
    """The string table of a program's version record, read from its resources' UTF-16 text."""
    data = exe.read_bytes()
    table = {}
    for key in ("FileDescription", "FileVersion", "ProductVersion", "ProductName",
                "CompanyName", "OriginalFilename"):
        m = re.search(re.escape(key.encode("utf-16-le")) + rb"(?:\x00\x00)+((?:[^\x00].|\x00[^\x00])*?)\x00\x00",
                      data, re.S)
        if m:
            raw = m.group(1)
            table[key] = raw[: len(raw) // 2 * 2].decode("utf-16-le", errors="replace")
    return table


def fixed_version(exe):
    """FILEVERSION of the record: the four numbers after VS_FIXEDFILEINFO's signature."""
    data = exe.read_bytes()
    at = data.find(b"\xbd\x04\xef\xfe")
    if at < 0:
        return None
    words = [int.from_bytes(data[at + 8 + 2 * i: at + 10 + 2 * i], "little") for i in range(4)]
    ms_hi, ms_lo, ls_hi, ls_lo = words[1], words[0], words[3], words[2]
    return f"{ms_hi}.{ms_lo}.{ls_hi}.{ls_lo}"


def check_installed(prefix):
    folder = prefix.root / PROGRAM_FILES
    exe = folder / "velmora.exe"
    needed = ["velmora.exe", "uninstall.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
              "platforms/qwindows.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll",
              "libwinpthread-1.dll", "fonts/LiberationSans-Regular.ttf",
              "fonts/LiberationSans-Bold.ttf", "fonts/DSEG7Classic-Regular.ttf", "LICENSE.txt",
              "licenses/qt-LGPL-3.0-only.txt", "licenses/qt-SOURCE.txt",
              "licenses/fonts-dseg-copyright.txt"]
    missing = [name for name in needed if not (folder / name).is_file()]
    # Liberation Sans 2 comes from fonts-liberation on Debian 13, fonts-liberation2 on 12.
    if not any((folder / "licenses" / f"{package}-copyright.txt").is_file()
               for package in ("fonts-liberation", "fonts-liberation2")):
        missing.append("licenses/fonts-liberation(2)-copyright.txt")
    if missing:
        raise harness.Failure(f"the install lacks {missing}")
    if not (prefix.root / START_MENU_ENTRY).is_file():
        raise harness.Failure(f"no Start-menu entry at {START_MENU_ENTRY}")
    link = (prefix.root / START_MENU_ENTRY).read_bytes()
    if "velmora.exe".encode("utf-16-le") not in link and b"velmora.exe" not in link:
        raise harness.Failure("the Start-menu entry does not point at velmora.exe")

    strings = version_strings(exe)
    want = {"FileDescription": DESCRIPTION, "FileVersion": DISPLAY_VERSION,
            "ProductVersion": DISPLAY_VERSION, "ProductName": "VelMora",
            "OriginalFilename": "velmora.exe"}
    wrong = {k: strings.get(k) for k, v in want.items() if strings.get(k) != v}
    if wrong:
        raise harness.Failure(f"the version record has {wrong}, expected {want}")
    if fixed_version(exe) != VERSION:
        raise harness.Failure(f"the version record's number is {fixed_version(exe)}")

    listed = prefix.wine("wine", "reg", "query", UNINSTALL_KEY)
    for name, value in (("DisplayName", "VelMora"), ("DisplayVersion", VERSION),
                        ("Publisher", "Kivra"), ("UninstallString", "uninstall.exe"),
                        ("DisplayIcon", "velmora.exe")):
        if not re.search(rf"{name}\s+REG_SZ\s+.*{re.escape(value)}", listed):
            raise harness.Failure(f"the list of programs lacks {name} {value!r}: {listed}")
    print(f"installed: {len(list(folder.rglob('*')))} files and folders, the Start-menu entry, "
          f"the version record {strings['FileVersion']} ({fixed_version(exe)}) "
          f"and the list-of-programs entry", flush=True)
    return exe


def check_unreachable(prefix, exe):
    """A window system asked for that Windows has not: one line, nothing of X, exit status 1."""
    done = subprocess.run(["wine", str(exe)], env=dict(prefix.env, WINEQT_QPA_PLATFORM="nosuch"),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=WINE_TIMEOUT_S)
    subprocess.run(["wineserver", "-w"], env=prefix.env, timeout=WINE_TIMEOUT_S)
    lines = done.stderr.decode(errors="replace").splitlines()
    want = 'velmora: no window system "nosuch" (QT_QPA_PLATFORM=nosuch); unset QT_QPA_PLATFORM'
    if done.returncode != 1 or lines[:1] != [want]:
        raise harness.Failure(f"with QT_QPA_PLATFORM=nosuch the program ended with "
                              f"{done.returncode} and said {lines[:3]}, expected 1 and {want!r}")
    print(f"an unknown window system: {want!r}, exit status 1", flush=True)


def main():
    def options(parser):
        play_a_match.options(parser)
        parser.add_argument("--keep-prefix", metavar="DIR",
                            help="make the Wine prefix here and keep it (for a look afterwards)")

    args = harness.arguments(__doc__.splitlines()[0], options)
    for tool in ("wine", "wineserver", "Xvfb", "xdotool", "openbox"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed", flush=True)
            return harness.SKIP
    installer = Path(args.velmora)
    work = Path(tempfile.mkdtemp(prefix="velmora-wine-"))
    try:
        # Only Wine's own fonts: no folder of the host's.
        fonts_conf = work / "fonts.conf"
        fonts_conf.write_text('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                              f"<fontconfig><cachedir>{work}/fontconfig</cachedir></fontconfig>\n")
        root = Path(args.keep_prefix).resolve() if args.keep_prefix else work / "prefix"
        if root.exists():
            shutil.rmtree(root)
        prefix = Prefix(root, fonts_conf)
        print("making a Wine prefix", flush=True)
        prefix.wine("wineboot", "-i")
        for font in sorted(WINE_FONTS.glob("*")):
            shutil.copy(font, root / WINDOWS_FONTS / font.name)
        before = prefix.snapshot()

        print("installing silently", flush=True)
        prefix.wine("wine", str(installer), "/S")
        exe = check_installed(prefix)
        check_unreachable(prefix, exe)

        # The match, with the program the install put in Program Files, under openbox.
        os.environ.update({k: v for k, v in prefix.env.items() if k != "FONTCONFIG_FILE"})
        args.velmora = str(exe)
        args.launcher = ["wine"]
        args.game_environment = {"FONTCONFIG_FILE": prefix.env["FONTCONFIG_FILE"]}
        args.window_manager = args.window_manager or "openbox"
        args.wayland_beside_x = False
        status = harness.run(args, play_a_match.play, tools=("Xvfb", "xdotool", "openbox"))
        subprocess.run(["wineserver", "-w"], env=prefix.env, timeout=WINE_TIMEOUT_S)
        if status != 0:
            return status

        # The uninstall as the list of programs runs it: its quiet command line, word for word
        # (from a batch file outside the prefix, so that nothing quotes it anew).
        print("uninstalling silently", flush=True)
        listed = prefix.wine("wine", "reg", "query", UNINSTALL_KEY, "/v", "QuietUninstallString")
        quiet = re.search(r"QuietUninstallString\s+REG_SZ\s+(.*\S)", listed)
        if not quiet or "/S" not in quiet.group(1):
            raise harness.Failure(f"no quiet uninstall command in the list of programs: {listed}")
        batch = work / "uninstall.bat"
        batch.write_text(f"@{quiet.group(1)}\r\n", encoding="ascii")
        prefix.wine("wine", "cmd", "/c", str(batch))
        # The uninstaller cannot delete itself while it runs: Windows deletes it and the
        # program folder at its next start, as wineboot -r starts it.
        prefix.wine("wineboot", "-r")
        left = differences(before[0], prefix.snapshot()[0]) + \
            differences(before[1], prefix.snapshot()[1])
        if left:
            print("FAIL: the prefix is not as it was before the install:\n  " +
                  "\n  ".join(left[:200]), flush=True)
            return 1
        print("uninstalled: the prefix's files and registry are as before the install", flush=True)
        return 0
    except harness.Failure as e:
        print(f"FAIL: {e}", flush=True)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
