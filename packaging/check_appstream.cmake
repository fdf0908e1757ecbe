# appstreamcli's verdict on the metainfo, strict but for one warning while the game has no web
# page: appstreamcli 1.0 and later warn url-homepage-missing when the metainfo names none, as it
# does while VELMORA_HOMEPAGE_URL is empty (the package's case: no page exists yet). That
# warning alone is accepted, and said so; with a web page configured, the metainfo must
# validate clean. Included by check_install_tree.cmake, or run on one file:
#
# cmake -D APPSTREAMCLI=<program> -D METAINFO=<file> [-D HOMEPAGE_URL=<url>]
#       -P check_appstream.cmake

# Sets `out` to "" when `path` passes `command` (validate, validate-tree), or else to why not.
function(velmora_appstream_validate tool command path homepage_url out)
    execute_process(COMMAND ${tool} ${command} --pedantic --no-net ${path}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${out} "" PARENT_SCOPE)
    if(result EQUAL 0)
        return()
    endif()
    # Its findings, one a line: "W: org.kivra.VelMora:~: url-homepage-missing" (indented under
    # the file's name by validate-tree).
    string(REGEX MATCHALL "(^|\n)[ \t]*[EW]: [^\n]+" findings "${output}")
    set(accepted "")
    set(others "")
    foreach(line IN LISTS findings)
        string(STRIP "${line}" line)
        if(NOT homepage_url AND line MATCHES "^W: [^ ]+ url-homepage-missing$")
            list(APPEND accepted "${line}")
        else()
            list(APPEND others "${line}")
        endif()
    endforeach()
    if(others OR NOT accepted)
        set(${out} "appstreamcli ${command} rejects ${path}:\n${output}" PARENT_SCOPE)
    else()
        message(STATUS "appstreamcli ${command}: url-homepage-missing accepted, no web page "
                       "being configured (VELMORA_HOMEPAGE_URL)")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
    foreach(required IN ITEMS APPSTREAMCLI METAINFO)
        if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
            message(FATAL_ERROR "check_appstream: -D ${required}=... is missing")
        endif()
    endforeach()
    velmora_appstream_validate(${APPSTREAMCLI} validate ${METAINFO} "${HOMEPAGE_URL}" problem)
    if(problem)
        message(FATAL_ERROR "${problem}")
    endif()
    message(STATUS "check_appstream: ${METAINFO} is valid")
endif()
