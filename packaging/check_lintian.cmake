# lintian's verdict on the source package and every binary one: any tag down to the pedantic
# ones fails (lintian itself leaves out what an override in debian/velmora.lintian-overrides
# overrides, with its reason there; there is none today), but for three, each accepted only in
# the case that explains it, and named:
# - newer-standards-version, from a lintian older than the policy debian/control follows
#   (Debian 12's knows it up to 4.6.2; the package follows Debian 13's, 4.7.2);
# - appstream-metadata-validation-failed, while the packaged metainfo names no web page and
#   appstreamcli finds nothing else in it (check_appstream.cmake: appstreamcli 1.0 warns
#   url-homepage-missing);
# - unused-override for an override of spelling-error-in-binary, in a package built by a GCC
#   older than 14 (the .buildinfo's g++). GCC 14 (Debian 13's) writes some short texts as the
#   immediates of the instructions that build them, and lintian reads those bytes run together
#   with the next instruction's: "Play up until" as "up untilL" when that byte is an "L", a
#   misspelling of "until". Such a misreading is overridden, with that reason, and an older
#   GCC's code, which keeps the text whole, leaves the override unused. Built by GCC 14 or
#   later, an unused override still fails.
# A misspelt word of our own texts fails, as every other spelling finding.
#
# cmake -D LINTIAN=<program> -D CHANGES=<.changes> -D DEB=<the binary package>
#       -D SOURCE_DIR=<top of the sources> -D SCRATCH=<folder to make>
#       [-D APPSTREAMCLI=<program>] -P check_lintian.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS LINTIAN CHANGES DEB SOURCE_DIR SCRATCH)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "check_lintian: -D ${required}=... is missing")
    endif()
endforeach()

execute_process(COMMAND ${LINTIAN} --fail-on none --display-level ">=pedantic"
                        --display-experimental --info ${CHANGES}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "check_lintian: lintian failed (${result}):\n${errors}")
endif()

# The policy version the package follows.
file(STRINGS ${SOURCE_DIR}/debian/control standards REGEX "^Standards-Version: ")
string(REGEX REPLACE "^Standards-Version: *" "" standards "${standards}")

# Whether appstreamcli finds nothing in the packaged metainfo but the missing web page, the
# metainfo naming none.
function(only_the_web_page_missing out)
    set(${out} FALSE PARENT_SCOPE)
    if(NOT APPSTREAMCLI)
        return()
    endif()
    file(REMOVE_RECURSE ${SCRATCH})
    execute_process(COMMAND dpkg-deb --extract ${DEB} ${SCRATCH} RESULT_VARIABLE result)
    file(GLOB metainfo ${SCRATCH}/usr/share/metainfo/*.metainfo.xml)
    if(NOT result EQUAL 0 OR NOT metainfo)
        return()
    endif()
    file(READ ${metainfo} text)
    if(text MATCHES "<url type=\"homepage\">")
        return()
    endif()
    include(${CMAKE_CURRENT_LIST_DIR}/check_appstream.cmake)
    velmora_appstream_validate(${APPSTREAMCLI} validate ${metainfo} "" problem)
    if(NOT problem)
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# The major version of the GCC (g++) the package was built by, from its .buildinfo; 0 if
# unknown.
function(built_by_gcc out)
    set(${out} 0 PARENT_SCOPE)
    string(REGEX REPLACE "\\.changes$" ".buildinfo" buildinfo "${CHANGES}")
    if(NOT EXISTS "${buildinfo}")
        return()
    endif()
    file(READ "${buildinfo}" text)
    # " g++ (= 4:12.2.0-3),": Debian's default compiler, the one CMake finds as c++.
    if(text MATCHES "\n g\\+\\+ \\(= ([0-9]+:)?([0-9]+)\\.")
        set(${out} ${CMAKE_MATCH_2} PARENT_SCOPE)
    endif()
endfunction()

# Its findings, one a line: "W: velmora source: newer-standards-version 4.7.2 (current is 4.6.2)".
string(REGEX MATCHALL "(^|\n)[A-MO-Z]: [^\n]+" findings "${output}")
set(failures 0)
foreach(line IN LISTS findings)
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^[A-Z]: [^ ]+( [a-z]+)?: ([^ ]+) ?(.*)$")
        message(SEND_ERROR "check_lintian: cannot read '${line}'")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()
    set(tag ${CMAKE_MATCH_2})
    set(context "${CMAKE_MATCH_3}")
    if(tag STREQUAL "newer-standards-version"
       AND context MATCHES "^([0-9.]+) \\(current is ([0-9.]+)\\)$"
       AND CMAKE_MATCH_1 VERSION_EQUAL standards AND CMAKE_MATCH_2 VERSION_LESS standards)
        message(STATUS "check_lintian: accepted, this lintian knowing the policy only up to "
                       "${CMAKE_MATCH_2}: ${line}")
        continue()
    endif()
    if(tag STREQUAL "unused-override" AND context MATCHES "^spelling-error-in-binary ")
        built_by_gcc(gcc)
        if(gcc GREATER 0 AND gcc LESS 14)
            message(STATUS "check_lintian: accepted, the package being built by GCC ${gcc}, "
                           "whose code lintian does not misread as GCC 14's: ${line}")
            continue()
        endif()
    endif()
    if(tag STREQUAL "appstream-metadata-validation-failed")
        only_the_web_page_missing(accepted)
        if(accepted)
            message(STATUS "check_lintian: accepted, no web page being configured "
                           "(url-homepage-missing): ${line}")
            continue()
        endif()
    endif()
    message(SEND_ERROR "check_lintian: ${line}")
    math(EXPR failures "${failures} + 1")
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "check_lintian: ${failures} finding(s)")
endif()
message(STATUS "check_lintian: clean (Standards-Version ${standards})")
