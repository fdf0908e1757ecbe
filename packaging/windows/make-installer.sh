#!/usr/bin/env bash
# Wraps the program folder in the installer with Debian's NSIS (velmora.nsi).
# Usage: make-installer.sh PROGRAM_FOLDER VERSION OUT.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$(cd "$1" && pwd)
version=$2
out=$3
IFS=. read -r major minor patch tweak <<<"$version"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The uninstaller removes the installed files one by one, then the folders, deepest first
# (velmora.nsi's UNINSTALL_FILE and UNINSTALL_FOLDER).
windows() { sed 's,/,\\,g' <<<"$1"; }
{
    (cd "$stage" && find . -type f | sed 's,^\./,,' | sort) | while IFS= read -r file; do
        echo "!insertmacro UNINSTALL_FILE \"$(windows "$file")\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sed 's,^\./,,' | sort -r) | while IFS= read -r folder; do
        echo "!insertmacro UNINSTALL_FOLDER \"$(windows "$folder")\""
    done
} >"$scratch/files.nsh"

# The licence for its page, which wraps a text to its own width: each of the paragraphs of the
# program folder's LICENSE.txt, hard-wrapped for a terminal, on one line, as Windows ends lines.
awk -v RS= '{ gsub(/[ \t]*\n[ \t]*/, " "); printf "%s%s\r\n", (NR > 1 ? "\r\n" : ""), $0 }' \
    "$stage/LICENSE.txt" >"$scratch/license.txt"

# The program's own icon, drawn with the other pictures.
icon=$(cd "$here/../../assets" && pwd)/velmora.ico
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -NOCD \
    -DSTAGE="$stage" -DICON="$icon" -DFILES="$scratch/files.nsh" -DLICENSE="$scratch/license.txt" \
    -DVERSION="$version" -DVERSION_MAJOR="$major" -DVERSION_MINOR="$minor" \
    -DDISPLAY_VERSION="$(printf '%d.%02d.%04d' "$major" "$minor" "$tweak")" \
    -DSIZE_KB="$size_kb" -DOUTFILE="$out" \
    "$here/velmora.nsi"
