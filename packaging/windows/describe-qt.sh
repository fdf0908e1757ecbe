#!/usr/bin/env bash
# Says which Qt goes with the Windows program and where its exact source comes from, for the
# licences folder (the LGPL asks that a user can get the source and rebuild the library).
# Usage: describe-qt.sh QT_PREFIX
set -euo pipefail
qt=$1
version=$(cat "$qt/velmora-source-version")
# That Qt is the host's own version (make-qt.sh builds from the host's source): the host's
# Debian release has that source.
release=$(. /etc/os-release && echo "Debian ${VERSION_ID:-$VERSION_CODENAME} ($VERSION_CODENAME)")
cat <<TEXT
The Qt libraries and the platform plugin in this folder (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll,
platforms/qwindows.dll) are Qt ${version%%+*}, used under the GNU Lesser General Public License
version 3 (qt-LGPL-3.0-only.txt, which builds on qt-GPL-3.0-only.txt). The parts Qt bundles
(FreeType, HarfBuzz, libpng, zlib, PCRE2, double-conversion and others) come under the licences
in the other qt-*.txt files; qt-debian-copyright.txt says which file is under which.

They were built, unchanged, from Debian's source package qt6-base, version $version, which
any $release machine fetches with:

    apt-get source qt6-base=$version

(with a deb-src line for Debian's archive in its apt sources), cross-built with Debian's
MinGW-w64 (g++-mingw-w64-x86-64-posix) by packaging/windows/make-qt.sh of the VelMora source,
configured with:

    configure $(cat "$qt/velmora-configure-line")

You may replace these DLLs with any compatible build of Qt ${version%%+*}.
TEXT
