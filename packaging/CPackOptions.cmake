# Read by cpack before it builds a package from this build folder.

# Debian's policy puts a game's program in /usr/games: a package of any other build (a plain
# one puts the program into bin) would not be one Debian accepts.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_VELMORA_INSTALL_BINDIR STREQUAL "games")
    message(FATAL_ERROR
        "cpack: this build installs the program into ${CPACK_VELMORA_INSTALL_BINDIR}, not games; "
        "build the Debian package from the package preset: "
        "cmake --preset package && cmake --build --preset package && cpack --preset package")
endif()
