# Checks the native source tarball: everything under one top folder, the debian/ folder and the
# translations in it, nothing of a build (build*, obj-*) or of git, and, in a git checkout,
# exactly the files scripts/package copies (those git does not ignore) but git's own.
#
# cmake -D TARBALL=<velmora_x.y.z.w.tar.xz> -D TOP=<velmora-x.y.z.w> -D SOURCE_DIR=<the tree>
#       [-D GIT=<git>] -P check_source_package.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS TARBALL TOP SOURCE_DIR)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "check_source_package: -D ${required}=... is missing")
    endif()
endforeach()

execute_process(COMMAND tar --list --file ${TARBALL} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "check_source_package: cannot list ${TARBALL}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")

set(failures 0)
set(files)
foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^${TOP}/(.*)$")
        message(SEND_ERROR "source package: ${entry} is outside ${TOP}/")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()
    set(path "${CMAKE_MATCH_1}")
    if(path MATCHES "(^|/)(\\.git|build[^/]*|obj-[^/]*)(/|$)")
        message(SEND_ERROR "source package: ${entry} is not part of the sources")
        math(EXPR failures "${failures} + 1")
    endif()
    if(NOT path STREQUAL "" AND NOT path MATCHES "/$")
        list(APPEND files "${path}")
    endif()
endforeach()

foreach(needed IN ITEMS debian/control debian/rules debian/changelog debian/copyright
                        debian/source/format debian/tests/control po/LINGUAS po/velmora.pot
                        CMakeLists.txt LICENSE)
    if(NOT needed IN_LIST files)
        message(SEND_ERROR "source package: ${needed} is missing")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

if(GIT AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT} ls-files --cached --others --exclude-standard
                    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE tracked RESULT_VARIABLE result)
    if(result EQUAL 0)
        string(REGEX REPLACE "\n$" "" tracked "${tracked}")
        string(REPLACE "\n" ";" tracked "${tracked}")
        set(expected)
        foreach(path IN LISTS tracked)
            # dpkg-source leaves git's own files (.gitignore and its kin) out by default.
            if(EXISTS ${SOURCE_DIR}/${path} AND NOT path MATCHES "(^|/)\\.git[^/]*$")
                list(APPEND expected "${path}")
            endif()
        endforeach()
        set(extra ${files})
        list(REMOVE_ITEM extra ${expected})
        set(missing ${expected})
        list(REMOVE_ITEM missing ${files})
        foreach(path IN LISTS extra)
            message(SEND_ERROR "source package: ${path} is in it, but not one of the tree's files")
            math(EXPR failures "${failures} + 1")
        endforeach()
        foreach(path IN LISTS missing)
            message(SEND_ERROR "source package: ${path} of the tree is not in it")
            math(EXPR failures "${failures} + 1")
        endforeach()
    endif()
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "source package: ${failures} problem(s) in ${TARBALL}")
endif()
list(LENGTH files count)
message(STATUS "source package: ${count} files, the tree's, under ${TOP}/")
