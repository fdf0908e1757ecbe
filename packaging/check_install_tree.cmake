# Installs the built project into a fresh folder and checks the tree a desktop needs: the program
# on bin, the desktop entry, the metainfo and the icons under the application id, and nothing else.
#
# cmake -D BUILD_DIR=<build> -D PREFIX=<empty folder to make> -D APP_ID=<id>
#       -D BINDIR=bin -D DATADIR=share -D ICON_SIZES=16x16,32x32,...
#       [-D CONFIG=<config>] [-D DESKTOP_FILE_VALIDATE=<program>] [-D APPSTREAMCLI=<program>]
#       -P check_install_tree.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS BUILD_DIR PREFIX APP_ID BINDIR DATADIR ICON_SIZES)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "check_install_tree: -D ${required}=... is missing")
    endif()
endforeach()
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")

set(failures 0)
macro(fail)
    string(JOIN "" _text ${ARGN})
    message(SEND_ERROR "install tree: ${_text}")
    math(EXPR failures "${failures} + 1")
endmacro()

file(REMOVE_RECURSE ${PREFIX})
set(config_args)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${config_args}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install tree: cmake --install ${BUILD_DIR} failed (${result})")
endif()

set(program ${BINDIR}/velmora)
set(desktop_file ${DATADIR}/applications/${APP_ID}.desktop)
set(metainfo_file ${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
set(expected ${program} ${desktop_file} ${metainfo_file}
             ${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}/apps/${APP_ID}.png)
endforeach()

# Exactly these files, no more.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(file IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${file})
        fail("${file} is missing")
    endif()
endforeach()
foreach(file IN LISTS installed)
    if(NOT file IN_LIST expected)
        fail("${file} is installed but not expected; add it to check_install_tree.cmake "
             "if it belongs in the package")
    endif()
endforeach()

if(EXISTS ${PREFIX}/${program})
    execute_process(COMMAND test -x ${PREFIX}/${program} RESULT_VARIABLE not_executable)
    if(not_executable)
        fail("${program} is not executable")
    endif()
endif()

# Each PNG is as large as the folder it lies in says: width and height are bytes 16 to 23.
foreach(size IN LISTS ICON_SIZES)
    set(icon ${PREFIX}/${DATADIR}/icons/hicolor/${size}/apps/${APP_ID}.png)
    if(NOT EXISTS ${icon})
        continue()
    endif()
    file(READ ${icon} signature LIMIT 8 HEX)
    file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 width_hex)
    string(SUBSTRING "${header}" 8 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT "${width}x${height}" STREQUAL size)
        fail("${icon} is not a ${size} PNG (found ${width}x${height})")
    endif()
endforeach()

# The desktop entry names the installed icon and the installed program.
if(EXISTS ${PREFIX}/${desktop_file})
    file(STRINGS ${PREFIX}/${desktop_file} icon_lines REGEX "^Icon=")
    file(STRINGS ${PREFIX}/${desktop_file} exec_lines REGEX "^Exec=")
    if(NOT icon_lines STREQUAL "Icon=${APP_ID}")
        fail("${desktop_file} has '${icon_lines}', not 'Icon=${APP_ID}'")
    endif()
    if(NOT exec_lines MATCHES "^Exec=velmora( |$)")
        fail("${desktop_file} has '${exec_lines}', not 'Exec=velmora'")
    endif()
    if(DESKTOP_FILE_VALIDATE)
        execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/${desktop_file}
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            fail("desktop-file-validate rejects the installed ${desktop_file}")
        endif()
    endif()
endif()

# The metainfo points at the installed desktop entry and program.
if(EXISTS ${PREFIX}/${metainfo_file})
    file(READ ${PREFIX}/${metainfo_file} metainfo)
    foreach(needle IN ITEMS "<id>${APP_ID}</id>"
                            "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
                            "<binary>velmora</binary>")
        string(FIND "${metainfo}" "${needle}" at)
        if(at EQUAL -1)
            fail("${metainfo_file} lacks ${needle}")
        endif()
    endforeach()
    if(metainfo MATCHES "@[A-Za-z_]+@")
        fail("${metainfo_file} still holds ${CMAKE_MATCH_0}")
    endif()
    if(APPSTREAMCLI)
        # Also finds the desktop entry the launchable names.
        execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${PREFIX}
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            fail("appstreamcli validate-tree rejects the installed tree")
        endif()
    endif()
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "install tree: ${failures} problem(s) in ${PREFIX}")
endif()
list(LENGTH expected count)
message(STATUS "install tree: the ${count} expected files are in ${PREFIX}")
