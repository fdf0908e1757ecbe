"""The game's texts in one language, read from its catalogue in po/ as the build compiles it:
what the program shows, names or says for each of its English texts.

A test that plays the game in a language takes the words it expects from here rather than
writing them out, so a translation that changes changes what the test expects with it, and a
text the program says that is not its catalogue's is found.
"""

import gettext
import re
from pathlib import Path

from harness import Failure

PO_FOLDER = Path(__file__).resolve().parents[2] / "po"
_FIELD = re.compile(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s+"(.*)"$')
_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def _unquote(text):
    return re.sub(r"\\(.)", lambda m: _ESCAPES.get(m.group(1), m.group(0)), text)


def read_po(path):
    """The entries of a PO file: dicts of msgctxt, msgid, msgid_plural, msgstr and msgstr[N],
    each field's strings joined; obsolete entries (#~) are left out."""
    entries = []
    entry, field = {}, None
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            if not line and entry:
                entries.append(entry)
                entry, field = {}, None
            continue
        m = _FIELD.match(line)
        if m:
            field = m.group(1)
            if field in ("msgctxt", "msgid") and "msgid" in entry and any(
                    k.startswith("msgstr") for k in entry):
                entries.append(entry)  # entries not parted by a blank line
                entry = {}
            entry[field] = _unquote(m.group(2))
        elif line.startswith('"') and line.endswith('"') and field:
            entry[field] += _unquote(line[1:-1])
        else:
            raise Failure(f"{path}:{number}: not a line of a PO file: {line!r}")
    if entry:
        entries.append(entry)
    return entries


class Catalogue:
    """The translations of one language; with no language, English, which is the texts' own.

    Each text asked for must have its translation in the catalogue: an empty one would let the
    program's English pass for the language unseen."""

    def __init__(self, language=None, path=None):
        self.language = language
        self.texts = {}  # (context, English) -> the translation
        self.plurals = {}  # (context, English singular) -> its forms, in the catalogue's order
        self.plural = lambda n: 0 if n == 1 else 1  # English
        if language is None:
            return
        self.path = Path(path) if path else PO_FOLDER / f"{language}.po"
        if not self.path.exists():
            raise Failure(f"no catalogue for {language}: {self.path} is missing")
        for entry in read_po(self.path):
            key = (entry.get("msgctxt"), entry["msgid"])
            if entry["msgid"] == "" and key[0] is None:
                self._header(entry.get("msgstr", ""))
            elif "msgid_plural" in entry:
                forms = sorted((int(k[7:-1]), v) for k, v in entry.items()
                               if k.startswith("msgstr["))
                self.plurals[key] = [v for _, v in forms]
            else:
                self.texts[key] = entry.get("msgstr", "")

    def _header(self, header):
        m = re.search(r"^Plural-Forms:.*\bplural=([^;\n]+)", header, re.M)
        if m:
            # The standard library's reader of the C expression gettext's own headers hold.
            self.plural = gettext.c2py(m.group(1).strip())

    def tr(self, text, context=None):
        """What the program shows for `text`."""
        if self.language is None:
            return text
        found = self.texts.get((context, text))
        if not found:
            raise Failure(f"{self.path.name} has no translation of {text!r}")
        return found

    def ntr(self, text, n, context=None):
        """What the program shows for the plural text `text` (its singular) with the count n,
        the count written in for its %n."""
        if self.language is None:
            form = text
        else:
            forms = self.plurals.get((context, text))
            index = self.plural(n)
            if not forms or index >= len(forms) or not forms[index]:
                raise Failure(f"{self.path.name} has no form {index} of {text!r} (n = {n})")
            form = forms[index]
        return form.replace("%n", str(n))

    def access_key(self, text):
        """The letter that & marks in a caption, as Alt+letter reaches it."""
        caption = self.tr(text)
        m = re.search(r"&([^&])", caption)
        if not m:
            raise Failure(f"{caption!r} marks no Alt key")
        return m.group(1).lower()


def fill(pattern, *values):
    """A text with its %1, %2, ... written in, as the program fills them."""
    return re.sub(r"%([1-9])",
                  lambda m: values[int(m.group(1)) - 1] if int(m.group(1)) <= len(values)
                  else m.group(0), pattern)
