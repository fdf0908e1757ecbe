#!/usr/bin/env bash
# Wraps the program folder in the installer with Debian's NSIS (velmora.nsi).
# Usage: make-installer.sh PROGRAM_FOLDER VERSION DESCRIPTION OUT.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$(cd "$1" && pwd)
version=$2
description=$3
out=$4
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

# The program's own icon, drawn with the other pictures.
icon=$(cd "$here/../../assets" && pwd)/velmora.ico
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -NOCD \
    -DSTAGE="$stage" -DICON="$icon" -DFILES="$scratch/files.nsh" \
    -DVERSION="$version" -DVERSION_MAJOR="$major" -DVERSION_MINOR="$minor" \
    -DDISPLAY_VERSION="$(printf '%d.%02d.%04d' "$major" "$minor" "$tweak")" \
    -DDESCRIPTION="$description" -DSIZE_KB="$size_kb" -DOUTFILE="$out" \
    "$here/velmora.nsi"
