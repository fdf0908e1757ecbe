# Checks the tree a desktop needs, installed by cmake --install into a fresh folder or unpacked
# from the Debian package: the program, the menu entry naming it by its installed path, the
# metainfo, the icons under the application id, the manual page, the copyright file and the
# changelog (and in the package its lintian overrides, if it has any), and nothing else. With DEB it also checks the package's control fields.
#
# cmake -D PREFIX=<folder> (-D BUILD_DIR=<build> [-D CONFIG=<config>] [-D DOCS=OFF] | -D DEB=<package>)
#       -D SOURCE_DIR=<top of the sources> -D APP_ID=<id> -D VERSION=<x.y.z.w>
#       -D BINDIR=bin -D DATADIR=share -D MAN6DIR=share/man/man6 -D DOCDIR=share/doc/velmora
#       -D ICON_SIZES=16x16,32x32,... [-D HOMEPAGE_URL=<url>] [-D SCREENSHOT_URL=<url>]
#       [-D DESKTOP_FILE_VALIDATE=<program>] [-D APPSTREAMCLI=<program>]
#       [-D DPKG_PARSECHANGELOG=<program>]
#       -P check_install_tree.cmake
#
# With BUILD_DIR the build is installed with PREFIX as its prefix; with DEB the package is
# unpacked into PREFIX, and the tree lies under PREFIX/usr, installed for /usr.

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS PREFIX SOURCE_DIR APP_ID VERSION BINDIR DATADIR MAN6DIR DOCDIR
                          ICON_SIZES)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "check_install_tree: -D ${required}=... is missing")
    endif()
endforeach()
if(NOT BUILD_DIR AND NOT DEB)
    message(FATAL_ERROR "check_install_tree: give -D BUILD_DIR=... or -D DEB=...")
endif()
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")

set(failures 0)
macro(fail)
    string(JOIN "" _text ${ARGN})
    message(SEND_ERROR "install tree: ${_text}")
    math(EXPR failures "${failures} + 1")
endmacro()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "install tree: ${command} failed (${result})")
    endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
if(DEB)
    run(dpkg-deb --extract ${DEB} ${PREFIX})
    # Paths below are relative to the tree; the menu entry names them as installed.
    set(tree ${PREFIX}/usr)
    set(installed_prefix /usr)
    set(outside usr/)
else()
    set(config_args)
    if(CONFIG)
        set(config_args --config ${CONFIG})
    endif()
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${config_args})
    set(tree ${PREFIX})
    set(installed_prefix ${PREFIX})
    set(outside "")
endif()

set(program ${BINDIR}/velmora)
set(desktop_file ${DATADIR}/applications/${APP_ID}.desktop)
set(metainfo_file ${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
set(manual_page ${MAN6DIR}/velmora.6.gz)
set(copyright_file ${DOCDIR}/copyright)
set(changelog ${DOCDIR}/changelog.gz)
set(expected ${program} ${desktop_file} ${metainfo_file} ${manual_page}
             ${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg)
# The documents, unless the build leaves them to the package's tools (VELMORA_INSTALL_DOCS).
if(DEB OR NOT DEFINED DOCS OR DOCS)
    list(APPEND expected ${copyright_file} ${changelog})
endif()
# The package's lintian overrides, for lintian alone, while debian/velmora.lintian-overrides
# has any.
if(DEB AND EXISTS ${SOURCE_DIR}/debian/velmora.lintian-overrides)
    list(APPEND expected share/lintian/overrides/velmora)
endif()
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}/apps/${APP_ID}.png)
endforeach()

# Exactly these files, no more; a package has nothing outside /usr.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(file IN LISTS expected)
    if(NOT EXISTS ${tree}/${file})
        fail("${file} is missing")
    endif()
endforeach()
foreach(file IN LISTS installed)
    set(relative "")
    if(file MATCHES "^${outside}(.*)$")
        set(relative "${CMAKE_MATCH_1}")
    endif()
    if(NOT relative IN_LIST expected)
        fail("${file} is installed but not expected; add it to check_install_tree.cmake "
             "if it belongs in the package")
    endif()
endforeach()

if(EXISTS ${tree}/${program})
    execute_process(COMMAND test -x ${tree}/${program} RESULT_VARIABLE not_executable)
    if(not_executable)
        fail("${program} is not executable")
    endif()
endif()

# Each PNG is as large as the folder it lies in says: width and height are bytes 16 to 23.
foreach(size IN LISTS ICON_SIZES)
    set(icon ${tree}/${DATADIR}/icons/hicolor/${size}/apps/${APP_ID}.png)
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

# The menu entry names the installed icon, and the program by the path it is installed at.
if(EXISTS ${tree}/${desktop_file})
    file(STRINGS ${tree}/${desktop_file} icon_lines REGEX "^Icon=")
    file(STRINGS ${tree}/${desktop_file} exec_lines REGEX "^Exec=")
    if(NOT icon_lines STREQUAL "Icon=${APP_ID}")
        fail("${desktop_file} has '${icon_lines}', not 'Icon=${APP_ID}'")
    endif()
    set(exec "${installed_prefix}/${program}")
    if(exec MATCHES "[^A-Za-z0-9/._+-]")
        set(exec "\"${exec}\"")
    endif()
    if(NOT exec_lines STREQUAL "Exec=${exec}")
        fail("${desktop_file} has '${exec_lines}', not 'Exec=${exec}'")
    endif()
    if(DESKTOP_FILE_VALIDATE)
        execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${tree}/${desktop_file}
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            fail("desktop-file-validate rejects the installed ${desktop_file}")
        endif()
    endif()
endif()

# The metainfo points at the installed desktop entry and program, under the project's licence,
# with the addresses the build was given and no empty ones.
if(EXISTS ${tree}/${metainfo_file})
    file(READ ${tree}/${metainfo_file} metainfo)
    # The newest release is the changelog's, on its day.
    set(release "<release version=\"${VERSION}\"")
    if(DPKG_PARSECHANGELOG)
        execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${SOURCE_DIR}/debian/changelog
                                -S Timestamp
                        OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE)
        execute_process(COMMAND date -u -d @${stamp} +%F
                        OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(APPEND release " date=\"${day}\"")
    endif()
    set(needles "<id>${APP_ID}</id>"
                "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
                "<binary>velmora</binary>"
                "<project_license>MIT</project_license>"
                "<content_rating type=\"oars-1.1\">"
                "<content_attribute id=\"money-gambling\">none</content_attribute>"
                "${release}")
    set(absent)
    if(HOMEPAGE_URL)
        string(REPLACE "&" "&amp;" homepage "${HOMEPAGE_URL}")
        list(APPEND needles "<url type=\"homepage\">${homepage}</url>")
    else()
        list(APPEND absent "<url")
    endif()
    if(SCREENSHOT_URL)
        string(REPLACE "&" "&amp;" screenshot "${SCREENSHOT_URL}")
        list(APPEND needles "<image>${screenshot}</image>")
    else()
        list(APPEND absent "<screenshot")
    endif()
    foreach(needle IN LISTS needles)
        string(FIND "${metainfo}" "${needle}" at)
        if(at EQUAL -1)
            fail("${metainfo_file} lacks ${needle}")
        endif()
    endforeach()
    foreach(needle IN LISTS absent)
        string(FIND "${metainfo}" "${needle}" at)
        if(NOT at EQUAL -1)
            fail("${metainfo_file} has ${needle}, though the build was given no address for it")
        endif()
    endforeach()
    if(metainfo MATCHES "@[A-Za-z_]+@")
        fail("${metainfo_file} still holds ${CMAKE_MATCH_0}")
    endif()
    if(APPSTREAMCLI)
        # Also finds the desktop entry the launchable names.
        include(${CMAKE_CURRENT_LIST_DIR}/check_appstream.cmake)
        velmora_appstream_validate(${APPSTREAMCLI} validate-tree ${tree} "${HOMEPAGE_URL}" problem)
        if(problem)
            fail("${problem}")
        endif()
    endif()
endif()

# Debian's compressed documents: gzip without a name or time stamp (flags and time bytes 3 to
# 7 all zero), so the same sources always give the same package.
macro(read_gzip file out)
    file(READ ${file} _header LIMIT 8 HEX)
    if(NOT _header STREQUAL "1f8b080000000000")
        fail("${file} is not gzip without a name and time stamp (header ${_header})")
    endif()
    execute_process(COMMAND gzip -dc ${file} OUTPUT_VARIABLE ${out} RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
        fail("${file} does not decompress")
    endif()
endmacro()

if(EXISTS ${tree}/${manual_page})
    read_gzip(${tree}/${manual_page} page)
    if(NOT page MATCHES "\n\\.TH VELMORA 6 [^\n]* \"VelMora ${VERSION}\"")
        fail("${manual_page} is not the section 6 page of VelMora ${VERSION}")
    endif()
    if(page MATCHES "@[A-Za-z_]+@")
        fail("${manual_page} still holds ${CMAKE_MATCH_0}")
    endif()
endif()

if(EXISTS ${tree}/${changelog})
    read_gzip(${tree}/${changelog} text)
    if(DPKG_PARSECHANGELOG)
        file(WRITE ${PREFIX}.changelog "${text}")
        execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${PREFIX}.changelog -S Version
                        OUTPUT_VARIABLE changelog_version OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE result)
        file(REMOVE ${PREFIX}.changelog)
        if(NOT result EQUAL 0 OR NOT changelog_version STREQUAL VERSION)
            fail("${changelog}'s latest entry is '${changelog_version}', not ${VERSION}")
        endif()
    elseif(NOT text MATCHES "^velmora \\(${VERSION}\\) ")
        fail("${changelog} does not begin with the entry of ${VERSION}")
    endif()
endif()

# The copyright file is machine-readable (DEP-5), names the fonts' packages, and its licence
# text is the one in LICENSE, word for word.
if(EXISTS ${tree}/${copyright_file})
    file(READ ${tree}/${copyright_file} copyright)
    foreach(needle IN ITEMS
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "\nFiles: *\nCopyright: 2026 Kivra and the VelMora developers\nLicense: Expat\n"
            "fonts-liberation" "fonts-dseg")
        string(FIND "${copyright}" "${needle}" at)
        if(at EQUAL -1)
            string(STRIP "${needle}" needle)
            fail("${copyright_file} lacks '${needle}'")
        endif()
    endforeach()
    if(NOT copyright MATCHES "\nLicense: Expat\n( [^\n]*\n)+")
        fail("${copyright_file} has no text of the Expat licence")
    endif()
    string(REGEX REPLACE "^.*\nLicense: Expat\n" "" granted "${copyright}")
    string(REGEX REPLACE "\n \\.\n" "\n\n" granted "${granted}")
    string(REGEX REPLACE "(^|\n) " "\\1" granted "${granted}")
    file(READ ${SOURCE_DIR}/LICENSE license)
    string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" license "${license}")
    if(NOT granted STREQUAL license)
        fail("the licence text in ${copyright_file} differs from LICENSE")
    endif()
    if(copyright MATCHES "@[A-Za-z_]+@")
        fail("${copyright_file} still holds ${CMAKE_MATCH_0}")
    endif()
endif()

# The package's own fields: a game, depending on the fonts its layouts were measured in.
if(DEB)
    foreach(field IN ITEMS Package Version Section Depends Homepage)
        execute_process(COMMAND dpkg-deb --field ${DEB} ${field}
                        OUTPUT_VARIABLE ${field} OUTPUT_STRIP_TRAILING_WHITESPACE)
    endforeach()
    if(NOT Package STREQUAL "velmora" OR NOT Version STREQUAL VERSION)
        fail("the package is '${Package}' '${Version}', not velmora ${VERSION}")
    endif()
    if(NOT Section STREQUAL "games")
        fail("the package's section is '${Section}', not games")
    endif()
    string(REGEX REPLACE " *\\([^)]*\\)" "" depends "${Depends}")
    string(REPLACE ", " ";" depends "${depends}")
    foreach(font IN ITEMS fonts-dseg fonts-liberation)
        if(NOT font IN_LIST depends)
            fail("the package does not depend on ${font} (Depends: ${Depends})")
        endif()
    endforeach()
    if(NOT Homepage STREQUAL "${HOMEPAGE_URL}")
        fail("the package's homepage is '${Homepage}', not '${HOMEPAGE_URL}'")
    endif()
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "install tree: ${failures} problem(s) in ${PREFIX}")
endif()
list(LENGTH expected count)
message(STATUS "install tree: the ${count} expected files are in ${tree}")
