# Checks the metainfo a build given a web page and a screenshot address writes (the package
# has neither, no real one existing yet): both elements there, their addresses escaped for XML
# (the screenshot's has an ampersand), and appstreamcli content with the result.
#
# cmake -D SOURCE_DIR=<top of the sources> -D APP_ID=<id> -D VERSION=<x.y.z.w>
#       -D SCRATCH=<folder to make> -D APPSTREAMCLI=<program> -P check_metainfo_addresses.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SOURCE_DIR APP_ID VERSION SCRATCH APPSTREAMCLI)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "check_metainfo_addresses: -D ${required}=... is missing")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/metainfo_addresses.cmake)
set(homepage "https://games.example.org/velmora/")
set(screenshot "https://games.example.org/velmora/board.png?width=383&height=242")
velmora_metainfo_addresses("${homepage}" "${screenshot}" VELMORA_METAINFO_ADDRESSES)
velmora_metainfo_languages(${SOURCE_DIR}/po/LINGUAS VELMORA_METAINFO_LANGUAGES)
set(VELMORA_APP_ID ${APP_ID})
set(PROJECT_VERSION ${VERSION})
file(REMOVE_RECURSE ${SCRATCH})
set(metainfo ${SCRATCH}/${APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${APP_ID}.metainfo.xml.in ${metainfo} @ONLY)

file(READ ${metainfo} text)
set(failures 0)
string(REPLACE "&" "&amp;" escaped "${screenshot}")
foreach(needle IN ITEMS "<url type=\"homepage\">${homepage}</url>" "<image>${escaped}</image>")
    string(FIND "${text}" "${needle}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "metainfo addresses: ${metainfo} lacks ${needle}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --no-net ${metainfo}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(SEND_ERROR "metainfo addresses: appstreamcli rejects ${metainfo}")
    math(EXPR failures "${failures} + 1")
endif()
if(failures GREATER 0)
    message(FATAL_ERROR "metainfo addresses: ${failures} problem(s)")
endif()
