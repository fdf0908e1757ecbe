# Install steps that need the install's own prefix, which is only known when installing
# (cmake --install --prefix, or the package's DESTDIR install). Included by cmake_install.cmake
# right after the program is installed, with these set:
#   VELMORA_PROGRAM           the program's path under the prefix (bin/velmora, games/velmora)
#   VELMORA_STRIP             the strip program
#   VELMORA_DESKTOP_TEMPLATE  the menu entry, with @VELMORA_EXEC@ for the command
#   VELMORA_DESKTOP_DIR       where the menu entry goes under the prefix
#   VELMORA_SCRATCH_DIR       a build folder to write the menu entry in first

# A stripping install (cmake --install --strip) also drops the compiler's notes, as dh_strip
# does in our package and Debian's own: they only name the compiler and take room.
if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${VELMORA_STRIP} --remove-section=.comment --remove-section=.note
                            $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VELMORA_PROGRAM}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "install: stripping the notes from ${VELMORA_PROGRAM} failed")
    endif()
endif()

# The menu entry names the program by its installed path, so it starts whatever the session's
# PATH: root's and a systemd user manager's lack /usr/games, and ~/.local/bin joins PATH only
# at the next login after it was made.
set(VELMORA_EXEC ${CMAKE_INSTALL_PREFIX}/${VELMORA_PROGRAM})
cmake_path(ABSOLUTE_PATH VELMORA_EXEC NORMALIZE)
if(VELMORA_EXEC MATCHES "[\"`$%\\\\]")
    message(FATAL_ERROR "install: the menu entry cannot name ${VELMORA_EXEC}; choose an "
                        "install prefix without quotes, $, % or backslashes")
elseif(VELMORA_EXEC MATCHES "[^A-Za-z0-9/._+-]")
    # A path with spaces is quoted, as the desktop entry's Exec key wants.
    set(VELMORA_EXEC "\"${VELMORA_EXEC}\"")
endif()
get_filename_component(entry ${VELMORA_DESKTOP_TEMPLATE} NAME_WLE)
configure_file(${VELMORA_DESKTOP_TEMPLATE} ${VELMORA_SCRATCH_DIR}/${entry} @ONLY)
file(INSTALL ${VELMORA_SCRATCH_DIR}/${entry} DESTINATION ${CMAKE_INSTALL_PREFIX}/${VELMORA_DESKTOP_DIR})
