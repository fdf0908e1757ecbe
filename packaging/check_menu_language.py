#!/usr/bin/python3
"""Checks that a desktop in each language of po/LINGUAS shows the menu entry's texts in that
language: the entry read through GLib, as GNOME's menus and search read it, in a process whose
LANGUAGE is that language, against the catalogue po/NAME.po says (compiled by msgfmt, looked up
by Python's gettext). A language the catalogues lack gets the English texts.

check_menu_language.py ENTRY TEMPLATE PO_DIR [--installed]

ENTRY is the installed entry; TEMPLATE the English one it was made from (the messages); with
--installed the entry is read as an application (Gio.DesktopAppInfo), which also needs the
program it names to be installed, else as a key file. Exit status 0 passed, 1 failed, 77
skipped (no GLib for Python: python3-gi, gir1.2-glib-2.0).
"""

import gettext
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

KEYS = ("GenericName", "Comment", "Keywords")
# No catalogue: the English texts.
UNTRANSLATED = "en_GB"


def read_as_desktop(entry, installed):
    """Runs in the child, under the LANGUAGE given: the texts GLib picks."""
    import gi

    gi.require_version("GLib", "2.0")
    from gi.repository import GLib

    if installed:
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio

        app = Gio.DesktopAppInfo.new_from_filename(entry)
        if app is None:
            raise SystemExit(f"GLib does not load {entry} as an application")
        texts = {"GenericName": app.get_generic_name(), "Comment": app.get_description(),
                 "Keywords": ";".join(app.get_keywords()) + ";"}
    else:
        keys = GLib.KeyFile()
        keys.load_from_file(entry, GLib.KeyFileFlags.NONE)
        texts = {key: keys.get_locale_string("Desktop Entry", key, None) for key in KEYS}
    print(json.dumps({"languages": GLib.get_language_names(), "texts": texts}))


def english_texts(template):
    texts = {}
    for line in Path(template).read_text(encoding="utf-8").splitlines():
        key, _, value = line.partition("=")
        if key in KEYS:
            texts[key] = value
    return texts


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "--child":
        read_as_desktop(sys.argv[2], sys.argv[3] == "installed")
        return 0
    args = [a for a in sys.argv[1:] if a != "--installed"]
    installed = len(args) != len(sys.argv) - 1
    if len(args) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    entry, template, po_dir = args
    try:
        import gi  # noqa: F401
    except ImportError:
        print("SKIP: no GLib for Python (python3-gi)")
        return 77

    english = english_texts(template)
    languages = [line.strip() for line in (Path(po_dir) / "LINGUAS").read_text().splitlines()
                 if line.strip() and not line.startswith("#")]
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for language in languages + [UNTRANSLATED]:
            po = Path(po_dir) / f"{language}.po"
            if po.exists():
                mo = Path(scratch) / f"{language}.mo"
                subprocess.run(["msgfmt", "-o", mo, po], check=True)
                with open(mo, "rb") as f:
                    catalogue = gettext.GNUTranslations(f)
                expected = {key: catalogue.gettext(text) for key, text in english.items()}
            else:
                expected = dict(english)
            # A session's own: LANGUAGE chooses, the locale stays C as on a bare machine.
            env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
            env.update(LANGUAGE=language, LANG="C.UTF-8")
            done = subprocess.run(
                [sys.executable, __file__, "--child", entry,
                 "installed" if installed else "file"],
                env=env, capture_output=True, text=True, timeout=30)
            if done.returncode != 0:
                print(f"FAIL {language}: {done.stderr.strip() or done.stdout.strip()}")
                failures += 1
                continue
            shown = json.loads(done.stdout)["texts"]
            for key in KEYS:
                if shown[key] != expected[key]:
                    print(f"FAIL {language}: {key} shows {shown[key]!r}, not {expected[key]!r}")
                    failures += 1
                elif language != UNTRANSLATED and shown[key] == english[key]:
                    print(f"FAIL {language}: {key} is the English text")
                    failures += 1
            if language in ("de", UNTRANSLATED):
                print(f"LANGUAGE={language}: Comment={shown['Comment']}")
    if failures:
        return 1
    print(f"PASS: the menu texts in {len(languages)} languages and in English")
    return 0


if __name__ == "__main__":
    sys.exit(main())
