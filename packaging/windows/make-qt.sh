#!/usr/bin/env bash
# Builds Qt base for 64-bit Windows with MinGW-w64 from Debian's own source package of the
# Qt the host has, into a cache folder outside the tree, and prints that folder.
# The folder is reused while its key (source version, configure line, toolchain) is the same;
# anything else, a missing or half-built folder included, builds it afresh.
# Usage: make-qt.sh [jobs]   (VELMORA_CACHE overrides the cache folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${1:-$(nproc)}
cache=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}

# The host's moc, rcc and uic do the code generation, so the source must be the host's version.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
upstream=${version%%+*}
prefix=$cache/qt-$upstream-mingw-x86_64

# As small as the game needs, for a cold build that fits CI's time: Core, Gui, Widgets and Test
# with the windows, offscreen and minimal platforms; fonts, shaping, PNG and regular expressions
# bundled (the MinGW sysroot has none of them). The game draws with Fusion from compiled-in XPM
# pictures, in frames, labels, line edits, check boxes, push buttons and message boxes: no
# image-format or style plugins, no style sheets, and none of the widgets, dialogs, models and
# text formats it never shows. Debian's tarball drops the Wintab headers tablet events need.
common=(
    -release -shared -prefix "$prefix"
    -qt-host-path /usr
    -nomake examples -nomake tests -nomake benchmarks
    -no-opengl -no-dbus -no-icu -no-glib -no-zstd -no-gif -no-ico -no-libjpeg
    -qt-freetype -qt-harfbuzz -qt-libpng -qt-zlib -qt-pcre -qt-doubleconversion
)
case $upstream in
    6.4.*)
        # (Qt 6.4 cannot leave out item views, tool bars or main windows: its sources need them;
        # nor Direct2D without DirectWrite 3, which the GDI font engine the game uses does not
        # need.)
        direct=(direct2d directwrite3)
        more=()
        unity=()
        ;;
    *)
        # Qt 6.8 builds its GDI font engine only beside the DirectWrite one, which needs
        # Direct2D's headers; the Direct2D platform plugin (Direct2D 1.1) stays out. It builds
        # without the rest too: item views and models, scroll areas and sliders, main windows
        # and their bars, tool buttons, combo and radio boxes, the Windows 11 style, drag and
        # drop, gestures and the desktop's services. And it builds its sources in batches (a
        # unity build): most of a file's time is the headers it reads, once for a batch.
        direct=(directwrite3 direct2d1_1)
        more=(
            style-windows11 itemviews proxymodel identityproxymodel stringlistmodel
            standarditemmodel listview treeview tableview listwidget treewidget tablewidget
            completer abstractslider slider scrollbar scrollarea mainwindow toolbar menubar
            toolbutton resizehandler combobox radiobutton progressbar formlayout stackedwidget
            splashscreen effects statustip draganddrop gestures desktopservices picture
            filesystemwatcher commandlineparser permissions imageformat_bmp imageformat_ppm
            imageformat_xbm
        )
        unity=(-unity-build)
        ;;
esac
without=(
    network sql printsupport concurrent xml tabletevent vulkan "${direct[@]}"
    style-windowsvista style-stylesheet imageformatplugin movie pdf textodfwriter
    textmarkdownreader textmarkdownwriter syntaxhighlighter sessionmanager systemtrayicon timezone
    mimetype sharedmemory systemsemaphore jalalicalendar islamiccivilcalendar hijricalendar
    itemmodeltester sortfilterproxymodel transposeproxymodel concatenatetablesproxymodel
    datawidgetmapper graphicsview graphicseffect mdiarea dockwidget statusbar splitter sizegrip
    rubberband tabwidget tabbar toolbox textedit textbrowser columnview undoview undogroup
    undostack undocommand calendarwidget datetimeedit spinbox keysequenceedit lcdnumber dial
    commandlinkbutton scroller whatsthis filedialog fscompleter filesystemmodel colordialog
    fontdialog fontcombobox wizard errormessage inputdialog progressdialog "${more[@]}"
)
configure=("${common[@]}" "${unity[@]}")
for feature in "${without[@]}"; do configure+=("-no-feature-$feature"); done
configure+=(
    --
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
# The checkout's own path stays out of the key, so every clone of the tree shares one build.
key=$( {
    echo "qt6-base $version"
    printf '%s\n' "${configure[@]}" | sed -e "s|$here/|packaging/windows/|"
    cat "$here/mingw-w64-x86_64.cmake"
    x86_64-w64-mingw32-g++-posix --version | head -n 1
} | sha256sum | cut -d' ' -f1)

if [ -f "$prefix/velmora-key" ] && [ "$(cat "$prefix/velmora-key")" = "$key" ]; then
    echo "$prefix"
    exit 0
fi

echo "velmora: building Qt $version for Windows into $prefix (once; $jobs jobs)" >&2
src=$cache/src
source_dir=$src/qt6-base-$upstream+dfsg
if [ ! -f "$src/qt6-base_$version.dsc" ] || [ ! -f "$source_dir/debian/changelog" ]; then
    # A private apt configuration that knows the source side of the system's own archives;
    # the system's sources and package lists stay untouched.
    apt=$cache/apt
    rm -rf "$apt" "$src"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial" "$src"
    : >"$apt/sources.list"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] || continue
        case $list in
            *.sources) sed -E 's/^Types:.*/Types: deb-src/' "$list" >"$apt/sources.list.d/${list##*/}" ;;
            *) sed -nE 's/^deb[[:space:]]/deb-src /p' "$list" >>"$apt/sources.list" ;;
        esac
    done
    private=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
             -o Dir::State::Lists="$apt/lists" -o Dir::Cache::Archives="$apt/archives"
             -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User="$(id -un)")
    apt-get "${private[@]}" -qq update
    (cd "$src" && apt-get "${private[@]}" -qq source "qt6-base=$version") >&2
fi

build=$cache/qt-build
rm -rf "$build" "$prefix"
mkdir -p "$build"
(
    cd "$build"
    "$source_dir/configure" "${configure[@]}" >configure.log 2>&1 || {
        tail -n 40 configure.log >&2
        exit 1
    }
    cmake --build . --parallel "$jobs" >build.log 2>&1 || {
        grep -B2 -A12 -m3 'FAILED\|error:' build.log >&2
        exit 1
    }
    cmake --install . >install.log 2>&1
)
# Qt's licence texts (its own and those of what it bundles, with Debian's record of which file
# is under which), and where exactly its source comes from, go with the program.
mkdir -p "$prefix/velmora-licenses"
cp "$source_dir"/LICENSES/*.txt "$prefix/velmora-licenses/"
rm "$prefix/velmora-licenses/LicenseRef-Qt-Commercial.txt"
cp "$source_dir/debian/copyright" "$prefix/velmora-licenses/debian-copyright.txt"
echo "$version" >"$prefix/velmora-source-version"
printf '%s\n' "${configure[@]}" | sed -e "s|^-prefix$||; s|^$prefix$||; s|$here/|packaging/windows/|" |
    grep -v '^$' | tr '\n' ' ' >"$prefix/velmora-configure-line"
rm -rf "$build"
echo "$key" >"$prefix/velmora-key"
echo "$prefix"
