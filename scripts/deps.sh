# Installs the Debian packages the project needs that are missing. Sourced by play and test.
# Usage: need_packages pkg...

need_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "velmora: these Debian packages are missing: ${missing[*]}" >&2
            echo "velmora: install them as root (apt-get install ${missing[*]}) or run this again with sudo rights." >&2
            return 1
        fi
    fi
    echo "velmora: installing ${missing[*]}" >&2
    # Another apt (a desktop's own updates) may hold the lock for a while: wait for it.
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    if ! "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
        # A fresh machine may have no package lists yet.
        "${sudo[@]}" "${apt[@]}" update &&
            "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}" || {
            echo "velmora: could not install ${missing[*]}; install them by hand and try again." >&2
            return 1
        }
    fi
}

# What building the game takes (the X protocol headers for watching its windows on X; gettext
# with appstream's rules to merge the menu entry's and the catalogue's translations; Qt's
# lconvert, which compiles the game's catalogues), the fonts it shows its texts in, and Qt's
# own translations of the toolkit's words.
BUILD_PACKAGES=(cmake make g++ pkg-config dpkg-dev qt6-base-dev libxcb1-dev gettext appstream
                qt6-l10n-tools fonts-dseg fonts-liberation qt6-translations-l10n)
# What building the Debian package adds (scripts/package): debhelper, and build-essential,
# which dpkg-buildpackage asks for whatever the package's own build dependencies are.
PACKAGE_PACKAGES=(build-essential debhelper)
# What the package's build adds for the tests it runs, unless the nocheck profile is given
# (debian/control marks them <!nocheck>).
PACKAGE_CHECK_PACKAGES=(libgtest-dev qt6-base-private-dev python3 desktop-file-utils fonts-dejavu-core)
# What the tests add: GoogleTest, a real X server with input and screenshots, the desktop checks,
# Qt's platform headers (the rendered tests turn accessibility on), the AT-SPI stack with its
# Python client (the match played through a screen reader's interface), a window manager, and a
# headless Wayland compositor with Qt's Wayland platform for the desktop that offers both.
TEST_PACKAGES=(libgtest-dev python3 xvfb xauth xdotool x11-utils imagemagick desktop-file-utils appstream
               qt6-base-private-dev dbus-daemon at-spi2-core python3-pyatspi
               openbox weston qt6-wayland)
# A clipboard another program owns, for a name pasted into the game.
TEST_PACKAGES+=(xclip)
# The match heard through a real screen reader: Orca, with speech-dispatcher speaking through
# espeak-ng into libao (whose null driver stands in for a sound card).
TEST_PACKAGES+=(orca speech-dispatcher speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins
                espeak-ng libao4 procps)
# The faces the game falls back to, alone, for the texts on a desktop without its own.
TEST_PACKAGES+=(fonts-dejavu-core)
# The Debian package's checks: building it, lintian, hardening-check from devscripts, GLib's
# reader of desktop entries (through Python) for the translated menu texts, and autopkgtest
# for the package's own tests.
TEST_PACKAGES+=("${PACKAGE_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}" lintian devscripts python3-gi
               gir1.2-glib-2.0 autopkgtest)
# What the quality gates add: clang with its sanitizer and fuzzer run times, clang-tidy and
# clang-format.
QUALITY_PACKAGES=(clang libclang-rt-14-dev clang-tidy clang-format)
# What the bench adds (scripts/bench, and its smoke run in the tests): callgrind, an X client
# library for Python that reads window events and pixels and gives XTest input, a session bus
# (with dbus-send) and the accessibility bus a desktop has, and a window manager.
BENCH_PACKAGES=(valgrind python3-xlib dbus-daemon at-spi2-core openbox)
# What the Windows build adds (scripts/windows): the MinGW-w64 compilers with POSIX threads,
# Ninja for Qt's build, GoogleTest's sources, Wine to run the tests and the installed program,
# Wine's Windows fonts (a Windows's own faces, its bitmap "MS Sans Serif" among them), NSIS
# for the installer, zip, and the X tools its tests and end-to-end match use.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix ninja-build googletest wine wine64 fonts-wine nsis zip
                  python3 xvfb xauth xdotool x11-utils imagemagick openbox)
